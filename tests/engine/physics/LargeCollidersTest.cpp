// Long walls, floors and huge slabs span more cells than the fine grid keeps
// them in: queries still find each of them exactly where it now stands, as
// a look at every collider would.
#include <random>
#include <set>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

using LargeColliders = PhysicsScene;

struct Slab {
  GameObject* object;
  Vector3 center, size;
};

bool StrictlyOverlaps(const Slab& s, Vector3 center, Vector3 half) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(s.center[i] - center[i]) < s.size[i] * 0.5f + half[i])) return false;
  return true;
}

TEST_F(LargeColliders, QueriesFindLongWallsWhereTheyStand) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> along(-400, 400), across(-30, 30), length(40, 300);
  std::vector<Slab> slabs;
  for (int i = 0; i < 60; ++i) {
    const int axis = i % 3;
    Vector3 size{1.5f, 1.5f, 1.5f};
    size[axis] = length(random);
    const Vector3 center{along(random), across(random), across(random)};
    slabs.push_back({Block(center, size), center, size});
  }
  // Longer than any coarse cell range: looked at by every query.
  const Vector3 hugeSize{1e6f, 1.0f, 1.0f};
  slabs.push_back({Block({0, -40, 0}, hugeSize), {0, -40, 0}, hugeSize});
  // Some move, some go: their old places are empty, their new ones full.
  for (int i = 0; i < 10; ++i) {
    Slab& s = slabs[static_cast<size_t>(i)];
    s.center = {along(random), across(random), across(random)};
    s.object->transform()->SetLocalPosition(s.center);
  }
  for (int i = 10; i < 15; ++i) world().DestroyImmediate(slabs[static_cast<size_t>(i)].object);
  slabs.erase(slabs.begin() + 10, slabs.begin() + 15);

  std::uniform_real_distribution<float> extent(0.2f, 40.0f);
  for (int q = 0; q < 400; ++q) {
    SCOPED_TRACE(q);
    const Vector3 center{along(random), across(random) * 1.5f, across(random) * 1.5f};
    const Vector3 half{extent(random), extent(random), extent(random)};
    std::set<Collider*> expected;
    for (const Slab& s : slabs)
      if (StrictlyOverlaps(s, center, half)) expected.insert(s.object->GetComponent<BoxCollider>());
    const std::vector<Collider*> found = Physics::OverlapBox(center, half, Quaternion::identity());
    EXPECT_EQ(std::set<Collider*>(found.begin(), found.end()), expected);

    // A ray of limited length meets what the endless ray meets first, when
    // that lies within its length.
    const Vector3 direction = Vector3{along(random), across(random), across(random)}.normalized();
    const float reach = extent(random) * 5.0f;
    RaycastHit endless, limited;
    const bool endlessHit = Physics::Raycast(center, direction, endless);
    const bool limitedHit = Physics::Raycast(center, direction, limited, reach);
    const bool shouldHit = endlessHit && endless.distance <= reach;
    ASSERT_EQ(limitedHit, shouldHit);
    if (shouldHit) {
      EXPECT_EQ(limited.collider, endless.collider);
      EXPECT_FLOAT_EQ(limited.distance, endless.distance);
    }
  }
}

}  // namespace
