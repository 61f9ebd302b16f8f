// Box overlap tests and ray casts against the colliders of a scene.
#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
using PhysicsQueries = PhysicsScene;
// Half extents of a unit cube, the form in which the queries take a box.
const Vector3 kUnitHalf{0.5f, 0.5f, 0.5f};
}  // namespace

TEST_F(PhysicsQueries, BoxTestsTouchingIsNotOverlapping) {
  Block({0, 0, 0});
  // Turned 45 degrees about z, the unit block becomes a diamond whose corners reach 0.7071 from
  // its centre along x and y. At z = 3 it is out of reach of the probes aimed at the first block.
  Block({0, 0, 3}, {1, 1, 1}, 0, {0, 0, 45});
  struct Case {
    const char* name;
    Vector3 center, half, euler;
    bool hits;
  };
  // The thin probe at y = 0.5 spans 0.49 to 0.51 and crosses the top face; at 0.52 its underside
  // is at 0.51 and clears it. A probe turned 45 degrees reaches 0.7071, so it meets the block's
  // side when its centre is nearer than 0.5 + 0.7071 = 1.2071: 1.19 hits and 1.22 misses. The same
  // sum gives the limit for the diamond's corner, tried 0.01 to each side.
  const Case cases[] = {
      {"standing on the top face", {0, 0.5f, 0}, {0.5f, 0.01f, 0.5f}, {}, true},
      {"resting just above the top", {0, 0.52f, 0}, {0.5f, 0.01f, 0.5f}, {}, false},
      {"beside the block, sharing a face", {1, 0, 0}, kUnitHalf, {}, false},
      {"on the edge diagonal", {1, 1, 0}, kUnitHalf, {}, false},
      {"on the corner diagonal", {1, 1, 1}, kUnitHalf, {}, false},
      {"a hair into the side", {0.999f, 0, 0}, kUnitHalf, {}, true},
      {"turned probe reaching in", {1.19f, 0, 0}, kUnitHalf, {0, 0, 45}, true},
      {"turned probe short of it", {1.22f, 0, 0}, kUnitHalf, {0, 0, 45}, false},
      {"next to the diamond's corner", {0.5f + 0.7071f + 0.01f, 0, 3}, kUnitHalf, {}, false},
      {"into the diamond's corner", {0.5f + 0.7071f - 0.01f, 0, 3}, kUnitHalf, {}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Physics::CheckBox(c.center, c.half, Quaternion::Euler(c.euler)), c.hits) << c.name;
}

TEST_F(PhysicsQueries, LayerMasksTriggersAndDisabledColliders) {
  GameObject* ground = Block({0, 0, 0}, {1, 1, 1}, 3);
  GameObject* pad = Block({3, 0, 0}, {1, 1, 1}, 5, {}, true);
  const Quaternion none = Quaternion::identity();
  EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none, LayerMask(3)));
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none, LayerMask(4)));
  // Clearing one bit from AllLayers leaves every layer but the block's own, so the mask must
  // exclude it.
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none, AllLayers & ~LayerMask(3)));
  EXPECT_TRUE(Physics::CheckBox({3, 0, 0}, kUnitHalf, none)) << "queries see triggers by default";
  EXPECT_FALSE(Physics::CheckBox({3, 0, 0}, kUnitHalf, none, AllLayers, false));
  // Layers run from 0 to 31. Outside that range the mask is empty and matches nothing; shifting a
  // 32-bit value by 32 or by a negative count would be undefined in C++.
  EXPECT_EQ(LayerMask(32), 0u);
  EXPECT_EQ(LayerMask(-1), 0u);

  // No step runs between these changes and the queries, so enabling, disabling, deactivating and
  // destroying must all show at once.
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none));
  ground->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none));
  pad->SetActive(false);
  EXPECT_FALSE(Physics::CheckBox({3, 0, 0}, kUnitHalf, none));
  world().DestroyImmediate(ground);
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, kUnitHalf, none));
}

TEST_F(PhysicsQueries, OverlapBoxListsWhatItTouches) {
  GameObject* a = Block({0, 0, 0});
  GameObject* b = Block({0.8f, 0, 0});
  Block({5, 0, 0});
  // The probe spans x 0.2 to 0.6. The first block ends at 0.5 and the second begins at 0.3, so
  // both are reached; the one at 5 is not.
  std::vector<Collider*> found = Physics::OverlapBox({0.4f, 0, 0}, {0.2f, 0.2f, 0.2f}, Quaternion::identity());
  ASSERT_EQ(found.size(), 2u);
  // The order of the results is not part of the contract, so either is accepted. The size is
  // asserted first because both elements are indexed here.
  EXPECT_TRUE((found[0]->gameObject() == a && found[1]->gameObject() == b) ||
              (found[0]->gameObject() == b && found[1]->gameObject() == a));
  EXPECT_TRUE(Physics::OverlapBox({9, 9, 9}, kUnitHalf, Quaternion::identity()).empty());
}

TEST_F(PhysicsQueries, ShapesFollowTurnedAndScaledParents) {
  // Parent turned a quarter about z and stretched along its own x: the child's
  // local offset (1, 0, 0) becomes world (0, 2, 0) from the parent, and its
  // unit box becomes two units tall.
  GameObject* parent = world().CreateGameObject("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 1, 1});
  Block({1, 0, 0}, {1, 1, 1}, 0, {}, false, parent->transform());
  // A grandchild of a parent turned 45 degrees about y.
  GameObject* turned = world().CreateGameObject("Turned");
  turned->transform()->SetPosition({0, 0, 20});
  turned->transform()->SetEulerAngles({0, 45, 0});
  // The scale sits on the middle object and the turn on its parent, so the box is right only if
  // the whole chain is combined, not just the nearest parent.
  GameObject* middle = world().CreateGameObject("Middle", turned->transform());
  middle->transform()->SetLocalScale({3, 3, 3});
  Block({0, 0, 0}, {1, 1, 1}, 0, {}, false, middle->transform());

  struct Case {
    const char* name;
    Vector3 center;
    bool hits;
  };
  // The stretched child spans x 9.5 to 10.5 and y 1 to 3, so probes of half size 0.05 hit at y =
  // 2.9 and miss at 3.1 and 0.8. The grandchild is a cube of edge 3 turned about y; its corners
  // point along world x and z and reach 1.5 * 1.4142 = 2.1213. A probe 2.1 from its centre hits,
  // while one 2.2 away begins at 2.15 and misses.
  const Case cases[] = {
      {"inside the moved child", {10, 2, 0}, true},
      {"top of the stretched child", {10, 2.9f, 0}, true},
      {"above the stretched child", {10, 3.1f, 0}, false},
      {"where it would be without scale", {10, 1.0f - 0.2f, 0}, false},
      {"where it would be without the turn", {12, 0, 0}, false},
      {"scaled grandchild reaches far", {0, 0, 21.4f}, true},
      {"turned grandchild's face, not corner", {0, 0, 22.2f}, false},
      {"turned grandchild's corner", {2.1f, 0, 20}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Physics::CheckBox(c.center, {0.05f, 0.05f, 0.05f}, Quaternion::identity()), c.hits) << c.name;
}

TEST_F(PhysicsQueries, MovedAndEditedCollidersAreSeen) {
  GameObject* block = Block({0, 0, 0});
  const Quaternion none = Quaternion::identity();
  // Edited right after it was added, as object builders do.
  block->GetComponent<BoxCollider>()->size = {4, 1, 1};
  block->GetComponent<BoxCollider>()->center = {1, 0, 0};
  EXPECT_TRUE(Physics::CheckBox({2.8f, 0, 0}, {0.1f, 0.1f, 0.1f}, none));
  // Standing still for many steps, then moved: seen from the next step, or at once after a sync.
  Steps(10);
  block->transform()->SetPosition({0, 50, 0});
  // Makes the new position visible to queries without running a step.
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::CheckBox({0, 50, 0}, {0.1f, 0.1f, 0.1f}, none));
  Steps(10);
  block->transform()->SetPosition({0, -50, 0});
  Steps(1);
  EXPECT_TRUE(Physics::CheckBox({0, -50, 0}, {0.1f, 0.1f, 0.1f}, none));
  // The old place must be empty too; a leftover entry would answer here.
  EXPECT_FALSE(Physics::CheckBox({0, 50, 0}, {0.1f, 0.1f, 0.1f}, none));
}

TEST_F(PhysicsQueries, RaysHitTheNearestOfSeveralBoxes) {
  GameObject* nearest = Block({3, 0, 0}, {1, 1, 1}, 2);
  GameObject* middle = Block({5, 0, 0});
  Block({8, 0, 0});
  // Raised by 0.2, this block tops out at 0.7 while the row ends at 0.5, so a ray at y = 0.5001
  // skims the row and hits only this one.
  GameObject* far = Block({120, 0.2f, 0});
  Block({6, 3, 0}, {1, 1, 1}, 0, {}, true);

  struct Case {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    uint32_t mask;
    GameObject* expected;
    float distance;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Distances are in world units whatever the direction's length, so (7, 0, 0) still gives 2.5. A
  // ray along y = 0.5 does hit the row, though boxes that only touch do not overlap. The diagonal
  // (3, -4) has length 5 and must drop 3.5 to y = 0.5, giving 5 * 3.5 / 4 = 4.375 at x = 4.625, on
  // top of the middle block. A zero direction is a miss.
  const Case cases[] = {
      {"nearest first", {0, 0, 0}, {1, 0, 0}, inf, AllLayers, nearest, 2.5f},
      {"unnormalised direction", {0, 0, 0}, {7, 0, 0}, inf, AllLayers, nearest, 2.5f},
      {"mask skips the nearest", {0, 0, 0}, {1, 0, 0}, inf, AllLayers & ~LayerMask(2), middle, 4.5f},
      {"short of the nearest", {0, 0, 0}, {1, 0, 0}, 2.4f, AllLayers, nullptr, 0},
      {"over the row by a hair", {0, 0.5001f, 0}, {1, 0, 0}, inf, AllLayers, far, 119.5f},
      {"along the row's top", {0, 0.5f, 0}, {1, 0, 0}, 100, AllLayers, nearest, 2.5f},
      {"back from the far end", {200, 0, 0}, {-1, 0, 0}, inf, AllLayers, far, 79.5f},
      {"diagonal down onto the middle", {2, 4, 0}, {3, -3.5f - 0.5f, 0}, inf, AllLayers, middle, 5 * 3.5f / 4},
      {"empty direction", {0, 0, 0}, {0, 0, 0}, inf, AllLayers, nullptr, 0},
      {"nothing behind", {0, 0, 0}, {-1, 0, 0}, inf, AllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << c.name;
    // On a miss there is no hit to compare. This also keeps the zero direction away from the
    // division by its length below.
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject(), c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    const Vector3 unit = c.direction / c.direction.magnitude();
    const Vector3 expectedPoint = c.origin + unit * c.distance;
    EXPECT_NEAR((hit.point - expectedPoint).magnitude(), 0.0f, 1e-3f) << c.name;
  }
  RaycastHit hit;
  // At x = 6 the ray starts in the gap between the blocks at 5 and 8, so the trigger above, with
  // its underside at 2.5, is the only thing it can meet.
  ASSERT_TRUE(Physics::Raycast({6, 0, 0}, {0, 1, 0}, hit, 10));
  EXPECT_TRUE(hit.collider->isTrigger) << "rays see triggers by default";
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-6f);
  EXPECT_FALSE(Physics::Raycast({6, 0, 0}, {0, 1, 0}, hit, 10, AllLayers, false));
}

TEST_F(PhysicsQueries, HugeCollidersAndManySmallOnes) {
  // A floor far longer than a grid cell, among many unit blocks.
  GameObject* floor = Block({500, -1, 0}, {1000, 1, 4});
  // The blocks stand at x = 0, 3, up to 897, leaving 2 units free between neighbours; 301.5 is the
  // middle of such a gap.
  for (int i = 0; i < 300; ++i) Block({static_cast<float>(i * 3), 5, 0});
  EXPECT_TRUE(Physics::CheckBox({900, -0.5f, 0}, {0.5f, 0.01f, 0.5f}, Quaternion::identity()));
  EXPECT_TRUE(Physics::CheckBox({300, 5, 0}, {0.1f, 0.1f, 0.1f}, Quaternion::identity()));
  EXPECT_FALSE(Physics::CheckBox({301.5f, 5, 0}, {0.1f, 0.1f, 0.1f}, Quaternion::identity()));
  RaycastHit hit;
  // x = 700 falls between the blocks at 699 and 702, so the ray passes the row and reaches the
  // floor's top at -0.5, 10.5 below its start.
  ASSERT_TRUE(Physics::Raycast({700, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), floor);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({-10, 5, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
  // A box as wide as the world sees everything on its layers.
  EXPECT_EQ(Physics::OverlapBox({450, 2, 0}, {1000, 10, 10}, Quaternion::identity()).size(), 301u);
}

TEST_F(PhysicsQueries, RaysAcrossAWideEmptyWorld) {
  // Two blocks very far apart leave almost every cell between them empty.
  Block({-90000, 0, 0});
  GameObject* far = Block({90000, 0, 0});
  RaycastHit hit;
  // The start is already past the left block, so the far face at 89999.5 is 178999.5 away. Near
  // that size neighbouring floats are about 0.016 apart, hence the wide tolerance.
  ASSERT_TRUE(Physics::Raycast({-89000, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), far);
  EXPECT_NEAR(hit.distance, 178999.5f, 0.1f);
  // At y = 0.6 the ray clears both blocks and has no length limit, so the search must end by
  // itself once it leaves the occupied space.
  EXPECT_FALSE(Physics::Raycast({-89000, 0.6f, 0}, {1, 0, 0}, hit));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit, 100000));
  EXPECT_NEAR(hit.point.x, -89999.5f, 0.1f);
}
