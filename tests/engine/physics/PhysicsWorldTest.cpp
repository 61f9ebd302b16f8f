/*
 * Runs an engine with a physics system through fixed steps, then checks where bodies stop, which
 * callbacks behaviours received and what spatial queries find. The fixture builds static boxes and
 * moving bodies in the engine's world; a test sets velocities or transforms, steps, and reads the
 * results back from the body or the listener. The Physics queries take no world argument, yet they
 * must answer for the objects the fixture has just made. A step advances time by 0.02, so a speed
 * of 5 moves a body 0.1 per step, and the step counts are chosen from that.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

using namespace bp;

namespace {

// Counts callbacks and keeps only the latest details. Both callbacks write lastOther, so on an
// object that gets triggers and collisions it holds whichever came last.
struct Listener : Behaviour {
  BP_COMPONENT(Listener)
 public:
  int stays = 0, enters = 0;
  Collider* lastOther = nullptr;
  Vector3 lastNormal;
  void OnTriggerStay(Collider* other) override {
    ++stays;
    lastOther = other;
  }
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    lastOther = c.collider;
    lastNormal = c.normal;
  }
};

class PhysicsWorldFixture : public ::testing::Test {
 protected:
  // Must stay declared before world: members are initialised in declaration order, and the
  // reference is bound by calling into this engine.
  Engine engine;
  World& world = engine.world();
  void SetUp() override { engine.AddSystem(std::make_unique<PhysicsSystem>()); }

  // Makes a static box, a collider without a rigidbody. The size is the full edge length around
  // pos, so {10, 1, 10} at the origin has its top at y = 0.5.
  GameObject* Block(Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
    GameObject* go = world.CreateGameObject("block");
    go->layer = layer;
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }
  // Makes a movable unit box on layer 8. Its half extent of 0.5 is what the expected resting
  // positions add to or subtract from a block's face.
  Rigidbody* Body(Vector3 pos) {
    GameObject* go = world.CreateGameObject("body");
    go->layer = 8;
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>();
    return go->AddComponent<Rigidbody>();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }
};

}  // namespace

TEST_F(PhysicsWorldFixture, FallingBodyComesToRestOnTop) {
  Block({0, 0, 0}, {10, 1, 10});
  Rigidbody* body = Body({0, 3, 0});
  // Speed grows by 0.6 per step, so the 2 units down to rest take 18 steps: 0.006 * 18 * 19 =
  // 2.05. The remaining steps press the body into the floor, and since each new velocity builds on
  // the last, it would keep growing if contact did not cancel it.
  for (int i = 0; i < 100; ++i) {
    body->velocity = Vector3{0, body->velocity.y - 30.0f * 0.02f, 0};  // the game's own gravity
    engine.RunFixedStepFrame();
  }
  EXPECT_NEAR(body->position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(body->velocity.y, 0.0f, 1e-4f) << "the velocity into the floor is removed";
}

TEST_F(PhysicsWorldFixture, SidewaysIntoABlockStopsAtItsFace) {
  Block({5, 0, 0}, {1, 4, 4});
  Rigidbody* body = Body({0, 0, 0});
  // The velocity is set again before each step because contact takes away the part that points
  // into the block. At 0.2 per step the body needs 20 steps to reach x = 5 - 0.5 - 0.5 = 4, and 40
  // more try to push it through.
  for (int i = 0; i < 60; ++i) {
    body->velocity = {10, 0, 0};
    engine.RunFixedStepFrame();
  }
  EXPECT_NEAR(body->position().x, 4.0f, 1e-3f);
  // Stopped under a ceiling too.
  Block({0, 10, 0}, {4, 1, 4});
  // The ceiling's underside is at 9.5, so the body's centre must stop at 9. At z = 2 only half of
  // the body is below the ceiling, which is still enough to hold it.
  Rigidbody* riser = Body({0, 7, 2});
  for (int i = 0; i < 60; ++i) {
    riser->velocity = {0, 8, 0};
    engine.RunFixedStepFrame();
  }
  EXPECT_NEAR(riser->position().y, 9.0f, 1e-3f);
}

TEST_F(PhysicsWorldFixture, BodyBelowAMovingTurningParentStartsFromItsWorldPose) {
  Block({20, 0, 0}, {4, 1, 4});
  GameObject* carrier = world.CreateGameObject("carrier");
  Rigidbody* body = Body({0, 0, 0});
  // The local offset (0, 2, 0) lies on the axis the carrier turns about, so the world start is
  // (20, 2, 0). Were the local position taken for the world one, the body would fall at x = 0 and
  // miss the block, which spans x 18 to 22.
  body->transform()->SetParent(carrier->transform(), false);
  body->transform()->SetLocalPosition({0, 2, 0});
  carrier->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  carrier->transform()->SetLocalScale({1, 1, 1});
  carrier->transform()->SetPosition({20, 0, 0});
  // Set once and kept until contact: 0.1 per step covers the single unit down to y = 1 in 10 of
  // the 30 steps.
  body->velocity = {0, -5, 0};
  Steps(30);
  EXPECT_NEAR(body->position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(body->transform()->localPosition().y, 1.0f, 1e-3f) << "written back to its own transform";
  EXPECT_NEAR(body->position().x, 20.0f, 1e-3f);
}

TEST_F(PhysicsWorldFixture, TriggerStayEveryStepInsideAndNotAfterLeaving) {
  GameObject* pad = Block({0, 0, 0}, {1, 1, 1}, 5, true);
  auto* listener = pad->AddComponent<Listener>();
  Rigidbody* body = Body({0, 0, 0});
  Steps(5);
  EXPECT_EQ(listener->stays, 5);
  EXPECT_EQ(listener->lastOther, body->GetComponent<Collider>());
  // Two unit boxes overlap only while their centres are less than 1 apart on x, so at 3 the count
  // must stand still.
  body->transform()->SetPosition({3, 0, 0});
  Steps(5);
  EXPECT_EQ(listener->stays, 5);
  // A disabled trigger reports nothing.
  body->transform()->SetPosition({0, 0, 0});
  // The body has just been put back inside the pad, so the disabled collider is the only reason
  // left for the count not to rise.
  pad->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(listener->stays, 5);
}

TEST_F(PhysicsWorldFixture, CollisionEnterOncePerContactToBothSides) {
  GameObject* wall = Block({2, 0, 0}, {1, 4, 4});
  auto* wallListener = wall->AddComponent<Listener>();
  Rigidbody* body = Body({0, 0, 0});
  auto* bodyListener = body->gameObject()->AddComponent<Listener>();
  // The wall's face is at 1.5, so the body touches it at x = 1 after 10 steps. The other 10 keep
  // pressing and must not count as further contacts.
  for (int i = 0; i < 20; ++i) {
    body->velocity = {5, 0, 0};
    engine.RunFixedStepFrame();
  }
  EXPECT_EQ(bodyListener->enters, 1);
  EXPECT_EQ(wallListener->enters, 1);
  EXPECT_EQ(bodyListener->lastOther, wall->GetComponent<Collider>());
  // The normal points from the wall towards the body that receives the report, hence -x.
  EXPECT_NEAR(bodyListener->lastNormal.x, -1.0f, 1e-4f);
  // Leaving and coming back is a new contact.
  body->transform()->SetPosition({-3, 0, 0});
  // Stopping the body for two steps away from the wall lets the old contact end. The way back from
  // -3 to 1 then takes 40 of the 60 steps.
  body->velocity = {};
  Steps(2);
  for (int i = 0; i < 60; ++i) {
    body->velocity = {5, 0, 0};
    engine.RunFixedStepFrame();
  }
  EXPECT_EQ(bodyListener->enters, 2);
}

TEST_F(PhysicsWorldFixture, OverlapTestsHonourLayersTriggersAndScaledParents) {
  Block({0, 0, 0}, {1, 1, 1}, 3);
  Block({0, 5, 0}, {1, 1, 1}, 4, true);
  GameObject* parent = world.CreateGameObject("scaled");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({4, 1, 1});
  parent->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  GameObject* child = Block({0, 0, 0}, {1, 1, 1}, 6);
  child->transform()->SetParent(parent->transform(), false);

  const Quaternion id = Quaternion::identity();
  // CheckBox takes half extents: this probe spans y 0.4 to 1.4 and reaches 0.1 into the block,
  // whose top is at 0.5. Raised to 1.0 below, it only touches.
  EXPECT_TRUE(Physics::CheckBox({0, 0.9f, 0}, {0.5f, 0.5f, 0.5f}, id));
  EXPECT_FALSE(Physics::CheckBox({0, 0.9f, 0}, {0.5f, 0.5f, 0.5f}, id, LayerMask(4)));
  EXPECT_TRUE(Physics::CheckBox({0, 5, 0}, {0.1f, 0.1f, 0.1f}, id, LayerMask(4)));
  EXPECT_FALSE(Physics::CheckBox({0, 5, 0}, {0.1f, 0.1f, 0.1f}, id, LayerMask(4), false)) << "triggers left out";
  EXPECT_FALSE(Physics::CheckBox({0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, id)) << "touching is not overlapping";
  // The parent turns the child's long axis (x, scaled 4) upright: it spans y -2..2 at x = 10.
  EXPECT_TRUE(Physics::CheckBox({10, 1.9f, 0}, {0.05f, 0.05f, 0.05f}, id, LayerMask(6)));
  // This point would be inside if the long side still lay along x, from 8 to 12. Upright, the box
  // spans only 9.5 to 10.5 there.
  EXPECT_FALSE(Physics::CheckBox({11.9f, 0, 0}, {0.05f, 0.05f, 0.05f}, id, LayerMask(6)));
  // The probe spans y -0.5 to 5.5 and so takes in the solid block and the trigger, but not the
  // child at x = 10.
  auto hits = Physics::OverlapBox({0, 2.5f, 0}, {1, 3, 1}, id);
  EXPECT_EQ(hits.size(), 2u);
}

TEST_F(PhysicsWorldFixture, RaycastHitsTheNearestAndHonoursMasks) {
  Block({10, 0, 0}, {1, 1, 1}, 1);
  // The nearest block is added second, so a ray that returned the first box it was given would
  // fail here.
  Block({5, 0, 0}, {1, 1, 1}, 2);
  Block({20, 0, 0}, {1, 1, 1}, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, LayerMask(1)));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 0.501f, 0}, {1, 0, 0}, hit, 100)) << "a hair above every box";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit));
  // Across many grid cells and from a negative start.
  ASSERT_TRUE(Physics::Raycast({-100, 0, 0}, {1, 0, 0}, hit));
  // 100 units up to the origin plus 4.5 to the face of the nearest block.
  EXPECT_NEAR(hit.distance, 104.5f, 1e-3f);
}

TEST_F(PhysicsWorldFixture, DestroyedAndInactiveCollidersLeaveTheWorld) {
  GameObject* a = Block({0, 0, 0}, {1, 1, 1});
  GameObject* b = Block({0, 0, 0}, {1, 1, 1});
  const Quaternion id = Quaternion::identity();
  EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, id).size(), 2u);
  a->SetActive(false);
  world.Destroy(b);
  // The query comes after a full frame, so the test does not depend on Destroy taking effect at
  // once. Reactivation below is checked without a frame in between.
  engine.RunFrame(0.02f);
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, id));
  a->SetActive(true);
  EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, id));
  // A moved collider is found where it now is.
  a->transform()->SetPosition({50, 0, 0});
  engine.RunFrame(0.02f);
  EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, id));
  EXPECT_TRUE(Physics::CheckBox({50, 0, 0}, {0.1f, 0.1f, 0.1f}, id));
}
