// Boxes whose transform changes between queries (growing in, shrinking away,
// moving, reparenting, turning) are found exactly where they now stand: every
// query answers as a box rebuilt at once would.
#include <functional>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

using RescaledBoxes = PhysicsScene;

// Small probes just inside each corner of the box as it stands now (where a
// box left in too few grid cells goes missing) and on a lattice around it,
// each compared with the exact test against that shape; returns the hits.
int ExpectQueriesMatchShapeNow(const BoxCollider& box, const std::string& label) {
  const Shape now = box.worldShape();
  std::vector<Vector3> points;
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 p = now.box.center;
    for (int k = 0; k < 3; ++k) p += now.box.axis[k] * (now.box.half[k] * 0.999f * ((corner >> k) & 1 ? 1.0f : -1.0f));
    points.push_back(p);
  }
  for (int x = -12; x <= 12; ++x)
    for (int y = -12; y <= 12; ++y)
      for (int z = -6; z <= 6; ++z) points.push_back(now.box.center + Vector3(x * 0.27f, y * 0.27f, z * 0.31f));
  int hits = 0, mismatches = 0;
  for (const Vector3& p : points) {
    const Vector3 half{0.001f, 0.001f, 0.001f};
    Shape probe;
    probe.box = Obb::FromRotation(p, half, Quaternion::identity());
    const bool expected = Overlap(probe, now);
    const bool found = Physics::CheckBox(p, half, Quaternion::identity());
    hits += found;
    if (found != expected && ++mismatches <= 3)
      ADD_FAILURE() << label << ": probe at " << p.x << ", " << p.y << ", " << p.z << " found " << found;
  }
  return hits;
}

}  // namespace

TEST_F(RescaledBoxes, EveryChangeBetweenQueriesIsSeenWhereTheBoxNowStands) {
  struct Case {
    const char* name;
    Vector3 position, center, size;
    std::vector<std::function<void(GameObject& box, GameObject& parent)>> changes;
  };
  auto scale = [](float s) { return [s](GameObject& b, GameObject&) { b.transform()->SetLocalScale({s, s, s}); }; };
  auto scale3 = [](Vector3 s) { return [s](GameObject& b, GameObject&) { b.transform()->SetLocalScale(s); }; };
  std::vector<std::function<void(GameObject&, GameObject&)>> smallSteps, shrinkSteps;
  for (int k = 0; k <= 24; ++k) smallSteps.push_back(scale(static_cast<float>(k) / 24.0f));
  for (float s = 1.0f; s > 0.01f; s *= 0.8f) shrinkSteps.push_back(scale(s));
  const Case cases[] = {
      {"grown in small steps across cells", {3.3f, 0.7f, 0.2f}, {0.4f, 0, 0}, {3, 2.2f, 1.4f}, smallSteps},
      {"shrunk in small steps", {-2.6f, 1.3f, 0.9f}, {}, {2.5f, 1.7f, 1.1f}, shrinkSteps},
      {"grown in from nothing", {4, 0, 0}, {}, {1, 1, 1}, {scale(0), scale(0.3f), scale(0.71f), scale(0.93f), scale(1)}},
      {"shrunk away", {4, 1, 0}, {}, {1.2f, 1.2f, 1.2f}, {scale(0.8f), scale(0.35f), scale(0.05f), scale(0)}},
      {"grown with its box off centre", {6, 0, 2}, {0, 1.6f, 0}, {0.3f, 2.4f, 0.3f},
       {scale(0), scale(0.4f), scale(0.9f), scale(1)}},
      {"edges crossing cell boundaries", {1.999f, 2.0f, -0.001f}, {}, {2, 2, 2},
       {scale(0.001f), scale(0.5f), scale(0.9995f), scale(1), scale(1.0005f)}},
      {"grown beyond full size", {3, 0, 0}, {}, {1, 1, 1}, {scale(0), scale(1), scale(2.5f), scale(4)}},
      {"stretched unevenly and flipped", {5, 0, 0}, {0.2f, 0, 0}, {1, 1, 1},
       {scale3({2, 0.5f, 1}), scale3({0.5f, 2, 1}), scale3({-1, 1, 1}), scale(-0.5f)}},
      {"moved between growth steps", {4, 0, 0}, {}, {1, 1, 1},
       {scale(0.2f), [](GameObject& b, GameObject&) { b.transform()->SetLocalPosition({6.5f, 1, 0}); }, scale(0.6f),
        scale(1)}},
      {"turned between growth steps", {4, 0, 0}, {}, {2, 0.5f, 1},
       {scale(0.5f), [](GameObject& b, GameObject&) { b.transform()->SetLocalEulerAngles({0, 0, 35}); }, scale(1)}},
      {"reparented while growing", {2, 0, 0}, {}, {1, 1, 1},
       {scale(0.3f), [](GameObject& b, GameObject& p) { b.transform()->SetParent(p.transform(), false); }, scale(0.8f),
        scale(1)}},
      {"parent moved, turned and scaled while growing", {1, 0, 0}, {}, {1, 1, 1},
       {[](GameObject& b, GameObject& p) { b.transform()->SetParent(p.transform(), false); }, scale(0.4f),
        [](GameObject&, GameObject& p) { p.transform()->SetLocalScale({2, 1, 0.5f}); }, scale(0.7f),
        [](GameObject&, GameObject& p) { p.transform()->SetLocalEulerAngles({10, 20, 30}); }, scale(1),
        [](GameObject&, GameObject& p) { p.transform()->SetLocalPosition({7, 3, 0}); }}},
  };
  // Two far corners give the world an extent around every case, as a level's
  // track does, so rescaled boxes inside it can wait for their rebuild.
  Block({-30, -30, -30});
  Block({30, 30, 30});
  for (const Case& c : cases) {
    GameObject* parent = world().CreateGameObject("Parent");
    parent->transform()->SetLocalPosition({3, 1, 0});
    parent->transform()->SetLocalEulerAngles({0, 30, 0});
    GameObject* go = Block(c.position, c.size);
    auto* box = go->GetComponent<BoxCollider>();
    box->center = c.center;
    Steps(5);  // no longer a new collider
    int hits = 0;
    for (size_t i = 0; i < c.changes.size(); ++i) {
      c.changes[i](*go, *parent);
      hits += ExpectQueriesMatchShapeNow(*box, std::string(c.name) + ", change " + std::to_string(i));
      engine.RunFrame(0.02f);
    }
    EXPECT_GT(hits, 0) << c.name << ": the probes reach the box";
    world().Destroy(go);
    world().Destroy(parent);
    engine.RunFrame(0.02f);
  }
}

TEST_F(RescaledBoxes, RaysAndTheStepMeetAGrownBoxAtItsFullSize) {
  Block({-30, -30, -30});
  Block({30, 30, 30});
  GameObject* wall = Block({10, 0, 0}, {1, 4, 4});
  GameObject* floor = Block({0, -1, 0}, {4, 1, 4});
  Steps(5);
  wall->transform()->SetLocalScale({0, 0, 0});
  floor->transform()->SetLocalScale({0, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0.25f, 0}, {1, 0, 0}, hit, 100));
  for (float s : {0.2f, 0.55f, 0.8f, 1.0f}) {
    wall->transform()->SetLocalScale({s, s, s});
    floor->transform()->SetLocalScale({s, s, s});
    engine.RunFrame(0.02f);
  }
  ASSERT_TRUE(Physics::Raycast({0, 0.25f, 0}, {1, 0, 0}, hit, 100));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  // A body dropped onto the floor that grew in rests on its full-size top.
  GameObject* body = Body({0, 1, 0}, {0, -5, 0});
  Steps(40);
  EXPECT_NEAR(body->transform()->position().y, 0.0f, 1e-3f);
}
