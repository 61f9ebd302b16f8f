// What the physics step tells behaviours: trigger stays every step while a
// body's collider is inside, then collision enters once per new contact.
#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {
using PhysicsReports = PhysicsScene;

// Turns its object off when a contact begins (as a death does).
class DeactivateOnEnter : public Behaviour {
  BP_COMPONENT(DeactivateOnEnter)
 public:
  GameObject* target = nullptr;
  // Runs while the step is still handing out reports, so objects change state in the middle of
  // delivery. The target must be set before the first contact, as it is used unchecked.
  void OnCollisionEnter(const Collision&) override { target->SetActive(false); }
};
}  // namespace

TEST_F(PhysicsReports, TriggerStayEveryStepInsideAndNotAfterLeaving) {
  GameObject* pad = Block({0, 0, 0}, {2, 2, 2}, 4, {}, true);
  auto* log = pad->AddComponent<ContactLog>();
  // From x = -1.5 at 5 units/s: inside (overlapping, not touching) while its
  // centre is between -1.5 and 1.5 exclusive.
  GameObject* body = Body({-1.5f, 0, 0}, {5, 0, 0});
  // One step brings the centre to -1.4, and the overlap is measured there: the starting position
  // at -1.5 only touches.
  Steps(1);
  EXPECT_EQ(log->stays, 1);
  EXPECT_EQ(log->lastStayOther, body->GetComponent<BoxCollider>());
  Steps(28);  // centre at 1.4 after 29 steps
  EXPECT_EQ(log->stays, 29);
  Steps(1);  // 1.5: touching only
  EXPECT_EQ(log->stays, 29);
  Steps(10);
  EXPECT_EQ(log->stays, 29);
  EXPECT_EQ(log->enters, 0) << "triggers never report contacts";
  auto* bodyLog = body->AddComponent<ContactLog>();
  Steps(1);
  EXPECT_EQ(bodyLog->stays, 0);
}

TEST_F(PhysicsReports, StaysOnlyForCollidersOfBodies) {
  GameObject* pad = Block({0, 0, 0}, {2, 2, 2}, 0, {}, true);
  auto* log = pad->AddComponent<ContactLog>();
  Block({0.5f, 0, 0});  // static, inside the trigger
  GameObject* kinematic = Body({-0.5f, 0, 0}, {});
  kinematic->GetComponent<Rigidbody>()->isKinematic = true;
  Steps(3);
  EXPECT_EQ(log->stays, 3) << "the kinematic body counts; the static block does not";
  // The body stays where it is, so only its disabled collider can stop the count.
  kinematic->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(log->stays, 3);
}

TEST_F(PhysicsReports, CollisionEnterOncePerContactToBothSides) {
  GameObject* block = Block({0, 0, 0});
  block->name = "Block";
  auto* blockLog = block->AddComponent<ContactLog>();
  GameObject* body = Body({0, 3, 0}, {0, -10, 0});
  auto* bodyLog = body->AddComponent<ContactLog>();
  // At 0.2 per step the body lands at y = 1 after 10 steps. The other 30 press it down without a
  // new contact.
  Steps(40);
  EXPECT_EQ(bodyLog->enters, 1);
  EXPECT_EQ(blockLog->enters, 1);
  EXPECT_EQ(bodyLog->lastEnter.gameObject, block);
  EXPECT_EQ(bodyLog->lastEnter.collider, block->GetComponent<BoxCollider>());
  // The block has no rigidbody, so its side of the report carries null. The block's own report
  // names the body's.
  EXPECT_EQ(bodyLog->lastEnter.rigidbody, nullptr);
  EXPECT_NEAR(bodyLog->lastEnter.normal.y, 1.0f, 1e-5f) << "points towards the receiver";
  EXPECT_NEAR(bodyLog->lastEnter.point.y, 0.5f, 1e-4f);
  EXPECT_EQ(blockLog->lastEnter.gameObject, body);
  EXPECT_EQ(blockLog->lastEnter.rigidbody, body->GetComponent<Rigidbody>());
  EXPECT_NEAR(blockLog->lastEnter.normal.y, -1.0f, 1e-5f);

  // Jump off and land again: a second contact.
  auto* driver = body->GetComponent<VelocityDriver>();
  driver->velocity = {0, 10, 0};
  // Ten steps lift the body 2 units clear of the block, and leaving counts as no enter. Coming
  // down again takes 10 of the next 30 steps.
  Steps(10);
  EXPECT_EQ(bodyLog->enters, 1);
  driver->velocity = {0, -10, 0};
  Steps(30);
  EXPECT_EQ(bodyLog->enters, 2);
  EXPECT_EQ(blockLog->enters, 2);
}

TEST_F(PhysicsReports, EachBlockOfARowIsOneContact) {
  for (int i = 0; i < 6; ++i) Block({static_cast<float>(i), 0, 0})->AddComponent<ContactLog>();
  // The first step drops the body 0.2 onto the row's top while it moves 0.1 along. It reaches
  // block i once its centre passes x = i - 1, so it often stands on two blocks at once, and the
  // last one is met after x = 4.
  GameObject* body = Body({0, 1.2f, 0}, {5, -10, 0});
  auto* log = body->AddComponent<ContactLog>();
  Steps(50);  // runs off the far end at x = 5.5
  EXPECT_EQ(log->enters, 6);
  // The world's list may hold null entries, so each pointer is tested before use.
  for (GameObject* go : world().objects())
    if (go && go->name == "Block") {
      EXPECT_EQ(go->GetComponent<ContactLog>()->enters, 1);
    }
}

TEST_F(PhysicsReports, StaysComeBeforeEntersAndReceiversMayTurnThingsOff) {
  // Logs on several objects append to this one list, which makes the order of calls across objects
  // visible.
  std::vector<std::string> order;
  GameObject* wall = Block({1, 0, 0});
  wall->name = "Wall";
  wall->AddComponent<ContactLog>()->shared = &order;
  GameObject* pad = Block({0, 0, 0}, {3, 3, 3}, 0, {}, true);
  pad->name = "Pad";
  pad->AddComponent<ContactLog>()->shared = &order;
  GameObject* carrier = world().CreateGameObject("Carrier");
  GameObject* body = Body({-0.5f, 0, 0}, {5, 0, 0}, carrier->transform());
  // The target is the body's parent, so the body goes inactive through the hierarchy from within
  // its own callback. The wall must still get its enter for the same contact.
  body->AddComponent<DeactivateOnEnter>()->target = carrier;
  Steps(5);  // reaches the wall's face on the fifth step, inside the pad all along
  // Five stays from the pad and one enter from the wall. The fifth step produces both kinds, with
  // the stay first.
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[3], "Pad.stay");
  EXPECT_EQ(order[4], "Pad.stay");
  EXPECT_EQ(order[5], "Wall.enter");
  Steps(5);
  EXPECT_FALSE(carrier->activeInHierarchy());
  EXPECT_EQ(order.size(), 6u) << "a deactivated body reports nothing";
  EXPECT_NEAR(body->transform()->position().x, 0.0f, 1e-4f) << "stopped at the wall's face";
}

TEST_F(PhysicsReports, RunningIntoAWallFromTheCarrierReportsTheContact) {
  // The body does not move by itself; its carrier pushes it into the block.
  Block({0, -1, 0}, {40, 1, 4});
  GameObject* wall = Block({5, 0, 0});
  auto* wallLog = wall->AddComponent<ContactLog>();
  GameObject* carrier = world().CreateGameObject("Carrier");
  struct Push : Behaviour {
    BP_COMPONENT(Push)
   public:
    void FixedUpdate() override { transform()->Translate({0.1f, 0, 0}, Space::World); }
  };
  carrier->AddComponent<Push>();
  GameObject* body = Body({0, 0, 0}, {0, -1, 0}, carrier->transform());
  auto* bodyLog = body->AddComponent<ContactLog>();
  // The carrier ends at x = 6, but the body is held at 4.5 - 0.5 = 4 from step 40 on. The carrier
  // goes on pushing for 20 steps, which must remain one contact.
  Steps(60);
  EXPECT_EQ(wallLog->enters, 1);
  EXPECT_EQ(bodyLog->enters, 2) << "the floor and the wall";
  EXPECT_NEAR(bodyLog->lastEnter.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(body->transform()->position().x, 4.0f, 1e-4f) << "held at the wall's face";
}

TEST_F(PhysicsReports, TwoBodiesMeetingIsOneContactForEachSide) {
  GameObject* left = Body({-2, 0, 0}, {5, 0, 0});
  left->name = "Left";
  GameObject* right = Body({2, 0, 0}, {-5, 0, 0});
  right->name = "Right";
  auto* leftLog = left->AddComponent<ContactLog>();
  auto* rightLog = right->AddComponent<ContactLog>();
  // The centres start 4 apart and close by 0.2 per step, so the unit boxes meet after 15 steps and
  // push against each other for the rest.
  Steps(30);
  EXPECT_EQ(leftLog->enters, 1);
  EXPECT_EQ(rightLog->enters, 1);
  EXPECT_EQ(leftLog->lastEnter.rigidbody, right->GetComponent<Rigidbody>());
  EXPECT_EQ(rightLog->lastEnter.gameObject, left);
  const float gap = right->transform()->position().x - left->transform()->position().x;
  EXPECT_GE(gap, 1.0f - 1e-4f) << "they do not pass into each other";
}
