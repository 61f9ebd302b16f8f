// Rocket, wave, UFO and hedron: limits, slopes, hops and quarter turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {
// The magnitude of gravity. Negated it pulls down, and positive it means upside-down. One 0.02 s
// step changes the vertical speed by grav x 0.02 x gravityMultiplier.
constexpr float kGrav = 105.591f;
}

TEST(PlayerRocket, SpeedLimitHeldAndReleased) {
  struct Case {
    bool small;
    float held;
  };
  // The half-size rocket has a higher limit and a multiplier 1.1 times as strong: 0.475 x 1.1 =
  // 0.5225.
  for (const Case& c : {Case{false, 14.56f}, Case{true, 17.0f}}) {
    SCOPED_TRACE(c.small ? "small" : "normal");
    WorldOptions o;
    o.shape = kRocket;
    o.scale = c.small ? 0.5f : 1.0f;
    PlayerWorld w(o);
    w.Settle(5);
    w.Press();
    // The negative multiplier turns gravity into lift of about 105.591 x 0.02 x 0.475 = 1.0 a
    // step, so the limit of 14.56 is reached in some 15 steps and 40 leave room to spare.
    w.Step(40);
    EXPECT_NEAR(w.player->vsp, c.held, 1e-4) << "climbs to the held limit";
    EXPECT_NEAR(w.player->gravityMultiplier, c.small ? -0.5225f : -0.475f, 1e-6);
    w.Release();
    w.Step();
    // The released limit applies at once: 0.81 of the held one.
    EXPECT_NEAR(w.player->vsp, 0.81f * c.held, 1e-4);
    // The multiplier is positive again after the release, so gravity pulls the rocket down, but
    // with only 0.72 of the lift's strength: 0.342 at normal size.
    EXPECT_NEAR(w.player->gravityMultiplier, 0.72f * (c.small ? 0.5225f : 0.475f), 1e-6);
  }
}

TEST(PlayerRocket, StopsAtACeilingWhateverTheGravity) {
  for (float grav : {-kGrav, kGrav}) {
    SCOPED_TRACE(grav);
    WorldOptions o;
    o.shape = kRocket;
    o.grav = grav;
    o.ceiling = true;
    o.ceilingBottom = 3.0f;
    PlayerWorld w(o);
    w.Settle(5);
    w.player->gravityMultiplier = 0;
    // 14 is under the held limit of 14.56, and one step of full gravity changes the speed by about
    // 2.1 at most. Falling to exactly 0 in a single step can therefore only be the ceiling's
    // doing.
    w.player->vsp = 14.0f;
    w.avatar()->SetLocalPosition({0, 2.5f, 0});  // top face touching the ceiling
    w.Press();
    w.Step();
    EXPECT_EQ(w.player->vsp, 0.0f);
  }
}

TEST(PlayerRocket, EnteredFromTheGroundKeepsOnGroundSoNoOrbs) {
  PlayerWorld w;
  w.Settle();
  ASSERT_TRUE(w.player->onGround);
  // The change of shape leaves onGround as the cube had it, and the rocket does not clear it in
  // flight. Because of that stale value, releasing the key in the air does not arm canHitOrb.
  w.player->SetCubeShape(kRocket);
  w.Press();
  w.Step(10);
  w.Release();
  w.Step(5);
  EXPECT_TRUE(w.player->onGround);
  EXPECT_FALSE(w.player->canHitOrb);
}

TEST(PlayerWave, VerticalSpeedIsExactlyThePathSpeedEveryStep) {
  struct Case {
    bool held;
    bool small;
    float grav;
    float factor;  // vsp / speed
  };
  // Holding sets the sign, upside-down gravity reverses it and small size doubles it: small and
  // held gives 2 x 10.4 = 20.8, and held while upside-down gives -10.4.
  const Case cases[] = {{true, false, -kGrav, 1},  {false, false, -kGrav, -1}, {true, true, -kGrav, 2},
                        {false, true, -kGrav, -2}, {true, false, kGrav, -1},   {false, false, kGrav, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held ? "held" : "released") + (c.small ? " small" : "") +
                 (c.grav > 0 ? " upside-down" : ""));
    WorldOptions o;
    o.shape = kWave;
    // Without a floor nothing can stop the diagonal; on a surface the wave would slide and its
    // speed would not match the factor.
    o.floor = false;
    o.scale = c.small ? 0.5f : 1.0f;
    o.grav = c.grav;
    PlayerWorld w(o);
    w.Step(2);
    w.player->vsp = 123.0f;  // whatever came before
    if (c.held) w.Press();
    for (int i = 0; i < 10; ++i) {
      w.Step();
      // Exact equality holds because the speed is assigned anew in each step instead of being
      // built up, and multiplying by 1 or 2 does not round.
      ASSERT_EQ(w.player->vsp, c.factor * 10.4f) << "step " << i;
    }
    EXPECT_FALSE(w.player->CubeCollider->enabled()) << "the wave's box collider is off";
  }
}

TEST(PlayerUfo, EachFreshPressHopsOnceAlsoInTheAir) {
  struct Case {
    bool small;
    float hop;
  };
  // The hop speed comes from the UFO's gravity multiplier, 0.42 or 0.462 when small, and is cut at
  // 10.7. The normal UFO would reach 11.34 and is cut, while the small one stays under at 9.88.
  const float normalHop = std::fmin(std::sqrt(2.9f * 0.42f * kGrav), 10.7f);
  const float smallHop = std::sqrt(2.001f * 0.462f * kGrav);
  for (const Case& c : {Case{false, normalHop}, Case{true, smallHop}}) {
    SCOPED_TRACE(c.small ? "small" : "normal");
    WorldOptions o;
    o.shape = kUfo;
    o.scale = c.small ? 0.5f : 1.0f;
    PlayerWorld w(o);
    w.Settle();
    w.Press();
    w.Step();
    EXPECT_NEAR(w.player->vsp, c.hop, 1e-4);
    w.Step(5);  // held: no second hop
    // Gravity takes off about 0.89 a step at normal size, so five held steps lose about 4.4. A
    // second hop in the last of them would have put the speed back to the full value.
    EXPECT_LT(w.player->vsp, c.hop - 1.0f);
    const float before = w.height();
    // Makes sure that the avatar has really left the ground, or the second hop would prove nothing
    // about hops in the air.
    ASSERT_GT(before, 0.5f);
    w.Release();
    // One step must see the key up, so that the next press counts as a fresh one.
    w.Step();
    w.Press();
    w.Step();
    EXPECT_NEAR(w.player->vsp, c.hop, 1e-4) << "a hop in the air";
  }
  EXPECT_NEAR(std::sqrt(2.9f * 0.42f * kGrav), 11.34f, 0.01f);  // cut to 10.7
  EXPECT_NEAR(smallHop, 9.88f, 0.01f);                            // not cut
}

TEST(PlayerUfo, FirstStepAfterThePortalUsesTheLeftoverMultiplier) {
  PlayerWorld w;
  w.Settle();
  w.player->SetCubeShape(kUfo);
  // Well above the floor, so that no ground contact hides the missing gravity.
  w.avatar()->SetLocalPosition({0, 5.0f, 0});
  w.player->vsp = 0;
  w.Step();
  // The cube left the multiplier at 0: no gravity in the UFO's first step.
  EXPECT_EQ(w.player->vsp, 0.0f);
  EXPECT_NEAR(w.player->gravityMultiplier, 0.42f, 1e-6);
  // A step uses the stored multiplier first and writes the new mode's value afterwards, so falling
  // begins in the second step: -105.591 x 0.02 x 0.42 = -0.887.
  w.Step();
  EXPECT_NEAR(w.player->vsp, -kGrav * 0.02f * 0.42f, 1e-4);
}

TEST(PlayerUfo, PortalToUfoWhileHeldHopsAtOnce) {
  struct Case {
    int from;
    bool releasedSinceLanding;
    bool hops;
  };
  // Coming from a rocket or wave, a held key counts as a new press whatever canHitOrb says. A cube
  // needs canHitOrb, meaning the key was released since landing, and a hedron gets no hop even
  // with it.
  const Case cases[] = {{kRocket, false, true}, {kWave, false, true}, {kCube, true, true}, {kCube, false, false},
                        {kHedron, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    WorldOptions o;
    o.shape = c.from;
    PlayerWorld w(o);
    w.Step(2);
    // The input fields are written directly and no step follows, so the value checked is what
    // SetCubeShape itself leaves behind.
    w.player->jumpInput = true;
    w.player->jumpInputPressed = false;
    w.player->canHitOrb = c.releasedSinceLanding;
    w.player->SetCubeShape(kUfo);
    EXPECT_EQ(w.player->jumpInputPressed, c.hops);
  }
}

// ------------------------------------------------------------ hedron

namespace {
// A wall along the track on its left (world +z for a path along +x), whose
// face is `gap` units from the centre line.
void AddLeftWall(float gap) { AddBox("Left Wall", {2500, 5, gap + 0.5f}, {6000, 20, 1}); }
}  // namespace

TEST(PlayerHedron, PressWhileStandingTurnsAQuarterOnceUntilReleased) {
  WorldOptions o;
  o.shape = kHedron;
  PlayerWorld w(o);
  AddLeftWall(2.0f);
  w.Settle();
  ASSERT_TRUE(w.player->onGround);
  ASSERT_EQ(w.player->gravDirection, 0);
  w.Press();
  w.Step();
  // Directions count in quarter turns: 0 is the floor, 1 the left wall and 2 the ceiling. Each
  // accepted press adds one and clears canHedron.
  EXPECT_EQ(w.player->gravDirection, 1);
  EXPECT_FALSE(w.player->canHedron);
  // Held: it falls sideways onto the wall and does not turn again there.
  for (int i = 0; i < 40; ++i) w.Step();
  EXPECT_TRUE(w.player->onGround);
  EXPECT_EQ(w.player->gravDirection, 1);
  // The wall's face is 2.0 from the centre line and the avatar's half width is 0.5, hence 1.5.
  // Left of the track is negative in sideways().
  EXPECT_NEAR(w.sideways(), -1.5f, 0.05f) << "stands on the wall at the track's left";
  w.Release();
  // canHedron is set again by a step that sees the key up, so releasing and pressing between two
  // steps would not do.
  w.Step();
  EXPECT_TRUE(w.player->canHedron);
  w.Press();
  w.Step();
  EXPECT_EQ(w.player->gravDirection, 2);
  EXPECT_FALSE(w.player->dead) << "walls never kill a hedron";
}

TEST(PlayerHedron, AirbornePressWaitsForTheLanding) {
  WorldOptions o;
  o.shape = kHedron;
  PlayerWorld w(o);
  // The wide gap keeps the avatar falling through the release and the second press, four steps in
  // all after the first turn starts.
  AddLeftWall(6.0f);
  w.Settle();
  w.Press();
  w.Step();
  ASSERT_EQ(w.player->gravDirection, 1);
  w.Release();
  w.Step(2);  // re-armed in the air
  EXPECT_TRUE(w.player->canHedron);
  EXPECT_FALSE(w.player->onGround);
  w.Press();
  w.Step();
  EXPECT_EQ(w.player->gravDirection, 1) << "no turn in the air";
  int steps = 0;
  // The key stays down through the whole fall, so the pending press is what turns the avatar at
  // the landing. The limit of 100 ends the loop if no turn comes.
  while (w.player->gravDirection == 1 && steps < 100) {
    w.Step();
    ++steps;
  }
  EXPECT_EQ(w.player->gravDirection, 2) << "turns at the moment of landing";
  EXPECT_NEAR(w.sideways(), -5.5f, 0.1f);
}

TEST(PlayerHedron, CorridorEndsAtFifteenUnitsAside) {
  struct Case {
    float x;
    bool dies;
  };
  // The limit itself is still allowed on both sides; only going beyond 15 kills.
  for (const Case& c : {Case{15.0f, false}, Case{-15.0f, false}, Case{15.01f, true}, Case{-15.01f, true}}) {
    SCOPED_TRACE(c.x);
    WorldOptions o;
    o.shape = kHedron;
    PlayerWorld w(o);
    w.Settle();
    w.avatar()->SetLocalPosition({c.x, w.height(), 0});
    w.Step();
    EXPECT_EQ(w.player->dead, c.dies);
  }
}

TEST(PlayerHedron, UpsideDownEntryIsPulledToTheFloorWithTheProbeOnTheCeilingSide) {
  WorldOptions o;
  o.grav = kGrav;  // upside-down from an earlier mode
  o.floor = false;
  PlayerWorld w(o);
  w.Step(2);
  ASSERT_EQ(w.player->gravDirection, 2);
  // This controller takes grav and direction 2 into the hedron unchanged. The play-test's
  // controller converts them, so the same entry ends on the ceiling there.
  w.player->SetCubeShape(kHedron);
  w.player->vsp = 0;
  w.Step();
  // d = (0, -1, 0) with a positive grav pulls down.
  EXPECT_NEAR(w.player->vsp, -kGrav * 0.02f, 1e-4);
  EXPECT_EQ(w.player->gravDirection, 2);
}

TEST(PlayerWave, DiesOnAHazardThroughItsOwnCollider) {
  WorldOptions o;
  o.shape = kWave;
  PlayerWorld w(o);
  // The spike reaches from -0.5 to 0.1, across the height at which a released wave slides along
  // the floor. The hit comes from real physics while the box collider is off, so another collider
  // must report it.
  AddBox("Spike", {10, -0.2f, 0}, {0.3f, 0.6f, 0.3f}, kHazardLayer, "Hazard");
  for (int i = 0; i < 80 && !w.player->dead; ++i) w.Step();
  EXPECT_TRUE(w.player->dead);
  EXPECT_FALSE(w.player->CubeCollider->enabled());
}

// The wave's forced diagonal never carries it into solid ground: held against
// a ceiling or released over the floor it slides along the surface, and a
// one-unit block above it stops it instead of letting it through.
TEST(PlayerWave, SlidesAlongTheFloorAndCeilingInsteadOfPassingThem) {
  struct Case {
    const char* what;
    bool held;
    bool small;
    float grav;
  };
  const Case cases[] = {{"released over the floor", false, false, -kGrav},
                        {"held under the ceiling", true, false, -kGrav},
                        {"small, released over the floor", false, true, -kGrav},
                        {"small, held under the ceiling", true, true, -kGrav},
                        {"upside-down, held towards the floor", true, false, kGrav}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldOptions o;
    o.shape = kWave;
    o.ceiling = true;
    o.ceilingBottom = 3.0f;  // a block one unit thick above the path
    o.scale = c.small ? 0.5f : 1.0f;
    o.grav = c.grav;
    PlayerWorld w(o);
    w.Step(2);
    if (c.held) w.Press();
    float lowest = 1e9f, highest = -1e9f;
    // The forced speed moves the wave 0.208 a step, or 0.416 when small. It crosses the 3.5 units
    // between the surfaces early, and the remaining steps would carry it through the block if
    // nothing stopped it.
    for (int i = 0; i < 150; ++i) {
      w.Step();
      lowest = std::min(lowest, w.height());
      highest = std::max(highest, w.height());
    }
    EXPECT_FALSE(w.player->dead);
    // Half the wave's height, 0.125 at full size. It rests at -0.375 on the floor and at 2.875
    // under the ceiling; the small one has 0.0625 and gets closer to both.
    const float reach = 0.125f * o.scale;
    EXPECT_GE(lowest, -0.5f + reach - 1e-3f) << "never inside the floor";
    EXPECT_LE(highest, 3.0f - reach + 1e-3f) << "never inside the ceiling";
    // Holding leads to the ceiling under normal gravity and to the floor when upside-down, so the
    // two conditions have to agree for the ceiling.
    const bool towardsCeiling = c.held == (c.grav < 0);
    if (towardsCeiling) EXPECT_NEAR(w.height(), 3.0f - reach, 0.05f) << "rests against the ceiling";
    else EXPECT_NEAR(w.height(), -0.5f + reach, 0.05f) << "rests on the floor";
  }
}

// The rocket keeps out of the floor and the ceiling too, held or released.
TEST(PlayerRocket, NeverEntersTheFloorOrTheCeiling) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "released");
    WorldOptions o;
    o.shape = kRocket;
    o.ceiling = true;
    o.ceilingBottom = 3.0f;
    PlayerWorld w(o);
    w.Step(2);
    if (held) w.Press();
    for (int i = 0; i < 200; ++i) {
      w.Step();
      // The centre may move between -0.5 + 0.5 = 0 and 3.0 - 0.5 = 2.5, with 0.01 of slack.
      // Checking at each step catches a brief overlap that the final position would hide.
      ASSERT_GE(w.height(), -0.01f) << "step " << i;
      ASSERT_LE(w.height(), 2.51f) << "step " << i;
    }
    EXPECT_FALSE(w.player->dead);
  }
}
