// Pads, orbs and portals acting on the avatar, the pad angle rule, the orb's
// canHitOrb rule, portals firing once and speed portals by distance.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Material.h"
#include "game/player/TriggerScripts.h"
#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {
// Checks how pads, orbs and portals change the avatar's speed, gravity, size and shape. Most tests
// place a trigger far from the path, set the avatar's fields and call OnTriggerStay by hand, so a
// single contact is tested without the physics; two tests near the end let the avatar run into the
// trigger instead. Fields set by hand must be set after the last step, because a step lets the
// controller work on them. Expected launch speeds come from v = sqrt(2 * height * gravity), which
// gives about 20.55 for the usual 2 units.
constexpr float kGrav = 105.591f;

// Makes a trigger whose onHit child starts inactive, so a test can see from activeSelf whether the
// hit effect was switched on.
template <class T>
T* MakeTrigger(const char* name) {
  // At x = -100 the box lies behind the start of the path, so the running avatar does not touch it
  // and only the test's own calls reach the script.
  bp::GameObject* go = AddBox(name, {-100, 0, 0}, {1, 1, 1}, kTriggerLayer, nullptr, true);
  bp::GameObject* onHit = bp::World::Current().CreateGameObject("On Hit", go->transform());
  onHit->SetActive(false);
  T* t = go->AddComponent<T>();
  t->onHit = onHit;
  return t;
}

bp::Collider* AvatarCollider(PlayerWorld& w) { return w.player->CubeCollider.get(); }
}  // namespace

TEST(PlayerPad, AngleRuleTakesTheAngleModulo360AfterAdding36000) {
  struct Case {
    float angle;
    float sign;
  };
  // The sign is -1 above 90 and up to 270 inclusive, and 1 elsewhere. For -90 the sum is 35910,
  // which leaves 270, so the sign is -1; for 450 the remainder is 90, so it is 1.
  const Case cases[] = {{0, 1},    {90, 1},    {90.5f, -1}, {-90, -1}, {180, -1},  {270, -1},
                        {270.5f, 1}, {-45, 1}, {360, 1},    {-180, -1}, {450, 1},  {-270, 1}};
  for (const Case& c : cases) EXPECT_EQ(PadSign(c.angle), c.sign) << c.angle;
}

TEST(PlayerPad, LaunchesAwayFromGravityTwoUnitsHigh) {
  struct Case {
    bool small;
    float height;
  };
  for (const Case& c : {Case{false, 2.0f}, Case{true, 1.38f}}) {
    WorldOptions o;
    o.scale = c.small ? 0.5f : 1.0f;
    PlayerWorld w(o);
    // The steps also let the controller take isSmall from the scale before the pad reads the
    // avatar.
    w.Settle();
    auto* pad = MakeTrigger<PadScript>("Pad");
    pad->OnTriggerStay(AvatarCollider(w));
    // About 20.55 for 2 units and 17.07 for the small avatar's 1.38.
    const float v = std::sqrt(2.0f * c.height * kGrav);
    EXPECT_NEAR(w.player->vsp, v, 1e-3);
    EXPECT_TRUE(pad->onHit->activeSelf());
    EXPECT_NEAR(v * v / (2 * kGrav), c.height, 1e-4) << "a small avatar rises 1.38 units";
  }
}

TEST(PlayerPad, RestsHalfASecondThenLaunchesAgain) {
  PlayerWorld w;
  w.Settle();
  auto* pad = MakeTrigger<PadScript>("Pad");
  pad->OnTriggerStay(AvatarCollider(w));
  // Clears the first launch, so that a second one could not go unnoticed.
  w.player->vsp = 0;
  w.Step();
  pad->OnTriggerStay(AvatarCollider(w));
  EXPECT_EQ(w.player->vsp, 0.0f) << "resting";
  // Plain frames are used because the pad's rest is measured in game time.
  for (int i = 0; i < 30; ++i) w.engine.RunFrame(1.0f / 60.0f);  // 0.5 s
  EXPECT_FALSE(pad->activated);
  w.player->vsp = 0;
  pad->OnTriggerStay(AvatarCollider(w));
  EXPECT_GT(w.player->vsp, 20.0f);
}

TEST(PlayerPad, IgnoresObjectsNotTaggedPlayer) {
  PlayerWorld w;
  w.Settle();
  auto* pad = MakeTrigger<PadScript>("Pad");
  bp::GameObject* other = AddBox("Crate", {0, 0, 0}, {1, 1, 1});
  // The crate was made without a tag, and that is the only thing that should stop the pad.
  pad->OnTriggerStay(other->GetComponent<bp::BoxCollider>());
  EXPECT_FALSE(pad->activated);
}

TEST(PlayerPad, GravityPadFlipsOnlyAnAvatarThatGravityPullsThePadsWay) {
  struct Case {
    float angle;
    float grav;
    bool flips;
  };
  // In these rows the pad acts when grav has the opposite sign to PadSign(angle). At -90 the sign
  // is -1, so it takes a positive grav; at 90 the sign is 1, so it takes a negative one.
  const Case cases[] = {{0, -kGrav, true},    // floor pad, normal gravity: launch and flip
                        {0, kGrav, false},    // already upside-down: nothing
                        {180, kGrav, true},   // ceiling pad, upside-down: back to normal
                        {180, -kGrav, false}, {-90, kGrav, true}, {90, -kGrav, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.grav));
    WorldOptions o;
    o.floor = false;
    o.grav = c.grav;
    PlayerWorld w(o);
    w.Step(2);
    // A value no launch would give, so an untouched speed can be told from a new one.
    w.player->vsp = 1.5f;
    auto* pad = MakeTrigger<PadScript>("Gravity Pad");
    pad->gravityChange = true;
    pad->myAngle = c.angle;
    pad->OnTriggerStay(AvatarCollider(w));
    // The launch is measured against the gravity before the flip: a floor pad throws the avatar up
    // at 20.55 and the new gravity then keeps pulling it up.
    const float launch = -GravitySign(c.grav) * std::sqrt(2.0f * 2.0f * kGrav);
    EXPECT_EQ(w.player->grav, c.flips ? -c.grav : c.grav);
    EXPECT_NEAR(w.player->vsp, c.flips ? launch : 1.5f, 1e-3);
    // The pad counts as used even when it changed nothing.
    EXPECT_TRUE(pad->activated);
  }
}

TEST(PlayerPad, HedronLaunchTable) {
  struct Case {
    int direction;
    float vsp, zsp;  // as multiples of the launch speed h
    int after;       // gravDirection after a gravity pad
  };
  // Directions 0 and 2 launch along vsp, 1 and 3 along zsp. A gravity pad turns the hedron to the
  // opposite side, two directions on modulo 4: 3 becomes 1.
  const Case cases[] = {{0, 1, 0, 2}, {1, 0, -1, 3}, {2, -1, 0, 0}, {3, 0, 1, 1}};
  for (bool gravity : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.direction) + (gravity ? " gravity pad" : ""));
      WorldOptions o;
      o.shape = kHedron;
      o.floor = false;
      PlayerWorld w(o);
      w.Step(2);
      // Set after the steps so that the pad sees exactly this direction.
      w.player->gravDirection = c.direction;
      w.player->vsp = 0;
      w.player->zsp = 0;
      auto* pad = MakeTrigger<PadScript>("Pad");
      pad->gravityChange = gravity;
      pad->OnTriggerStay(AvatarCollider(w));
      const float h = w.player->velocityForHeight(2.0f, 1.0f);
      EXPECT_NEAR(w.player->vsp, c.vsp * h, 1e-3);
      EXPECT_NEAR(w.player->zsp, c.zsp * h, 1e-3);
      EXPECT_EQ(w.player->gravDirection, gravity ? c.after : c.direction);
      // For a hedron the direction alone says which way it is pulled, so a flip must leave grav as
      // it was.
      EXPECT_EQ(w.player->grav, -kGrav) << "a hedron keeps the sign of grav";
    }
  }
}

TEST(PlayerOrb, HoldingThroughTheJumpCannotHitUntilReleasedAndPressed) {
  PlayerWorld w;
  w.Settle();
  auto* orb = MakeTrigger<OrbScript>("Orb");
  // Pressed on the ground, so this press is spent on the jump and may not fire an orb as well.
  w.Press();
  w.Step(3);  // jumping, control held since the ground
  EXPECT_FALSE(w.player->canHitOrb);
  orb->OnTriggerStay(AvatarCollider(w));
  EXPECT_FALSE(orb->activated);
  w.Release();
  // The step after the release makes the orb available again; the release alone is not a hit, as
  // the next call shows.
  w.Step();
  EXPECT_TRUE(w.player->canHitOrb);
  orb->OnTriggerStay(AvatarCollider(w));
  EXPECT_FALSE(orb->activated) << "released: the control is not held";
  w.Press();
  w.engine.RunFrame(0.001f);  // the press is read in the frame
  orb->OnTriggerStay(AvatarCollider(w));
  EXPECT_TRUE(orb->activated);
  EXPECT_NEAR(w.player->vsp, std::sqrt(2.0f * 2.0f * kGrav), 1e-3);
  // Firing uses up the permission, so holding on does not fire a second orb.
  EXPECT_FALSE(w.player->canHitOrb);
  EXPECT_FALSE(w.player->canHedron);
}

TEST(PlayerOrb, KindsOfOrb) {
  struct Case {
    const char* name;
    bool changeGrav, reverse, slam;
    float startVsp;
    float expectVsp;
    float expectGrav;
  };
  const float h = std::sqrt(2.0f * 2.0f * kGrav);
  // An orb that changes gravity flips it first and then launches, so the launch goes against the
  // new gravity. A gravity pad does it the other way round. A slam goes with the gravity in force
  // after the flip, hence -16 and then 16.
  const Case cases[] = {
      {"jump", false, false, false, -3.0f, h, -kGrav},
      {"reverse: a rising cube falls at the same speed", false, true, false, 10.0f, -10.0f, -kGrav},
      {"slam: towards gravity at 16", false, false, true, 10.0f, -16.0f, -kGrav},
      {"gravity: launched away from the new gravity", true, false, false, 0.0f, -h, kGrav},
      {"gravity slam", true, false, true, 0.0f, 16.0f, kGrav},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    o.floor = false;
    PlayerWorld w(o);
    w.Step(2);
    auto* orb = MakeTrigger<OrbScript>("Orb");
    orb->changeGrav = c.changeGrav;
    orb->reverseVelocity = c.reverse;
    orb->slam = c.slam;
    // Stands in for a fresh press. No step follows, so the controller cannot change these values
    // before the orb reads them.
    w.player->jumpInput = true;
    w.player->canHitOrb = true;
    w.player->vsp = c.startVsp;
    orb->OnTriggerStay(AvatarCollider(w));
    EXPECT_NEAR(w.player->vsp, c.expectVsp, 1e-3);
    EXPECT_EQ(w.player->grav, c.expectGrav);
  }
}

TEST(PlayerPortal, EachPortalFiresOnce) {
  PlayerWorld w;
  w.Settle();
  auto* portal = MakeTrigger<PortalScript>("Size Portal");
  portal->portalFunction = PortalFunction::Size;
  portal->size = 0.5f;
  portal->OnTriggerStay(AvatarCollider(w));
  EXPECT_EQ(w.avatar()->localScale(), (bp::Vector3{0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(w.player->isSmall) << "isSmall follows at the next step";
  w.Step();
  EXPECT_TRUE(w.player->isSmall);
  // Put back by hand: if the portal fired again, the scale would drop to 0.5 once more.
  w.avatar()->SetLocalScale(bp::Vector3::one());
  portal->OnTriggerStay(AvatarCollider(w));
  EXPECT_EQ(w.avatar()->localScale(), bp::Vector3::one());
}

TEST(PlayerPortal, GravityPortal) {
  struct Case {
    const char* name;
    int shape;
    float grav;
    // Positive asks for gravity towards +y, negative for the normal direction.
    float sign;
    float expectGrav;
    int expectDirection;  // -1: not checked
    // The speed starts at 8, so 4 means that the portal acted and halved it, and 8 that it left it
    // alone.
    float expectVsp;
  };
  const Case cases[] = {
      {"flips and halves", kCube, -kGrav, 1, kGrav, -1, 4},
      {"already that way: nothing, not even the halving", kCube, kGrav, 1, kGrav, -1, 8},
      {"zero counts as upside-down", kCube, 0.0f, 0.0f, 0.0f, -1, 8},
      {"back to normal", kRocket, kGrav, -1, -kGrav, -1, 4},
      {"hedron to the ceiling", kHedron, -kGrav, 1, -kGrav, 2, 4},
      {"hedron already on the floor", kHedron, -kGrav, -1, -kGrav, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    o.floor = false;
    o.shape = c.shape;
    o.grav = c.grav;
    PlayerWorld w(o);
    w.Step(2);
    // Starts the hedron on the floor; 2 is the ceiling.
    if (c.shape == kHedron) w.player->gravDirection = 0;
    w.player->vsp = 8.0f;
    auto* portal = MakeTrigger<PortalScript>("Gravity Portal");
    portal->portalFunction = PortalFunction::Gravity;
    portal->gravitySign = c.sign;
    portal->OnTriggerStay(AvatarCollider(w));
    EXPECT_EQ(w.player->grav, c.expectGrav);
    if (c.expectDirection >= 0) {
      // Only the hedron rows get here, since the others carry -1.
      EXPECT_EQ(w.player->gravDirection, c.expectDirection);
    }
    EXPECT_EQ(w.player->vsp, c.expectVsp);
    EXPECT_TRUE(portal->activated) << "it still counts as fired";
    EXPECT_TRUE(portal->onHit->activeSelf());
  }
}

TEST(PlayerPortal, ShapePortalSwitchesAtTheNextStep) {
  PlayerWorld w;
  w.Settle();
  auto* portal = MakeTrigger<PortalScript>("Rocket Portal");
  portal->shape = kRocket;
  portal->OnTriggerStay(AvatarCollider(w));
  // The shape objects switch at once, while flags such as isCube change in the next fixed step.
  // Code that runs between the two sees the new object with the old flags.
  EXPECT_TRUE(w.player->shapes[kRocket]->activeSelf());
  EXPECT_FALSE(w.player->shapes[kCube]->activeSelf());
  EXPECT_TRUE(w.player->isCube);
  w.Step();
  EXPECT_TRUE(w.player->isRocket);
  EXPECT_EQ(w.player->GetCubeShape(), kRocket);
}

TEST(PlayerPortal, SpeedPortalFiresByDistanceNotByTouch) {
  PlayerWorld w;
  w.Settle();
  auto* portal = MakeTrigger<PortalScript>("Speed Portal");
  portal->portalFunction = PortalFunction::Speed;
  portal->speed = 15.6f;
  // Far ahead of where the avatar is after settling, so distance cannot fire the portal before the
  // test moves it.
  portal->myDist = 500.0f;
  portal->SpdPortalFxMat = bp::Material::Create(bp::ShaderKind::Additive, bp::Color{1, 1, 1, 0}, "Flash");
  // A flash left over from another portal; firing has to hide whatever carries this tag.
  bp::GameObject* otherFlash = bp::World::Current().CreateGameObject("Other Flash");
  otherFlash->SetTag("WhiteFX");
  portal->OnTriggerStay(AvatarCollider(w));
  EXPECT_FALSE(portal->activated) << "never reacts to touch";
  w.rig.follower->speed = 10.4f;
  PathFollower::distanceTravelled = 500.0f;
  w.rig.follower->ready = false;  // hold the clock still
  w.engine.RunFrame(0.001f);
  EXPECT_FALSE(portal->activated) << "not at exactly its distance";
  // The comparison is strict. Floats near 500 are about 0.00003 apart, so 500.001 is clearly a
  // different value from 500.
  PathFollower::distanceTravelled = 500.001f;
  w.engine.RunFrame(0.001f);
  EXPECT_TRUE(portal->activated);
  EXPECT_EQ(w.rig.follower->speed, 15.6f);
  EXPECT_FALSE(otherFlash->activeSelf());
  EXPECT_TRUE(portal->onHit->activeSelf());
  // The flash fades over a second of game time and is then hidden.
  for (int i = 0; i < 70; ++i) w.engine.RunFrame(1.0f / 60.0f);
  // The last fade step may take alpha below zero, so the test does not ask for exactly 0.
  EXPECT_LE(portal->SpdPortalFxMat->GetColor("_Color").a, 0.0f);
  EXPECT_FALSE(portal->onHit->activeSelf());
}

TEST(PlayerPortal, PadsAndPortalsFireThroughThePhysicsStep) {
  // Integration: the avatar runs through a pad's trigger volume on the floor.
  PlayerWorld w;
  // The volume reaches from y = -0.5, the floor's top face, to -0.1, and from x = 11.55 to 12.45,
  // so an avatar running along the floor has to cross it.
  bp::GameObject* padObject = AddBox("Pad", {12, -0.3f, 0}, {0.9f, 0.4f, 0.9f}, kTriggerLayer, nullptr, true);
  auto* pad = padObject->AddComponent<PadScript>();
  float best = 0;
  for (int i = 0; i < 120 && !pad->activated; ++i) {
    w.Step();
    best = std::max(best, w.player->vsp);
  }
  ASSERT_TRUE(pad->activated);
  // Read right after the step in which the pad fired, before a further step lets gravity reduce
  // the speed.
  EXPECT_NEAR(w.player->vsp, std::sqrt(4.0f * kGrav), 1e-3);
  w.Step(10);
  EXPECT_GT(w.height(), 1.0f);
}

TEST(PlayerPortal, AWaveFiresTriggersWithItsOwnCollider) {
  // The wave's box collider is off; its shape's small collider meets the portal.
  WorldOptions o;
  o.shape = kWave;
  PlayerWorld w(o);
  // The box covers y from -2.5 to 4.5, so the wave meets it over a wide range of heights.
  bp::GameObject* go = AddBox("Cube Portal", {10, 1, 0}, {1, 7, 6}, kTriggerLayer, nullptr, true);
  auto* portal = go->AddComponent<PortalScript>();
  portal->shape = kCube;
  for (int i = 0; i < 80 && !portal->activated; ++i) w.Step();
  ASSERT_TRUE(portal->activated);
  // The shape flag follows one step after the portal has fired.
  w.Step();
  EXPECT_TRUE(w.player->isCube);
}

namespace {
// The trigger rules of the player-made levels' controller, as it declares them.
class EditorRulesPlayer : public PlayerScript {
  BP_COMPONENT(EditorRulesPlayer)

 public:
  // A press remembered until an orb uses it, independent of whether the control is still held.
  bool pressLatched = false;
  bool UsesEditorTriggerRules() const override { return true; }
  bool OrbPressPending() const override { return pressLatched; }
  // Called for the orb that fires, so one press cannot fire two.
  void ConsumeOrbPress() override { pressLatched = false; }
};
}  // namespace

TEST(PlayerOrb, PlayerMadeLevelRules) {
  const float h = std::sqrt(2.0f * 2.0f * kGrav);  // launch away from normal gravity
  struct Case {
    const char* name;
    bool hedron;
    int direction;
    bool reverse, slam;
    float vsp, zsp;  // expected afterwards (vsp starts at 5, zsp at 0)
  };
  // Reverse here is a full launch towards gravity, where the usual rule would only turn 5 into -5.
  // On the ceiling a launch would be -h, so reverse gives h. From side 3 a launch goes along +zsp,
  // so the slam is -16 there and vsp keeps its 5.
  const Case cases[] = {
      {"reverse launches towards gravity", false, 0, true, false, -h, 0},
      {"hedron side launch through the table", true, 1, false, false, 5, -h},
      {"hedron reverse on the ceiling", true, 2, true, false, h, 0},
      {"hedron slam from the side", true, 3, false, true, 5, -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, with a bare box as the avatar instead of the rig. No step is
    // run, so the flags set below stay as they are.
    bp::Engine engine;
    bp::GameObject* avatar = AddBox("Player", {0, 0, 0}, {1, 1, 1}, kPlayerLayer, "Player");
    auto* p = avatar->AddComponent<EditorRulesPlayer>();
    p->isHedron = c.hedron;
    p->isCube = !c.hedron;
    p->gravDirection = c.direction;
    p->vsp = 5.0f;
    p->jumpInput = false;  // released: only the latch can fire it
    // With jumpInput off and the latch on, a hit proves that the orb asked OrbPressPending and did
    // not look at the held control.
    p->pressLatched = true;
    auto* orb = MakeTrigger<OrbScript>("Orb");
    orb->reverseVelocity = c.reverse;
    orb->slam = c.slam;
    orb->OnTriggerStay(avatar->GetComponent<bp::BoxCollider>());
    ASSERT_TRUE(orb->activated);
    EXPECT_FALSE(p->pressLatched) << "the latch is used up";
    EXPECT_NEAR(p->vsp, c.vsp, 1e-3);
    EXPECT_NEAR(p->zsp, c.zsp, 1e-3);
  }
}
