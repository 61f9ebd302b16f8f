// Cube mode: jump height and air time at both sizes and gravities, held
// jumps on landing, the press latch, falling-speed limit, input while paused,
// the height band and the common frame's rules.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/TrailRenderer.h"
#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {
// The length of one fixed step in seconds; the expected values below are worked out with it.
constexpr float kDt = 0.02f;
constexpr float kGrav = 105.591f;
}  // namespace

TEST(PlayerCube, JumpHeightAndAirTimeAtBothSizesAndGravities) {
  struct Case {
    const char* name;
    bool small;
    bool upsideDown;
  };
  const Case cases[] = {{"normal size, normal gravity", false, false},
                        {"small, normal gravity", true, false},
                        {"normal size, upside-down", false, true},
                        {"small, upside-down", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    o.floor = !c.upsideDown;
    o.ceiling = c.upsideDown;
    o.scale = c.small ? 0.5f : 1.0f;
    o.grav = c.upsideDown ? kGrav : -kGrav;
    PlayerWorld w(o);
    w.Settle(30);
    ASSERT_TRUE(w.player->onGround);
    const float rest = w.height();
    // The takeoff speed is sqrt(k * g), so the ideal height is k / 2: 4.266 gives 2.133 units and
    // a takeoff at about 21.22, while 2.94354 gives 1.472 units and about 17.63.
    const float k = c.small ? 2.94354f : 4.266f;
    const float v0 = std::sqrt(k * kGrav);
    // One downward profile serves both gravities, because the heights below are measured as
    // distances from the resting height.
    const JumpProfile expected = IntegrateJump(v0, -kGrav, kDt);
    // The ideal height v0^2 / 2g: 2.133 units, 0.69 times that when small.
    EXPECT_NEAR(v0 * v0 / (2 * kGrav), c.small ? 2.133f * 0.69f : 2.133f, 1e-3);

    w.Press();
    w.Step();
    // Released before landing, since a held key would start another jump in the landing step and
    // the avatar would never come to rest.
    w.Release();
    EXPECT_NEAR(w.player->vsp, c.upsideDown ? -v0 : v0, 1e-3);
    float peak = 0;
    // Starts at one because the takeoff step has already run. The cap of 200 steps keeps a jump
    // that never lands from looping forever; the step count then fails the comparison.
    int steps = 1;
    float last = std::fabs(w.height() - rest);
    peak = last;
    while (steps < 200) {
      w.Step();
      ++steps;
      last = std::fabs(w.height() - rest);
      peak = std::max(peak, last);
      if (last < 1e-3f) break;
    }
    EXPECT_NEAR(peak, expected.peak, 0.02f);
    EXPECT_EQ(steps, expected.airSteps);
    w.Step(2);
    EXPECT_TRUE(w.player->onGround);
    EXPECT_EQ(w.player->vsp, 0.0f);
    EXPECT_FALSE(w.player->dead);
  }
}

TEST(PlayerCube, HeldJumpTakesOffAgainInTheLandingStep) {
  PlayerWorld w;
  w.Settle();
  const float v0 = std::sqrt(4.266f * kGrav);
  const JumpProfile expected = IntegrateJump(v0, -kGrav, kDt);
  w.Press();
  int takeoffs = 0, lastTakeoff = -1, gaps = 0;
  for (int step = 0; step < 120; ++step) {
    w.Step();
    // A takeoff shows as vsp equal to v0. Gravity takes about 2.11 off the speed each step, so the
    // steps that follow are far outside the tolerance.
    if (std::fabs(w.player->vsp - v0) < 1e-3f) {
      if (lastTakeoff >= 0) {
        // Landing and the next jump fall in the same step: never a resting step.
        EXPECT_EQ(step - lastTakeoff, expected.airSteps) << "takeoff " << takeoffs;
        ++gaps;
      }
      lastTakeoff = step;
      ++takeoffs;
    }
    EXPECT_FALSE(w.player->vsp == 0.0f && step > 0) << "rested at step " << step;
  }
  // Makes sure the gap check really ran. A jump lasts about 0.4 s, or 20 steps, so 120 steps leave
  // room for at least four gaps.
  EXPECT_GE(gaps, 4);
}

TEST(PlayerCube, PressAndReleaseBetweenTwoStepsStillJumps) {
  PlayerWorld w;
  w.Settle();
  ASSERT_EQ(w.player->vsp, 0.0f);
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Space));
  // Two frames of 5 ms stay below the 20 ms step; the later 11 ms brings the total to 21 ms and
  // lets exactly one step run. The asserts on the step count hold the test to that timing.
  w.engine.RunFrame(0.005f);  // no fixed step in these two frames
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Space));
  w.engine.RunFrame(0.005f);
  ASSERT_EQ(w.engine.fixedStepsLastFrame(), 0);
  EXPECT_TRUE(w.player->jumpInputPressed);
  // Still true although the key is already up: the latch keeps the press alive until a fixed step
  // uses it.
  EXPECT_TRUE(w.player->jumpInput);
  w.engine.RunFrame(0.011f);
  ASSERT_EQ(w.engine.fixedStepsLastFrame(), 1);
  EXPECT_GT(w.player->vsp, 20.0f);
  EXPECT_FALSE(w.player->jumpInputPressed);
}

TEST(PlayerCube, FallingSpeedIsLimitedOnlyOnTheGravitySide) {
  struct Case {
    float grav;
    float startVsp;
    float expected;
  };
  // The first case would reach -40 - 2.11 = -42.11 and is cut to -27.04. The second slows from 40
  // to about 37.89, above 27.04 but pointing away from gravity, so it stays.
  const Case cases[] = {
      {-kGrav, -40.0f, -27.04f},  // falling: limited
      {-kGrav, 40.0f, 40.0f - kGrav * kDt},  // rising away from gravity: not limited
      {kGrav, 40.0f, 27.04f},
      {0.0f, 40.0f, 40.0f},  // no gravity, no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.grav) + " " + std::to_string(c.startVsp));
    WorldOptions o;
    o.floor = false;
    o.grav = c.grav;
    PlayerWorld w(o);
    // Gravity doesn't act until the follower moves, so the speed is set only after these steps.
    w.Step(2);  // the follower starts moving
    w.player->vsp = c.startVsp;
    w.Step();
    EXPECT_NEAR(w.player->vsp, c.expected, 1e-3);
  }
}

TEST(PlayerCube, NoGravityOrInputBeforeTheFollowerMoves) {
  PlayerWorld w;
  // Holds the follower still, so ten steps must leave both the speed and the latched press
  // untouched.
  w.rig.follower->waitForClick = true;
  w.player->vsp = 3.0f;
  w.Press();
  w.Step(10);
  EXPECT_EQ(w.player->vsp, 3.0f);
  EXPECT_TRUE(w.player->jumpInputPressed) << "the latch waits for the first moving step";
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
}

TEST(PlayerCube, PausedInputReadsReleased) {
  PlayerWorld w;
  w.Settle();
  PauseMenuManager::paused = true;
  w.Press();
  w.engine.RunFrame(0.001f);
  EXPECT_FALSE(w.player->jumpInput);
  EXPECT_FALSE(w.player->jumpInputPressed);
  // The flag is static and would otherwise stay set for the tests that follow.
  PauseMenuManager::paused = false;
}

TEST(PlayerCube, SmallNeedsAScaleOfExactlyOneHalf) {
  PlayerWorld w;
  w.Settle();
  // Two float steps above 0.5, so a comparison with any tolerance would take it for small.
  w.avatar()->SetLocalScale({0.5000001f, 0.5000001f, 0.5000001f});
  w.Step();
  EXPECT_FALSE(w.player->isSmall);
  w.avatar()->SetLocalScale({0.5f, 0.5f, 0.5f});
  w.Step();
  EXPECT_TRUE(w.player->isSmall);
}

TEST(PlayerCube, ZeroGravityCountsAsUpsideDown) {
  WorldOptions o;
  o.grav = 0.0f;
  PlayerWorld w(o);
  w.Step(3);
  EXPECT_EQ(w.player->gfx->transform()->localScale(), (bp::Vector3{1, -1, 1}));
  EXPECT_EQ(w.player->gravDirection, 2);
  // With no gravity the jump speed may be exactly zero; the tiny margin lets that pass but not an
  // upward speed.
  EXPECT_LT(w.player->velocityForHeight(2.0f, 1.0f), 0.0f + 1e-9f);
}

TEST(PlayerCube, LeavingTheHeightBandKillsUnlessNoDeath) {
  struct Case {
    float height;
    bool noDeath;
    bool dies;
  };
  // The limits are pinned only from both sides: the upper one lies between 34 and 35.5, the lower
  // between -15.5 and -14.
  const Case cases[] = {{35.5f, false, true}, {-15.5f, false, true}, {34.0f, false, false},
                        {-14.0f, false, false}, {40.0f, true, false}, {-20.0f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + (c.noDeath ? " noDeath" : ""));
    WorldOptions o;
    o.floor = false;
    o.shape = kWave;  // no gravity build-up, so the height stays put
    PlayerWorld w(o);
    w.player->noDeath = c.noDeath;
    w.Step(2);
    w.avatar()->SetLocalPosition({0, c.height, 0});
    w.player->vsp = 0;
    w.Step();
    EXPECT_EQ(w.player->dead, c.dies);
  }
}

TEST(PlayerCube, OffCentreAvatarReturnsToTheCentreLine) {
  PlayerWorld w;
  w.Settle();
  // Three units off to the side must be undone within a single step, with no gradual drift back.
  w.avatar()->SetLocalPosition({3.0f, w.height(), 0});
  w.Step();
  EXPECT_NEAR(w.sideways(), 0.0f, 1e-4);
}

TEST(PlayerCube, TrailsFollowTheModeFivePercentAStep) {
  WorldOptions o;
  o.shape = kRocket;
  PlayerWorld w(o);
  w.Step(2);
  EXPECT_TRUE(w.player->rocketTrail->emitting);
  EXPECT_FALSE(w.player->waveTrail->emitting);
  // Taken just before the step, so the check doesn't depend on the starting value: from 0.3, one
  // step towards 0.5 gives 0.3 + 0.2 * 0.05 = 0.31.
  const float before = w.player->rocketTrail->time;
  w.Step();
  EXPECT_NEAR(w.player->rocketTrail->time, before + (0.5f - before) * 0.05f, 1e-6);
}
