// The physics step: bodies move by their velocity, leave solid colliders by
// the smallest push and lose the velocity into them.
#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
using PhysicsStep = PhysicsScene;

// Moves its object by a fixed offset every FixedUpdate (a path carrier).
class Carrier : public Behaviour {
  BP_COMPONENT(Carrier)
 public:
  Vector3 perStep{};
  float turnPerStep = 0;
  void FixedUpdate() override {
    transform()->SetLocalPosition(transform()->localPosition() + perStep);
    if (turnPerStep != 0) transform()->Rotate({0, turnPerStep, 0}, Space::World);
  }
};
}  // namespace

TEST_F(PhysicsStep, BodiesStopAtFacesTopsAndCeilings) {
  struct Case {
    const char* name;
    Vector3 start, velocity;
    Vector3 rest;
  };
  const Case cases[] = {
      {"falls onto the block and rests on top", {0.2f, 4, 0}, {0, -10, 0}, {0.2f, 1, 0}},
      {"moves sideways and stops at the face", {-4, 0.1f, 0}, {6, 0, 0}, {-1, 0.1f, 0}},
      {"moves from the far side and stops at that face", {0, 0, 5}, {0, 0, -6}, {0, 0, 1}},
      {"rises and stops under the ceiling", {0, -4, 0.3f}, {0, 8, 0}, {0, -1, 0.3f}},
      {"slides along the top, sideways part kept", {-0.5f, 3, 0}, {0.5f, -10, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    GameObject* block = Block({0, 0, 0});
    GameObject* body = Body(c.start, c.velocity);
    auto* rb = body->GetComponent<Rigidbody>();
    Steps(50);  // one second
    const Vector3 p = body->transform()->position();
    EXPECT_NEAR(p.x, c.rest.x, 1e-4f) << c.name;
    EXPECT_NEAR(p.y, c.rest.y, 1e-4f) << c.name;
    EXPECT_NEAR(p.z, c.rest.z, 1e-4f) << c.name;
    // The velocity into the surface is gone; along it, it stays.
    const Vector3 v = rb->velocity;
    EXPECT_FALSE(Physics::CheckBox(p, {0.5f, 0.5f, 0.5f}, Quaternion::identity(), AllLayers, false) &&
                 Physics::OverlapBox(p, {0.49f, 0.49f, 0.49f}, Quaternion::identity()).size() > 1)
        << c.name << ": still inside the block";
    if (c.velocity.y < 0 && c.velocity.x == 0) {
      EXPECT_EQ(v.y, 0.0f) << c.name;
    }
    world().DestroyImmediate(block);
    world().DestroyImmediate(body);
  }
}

TEST_F(PhysicsStep, RestingBodyStandsExactlyOnTheTopForTheGroundProbe) {
  Block({0, 0, 0});
  GameObject* body = Body({0, 3, 0}, {0, -20, 0});
  Steps(30);
  const Vector3 p = body->transform()->position();
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  // The avatar's ground probe: a thin box at its bottom face.
  EXPECT_TRUE(Physics::CheckBox(p + Vector3(0, -0.5f, 0), {0.5f, 0.01f, 0.5f}, Quaternion::identity(), LayerMask(0)));
}

TEST_F(PhysicsStep, RunsAcrossARowOfBlocksWithoutCatchingOnTheSeams) {
  for (int i = 0; i < 20; ++i) Block({static_cast<float>(i), 0, 0});
  GameObject* body = Body({0, 1.5f, 0}, {4, -10, 0});
  Steps(150);  // three seconds: 12 units along the row
  const Vector3 p = body->transform()->position();
  EXPECT_NEAR(p.x, 12.0f, 1e-3f);
  EXPECT_NEAR(p.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsStep, BodyRidesBelowAMovingCarrier) {
  // The carrier moves and turns each step; the body below it falls onto a
  // long floor and keeps its place under the carrier.
  Block({0, -0.5f, 0}, {200, 1, 200});
  GameObject* carrier = world().CreateGameObject("Carrier");
  auto* mover = carrier->AddComponent<Carrier>();
  mover->perStep = {0.1f, 0, 0};
  mover->turnPerStep = 1.0f;
  GameObject* body = Body({0, 2, 0}, {0, -10, 0}, carrier->transform());
  Steps(100);
  const Vector3 p = body->transform()->position();
  EXPECT_NEAR(p.y, 0.5f, 1e-3f) << "rests on the floor";
  EXPECT_NEAR(p.x, 10.0f, 1e-3f) << "followed the carrier";
  EXPECT_NEAR(body->transform()->localPosition().y, 0.5f, 1e-3f) << "written back to its own transform";
  EXPECT_NEAR(body->transform()->localPosition().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsStep, BodyBelowATurnedAndScaledParentStopsAtAWall) {
  // Parent turned a quarter about z and scaled 2: the body's local +x is world +y.
  GameObject* parent = world().CreateGameObject("Parent");
  parent->transform()->SetEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 2});
  Block({0, 5, 0}, {4, 1, 4});  // a ceiling, bottom face at y = 4.5
  GameObject* body = Body({0, 0, 0}, {0, 5, 0}, parent->transform());
  body->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});  // a unit box in world terms
  Steps(100);
  EXPECT_NEAR(body->transform()->position().y, 4.0f, 1e-4f);
  EXPECT_NEAR(body->transform()->localPosition().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsStep, KinematicAndDisabledBodiesDoNotMoveOrResolve) {
  Block({0, 0, 0});
  GameObject* kinematic = Body({0, 0.8f, 0}, {0, -10, 0});
  kinematic->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* ghost = Body({3, 2, 0}, {0, -10, 0});
  ghost->GetComponent<BoxCollider>()->SetEnabled(false);  // no collider: falls through
  Block({3, 0, 0});
  GameObject* off = Body({6, 2, 0}, {0, -10, 0});
  off->GetComponent<Rigidbody>()->SetEnabled(false);
  Steps(10);
  EXPECT_NEAR(kinematic->transform()->position().y, 0.8f, 1e-6f);
  EXPECT_NEAR(ghost->transform()->position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(off->transform()->position().y, 2.0f, 1e-6f);
}

TEST_F(PhysicsStep, TriggersDoNotPushBodies) {
  Block({0, 0, 0}, {1, 1, 1}, 0, {}, true);
  GameObject* body = Body({0, 3, 0}, {0, -10, 0});
  Steps(25);
  EXPECT_NEAR(body->transform()->position().y, -2.0f, 1e-3f);
}

TEST_F(PhysicsStep, ChildCollidersMoveAndResolveWithTheirBody) {
  Block({0, 0, 0}, {10, 1, 10});
  GameObject* body = Body({0, 5, 0}, {0, -10, 0});
  body->GetComponent<BoxCollider>()->SetEnabled(false);
  // The only solid box hangs below the body, as the wave's small box does.
  GameObject* child = world().CreateGameObject("Child", body->transform());
  child->transform()->SetLocalPosition({0, -1, 0});
  child->AddComponent<BoxCollider>()->size = {0.25f, 0.25f, 0.25f};
  Steps(50);
  EXPECT_NEAR(child->transform()->position().y, 0.625f, 1e-4f);
  EXPECT_NEAR(body->transform()->position().y, 1.625f, 1e-4f);
}

TEST_F(PhysicsStep, SphereBodiesAndBodiesAddedLater) {
  Block({0, 0, 0}, {10, 1, 10});
  // A sphere body: rests with its centre one radius above the top.
  GameObject* ball = world().CreateGameObject("Ball");
  ball->transform()->SetPosition({2, 3, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<VelocityDriver>()->velocity = {0, -10, 0};
  Steps(5);
  EXPECT_NEAR(ball->transform()->position().y, 3.0f, 1e-6f) << "no body yet: it does not move";
  ball->AddComponent<Rigidbody>();  // after the collider
  Steps(40);
  EXPECT_NEAR(ball->transform()->position().y, 0.75f, 1e-4f);

  // A static block moved under a body rides with it from then on.
  GameObject* body = Body({-3, 5, 0}, {0, -10, 0});
  GameObject* skirt = Block({-3, 3, 0}, {0.5f, 0.5f, 0.5f});
  skirt->transform()->SetParent(body->transform());
  EXPECT_EQ(skirt->GetComponent<BoxCollider>()->attachedRigidbody(), body->GetComponent<Rigidbody>());
  Steps(40);
  EXPECT_NEAR(skirt->transform()->position().y, 0.75f, 1e-4f) << "the lowest collider stands on the floor";
  EXPECT_NEAR(body->transform()->position().y, 2.75f, 1e-4f);
}

TEST_F(PhysicsStep, EditsToAColliderLongAfterAddingItAreSeen) {
  GameObject* block = Block({0, 0, 0});
  Steps(20);
  block->GetComponent<BoxCollider>()->size = {6, 1, 1};
  Steps(1);
  EXPECT_TRUE(Physics::CheckBox({2.8f, 0, 0}, {0.1f, 0.1f, 0.1f}, Quaternion::identity()));
  GameObject* body = Body({2.5f, 4, 0}, {0, -10, 0});
  Steps(40);
  EXPECT_NEAR(body->transform()->position().y, 1.0f, 1e-4f);
}
