// What a player sees of the avatar's body: the cube's spin in the air and its
// settle onto a quarter turn on the ground, the rocket's and the wave's nose
// following their climb, the UFO's tilt, the hedron's tumble; and the rest a
// pad takes between two launches.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/player/TriggerScripts.h"
#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {
constexpr float kGrav = 105.591f;
constexpr float kStep = 0.02f;          // the fixed step
constexpr float kSpinPerStep = 418.6046f * kStep;

// The body's turn about the track's side axis, in -180..180.
float BodyAngle(const PlayerWorld& w) {
  const float a = w.player->gfx->transform()->localEulerAngles().z;
  return a > 180.0f ? a - 360.0f : a;
}
void SetBodyAngle(PlayerWorld& w, float degrees) { w.player->gfx->transform()->SetLocalEulerAngles({0, 0, degrees}); }
// The difference of two angles, in -180..180.
float AngleBetween(float a, float b) { return std::remainder(a - b, 360.0f); }
float NoseTarget(float vsp, float speed) { return -std::atan2(vsp, speed) * 57.29577951f; }

WorldOptions InAir(int shape, float grav) {
  WorldOptions o;
  o.floor = false;
  o.shape = shape;
  o.grav = grav;
  return o;
}
// Standing on the floor, or under upside-down gravity on the ceiling.
WorldOptions OnSurface(int shape, float grav) {
  WorldOptions o;
  o.shape = shape;
  o.grav = grav;
  o.floor = grav < 0.0f;
  o.ceiling = grav >= 0.0f;
  return o;
}
}  // namespace

TEST(AvatarBody, CubeSpinsForwardInTheAirAndBackwardUpsideDown) {
  for (float grav : {-kGrav, kGrav}) {
    SCOPED_TRACE(grav);
    PlayerWorld w(InAir(kCube, grav));
    w.player->noDeath = true;
    w.Settle();
    ASSERT_FALSE(w.player->onGround);
    SetBodyAngle(w, 10.0f);
    w.Step();
    const float turn = grav < 0.0f ? kSpinPerStep : -kSpinPerStep;
    EXPECT_NEAR(AngleBetween(BodyAngle(w), 10.0f + turn), 0.0f, 1e-3);
    w.Step(10);
    EXPECT_NEAR(AngleBetween(BodyAngle(w), 10.0f + 11 * turn), 0.0f, 1e-2);
  }
}

TEST(AvatarBody, CubeOnTheGroundSettlesAFifthOfTheWayToTheNearestQuarterTurn) {
  struct Case {
    float from;
    float after;  // one step later
  };
  const Case cases[] = {{30, 24}, {50, 58}, {100, 98}, {-60, -66}, {44, 35.2f}, {46, 54.8f}, {170, 172}, {-170, -172}};
  for (float grav : {-kGrav, kGrav}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(grav) + " from " + std::to_string(c.from));
      PlayerWorld w(OnSurface(kCube, grav));
      w.Settle(30);
      ASSERT_TRUE(w.player->onGround);
      SetBodyAngle(w, c.from);
      w.Step();
      EXPECT_NEAR(AngleBetween(BodyAngle(w), c.after), 0.0f, 1e-3);
      w.Step(80);
      const float quarter = 90.0f * std::nearbyint(c.after / 90.0f);
      EXPECT_NEAR(AngleBetween(BodyAngle(w), quarter), 0.0f, 1e-3) << "rests on a quarter turn";
    }
  }
}

TEST(AvatarBody, RocketAndWaveNosesFollowTheirClimb) {
  struct Case {
    int shape;
    float grav;
    bool held;
    bool small;
    float rate;    // share of the way to the climb's angle each step
    float steady;  // the nose's angle once the climb is steady (wave only)
  };
  const Case cases[] = {
      {kRocket, -kGrav, true, false, 0.08f, NAN}, {kRocket, kGrav, true, false, 0.08f, NAN},
      {kRocket, -kGrav, false, false, 0.08f, NAN}, {kRocket, kGrav, false, true, 0.08f, NAN},
      {kWave, -kGrav, true, false, 0.2f, -45.0f},  {kWave, -kGrav, false, false, 0.2f, 45.0f},
      {kWave, kGrav, true, false, 0.2f, 45.0f},    {kWave, kGrav, false, false, 0.2f, -45.0f},
      {kWave, -kGrav, true, true, 0.2f, -63.4349f}, {kWave, kGrav, true, true, 0.2f, 63.4349f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape == kRocket ? "rocket" : "wave") + " grav " + std::to_string(c.grav) +
                 (c.held ? " held" : " released") + (c.small ? " small" : ""));
    WorldOptions o = InAir(c.shape, c.grav);
    o.scale = c.small ? 0.5f : 1.0f;
    PlayerWorld w(o);
    w.player->noDeath = true;
    w.Settle(5);
    if (c.held) w.Press();
    w.Step(60);
    if (!std::isnan(c.steady)) {
      EXPECT_NEAR(BodyAngle(w), c.steady, 1e-2) << "steady climb";
    }

    SetBodyAngle(w, 20.0f);
    // The rocket turns after its gravity; the wave turns towards the climb of the last step.
    const float climb = c.shape == kRocket ? w.player->vsp + c.grav * kStep * w.player->gravityMultiplier
                                           : w.player->vsp;
    const float target = NoseTarget(climb, w.player->speed);
    w.Step();
    EXPECT_NEAR(BodyAngle(w), 20.0f + c.rate * (target - 20.0f), 1e-3);
  }
}

TEST(AvatarBody, UfoTiltsWithItsClimbAndHalfAsMuchFalling) {
  struct Case {
    float grav;
    bool hop;
    float share;  // of the vertical speed the tilt aims at
  };
  const Case cases[] = {{-kGrav, false, 0.5f}, {-kGrav, true, 1.0f}, {kGrav, false, 0.5f}, {kGrav, true, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grav) + (c.hop ? " hop" : " fall"));
    PlayerWorld w(InAir(kUfo, c.grav));
    w.player->noDeath = true;
    w.Settle(10);
    SetBodyAngle(w, 5.0f);
    if (c.hop) w.Press();
    w.Step();
    const float vsp = w.player->vsp;
    // A hop climbs away from gravity; a fall goes with it.
    EXPECT_EQ(vsp > 0.0f, (c.grav < 0.0f) == c.hop) << vsp;
    EXPECT_NEAR(BodyAngle(w), 5.0f + 0.15f * (c.share * vsp - 5.0f), 1e-3);
  }
}

TEST(AvatarBody, HedronTumblesAboutAllThreeAxesWhateverTheGravity) {
  for (float grav : {-kGrav, kGrav}) {
    SCOPED_TRACE(grav);
    PlayerWorld w(OnSurface(kHedron, grav));
    w.Settle();
    bp::Transform* body = w.player->gfx->transform();
    body->SetLocalRotation(bp::Quaternion::identity());
    const bp::Quaternion perStep = bp::Quaternion::Euler(240.0f * kStep, 260.0f * kStep, 300.0f * kStep);
    bp::Quaternion expected = bp::Quaternion::identity();
    for (int i = 0; i < 5; ++i) {
      w.Step();
      expected = expected * perStep;
      const bp::Quaternion q = body->localRotation();
      const float dot = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w;
      EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5) << "step " << i + 1;
    }
  }
}

TEST(AvatarBody, APadRestsHalfASecondWhateverTheFrameRate) {
  for (float frame : {1.0f / 30.0f, 0.02f, 1.0f / 60.0f, 0.01f}) {
    SCOPED_TRACE(frame);
    PlayerWorld w;
    w.Settle();
    bp::GameObject* go = AddBox("Pad", {-100, 0, 0}, {1, 1, 1}, kTriggerLayer, nullptr, true);
    auto* pad = go->AddComponent<PadScript>();
    pad->OnTriggerStay(w.player->CubeCollider.get());
    ASSERT_TRUE(pad->activated);
    float rested = 0.0f;
    while (pad->activated && rested < 2.0f) {
      // A touch while resting launches nothing.
      w.player->vsp = 0.0f;
      pad->OnTriggerStay(w.player->CubeCollider.get());
      ASSERT_EQ(w.player->vsp, 0.0f) << "launched again after " << rested << " s";
      w.engine.RunFrame(frame);
      rested += frame;
    }
    // The rest counts down frame by frame and frees the pad in the frame
    // after the one that used it up: never before half a second, never more
    // than two frames after.
    EXPECT_GE(rested, 0.5f - 1e-4f);
    EXPECT_LE(rested, 0.5f + 2 * frame + 1e-4f);
    w.player->vsp = 0.0f;
    pad->OnTriggerStay(w.player->CubeCollider.get());
    EXPECT_GT(w.player->vsp, 20.0f) << "launches again";
  }
}
