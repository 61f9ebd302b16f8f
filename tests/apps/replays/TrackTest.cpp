// Every built-in level's winning replay keeps the avatar on the track: never
// below the floor, never above the corridors. And every rocket and wave
// corridor is sealed: holding the control down from its portal on ends in a
// death before the corridor's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/common/GameWords.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/player/RunResult.h"
#include "game/player/TrackBounds.h"
#include "game/runtime/PathFollower.h"
#include "tests/apps/replays/ReplayRun.h"

namespace beatpath {
namespace {

class Track : public ::testing::TestWithParam<const char *> {};

TEST_P(Track, TheWinningRunNeverLeavesTheTrack) {
  const std::vector<FlightSample> samples = TraceReplay(GetParam());
  int moving = 0, outside = 0;
  float lowest = 1e9f, highest = -1e9f;
  for (const FlightSample &s : samples) {
    if (!s.moving || s.dead)
      continue;
    ++moving;
    lowest = std::min(lowest, s.height);
    highest = std::max(highest, s.height);
    if (!TrackBounds::Within(s.height)) {
      if (outside++ < 3)
        ADD_FAILURE() << GetParam() << ": off the track at step " << s.step
                      << ", distance " << s.distance << ", height " << s.height
                      << ", shape " << s.shape;
    }
  }
  ASSERT_GT(moving, 1000) << GetParam();
  std::printf("%s: heights %.2f .. %.2f over %d steps\n", GetParam(), lowest,
              highest, moving);
  EXPECT_EQ(outside, 0) << GetParam();
}

struct Corridor {
  int32_t portal,
      end; // the rocket or wave portal, and the cube portal after it
};

std::vector<Corridor> FlyingCorridors(const char *scene) {
  std::vector<Corridor> corridors;
  const BuiltinLevelInfo *info = FindBuiltinLevel(scene);
  if (!info)
    return corridors;
  const Grid g = BuiltinTableOfSave(info->saveNumber);
  for (int r = 0; r < g.rows; ++r) {
    const int32_t index = g.at(r, 0);
    if (index != kRocketPortal && index != kWavePortal)
      continue;
    Corridor c{g.at(r, 1), 0};
    for (int k = r + 1; k < g.rows && !c.end; ++k)
      if (g.at(k, 0) == kCubePortal && g.at(k, 1) > c.portal)
        c.end = g.at(k, 1);
    corridors.push_back(c);
  }
  return corridors;
}

TEST_P(Track, HoldingThroughAFlyingCorridorDies) {
  const std::vector<Corridor> corridors = FlyingCorridors(GetParam());
  for (const Corridor &c : corridors) {
    SCOPED_TRACE(std::string(GetParam()) + ", corridor from " +
                 std::to_string(c.portal));
    ASSERT_GT(c.end, c.portal) << "a corridor ends in a cube portal";
    bool holding = false;
    float diedAt = -1;
    // The replay brings the avatar through the portal; from there on the
    // control stays down.
    PlayReplay(
        GetParam(), [](const FlightSample &) {},
        [&](bp::Engine &engine) {
          const float d = PathFollower::distanceTravelled;
          if (!holding && d >= static_cast<float>(c.portal) + 1.0f) {
            engine.SetInputScript(nullptr);
            bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Space));
            holding = true;
          }
          if (player::CurrentRunOutcome() == player::RunOutcome::Dead)
            diedAt = d;
          return diedAt >= 0 || d > static_cast<float>(c.end) + 2.0f;
        });
    ASSERT_TRUE(holding) << "the replay reaches the portal alive";
    EXPECT_GE(diedAt, static_cast<float>(c.portal))
        << "held down, the avatar dies in the corridor";
    EXPECT_LT(diedAt, static_cast<float>(c.end))
        << "held down, the avatar dies in the corridor";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Track, kEveryBuiltinLevel, LevelTestName);

} // namespace
} // namespace beatpath
