// Every built-in level's winning replay, traced step by step: the camera
// keeps the avatar inside the middle 80 % of the screen's height, on screen,
// with nothing of the level between them, in nearly every moving step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "game/common/GameWords.h"
#include "game/menus/LevelProgressHud.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/scenes/FlightTrace.h"
#include "tests/apps/replays/ReplayRun.h"

namespace beatpath {
namespace {

// Judges flight samples from two sides. In process, TraceReplay plays a level to its win and hands
// back one sample per fixed step, which the parameterized test counts into a share of well-framed
// steps. From outside, the built game runs as a separate command and the trace file it leaves is
// parsed back column by column. The first test looks at the picture over a whole run, the second
// at the file's layout and value ranges over ten seconds of one level.
class CameraFraming : public ::testing::TestWithParam<const char *> {};

TEST_P(CameraFraming, KeepsTheAvatarInTheMiddleOfThePictureAndUnhidden) {
  const std::vector<FlightSample> samples = TraceReplay(GetParam());
  int moving = 0, framed = 0, outside = 0, blocked = 0;
  for (const FlightSample &s : samples) {
    if (!s.moving || s.dead)
      continue;
    ++moving;
    framed += s.Framed(0.8f);
    // Rebuilt from the screen position alone, with the other fields at their defaults, so a step
    // counts here for its place on the screen and not for being hidden. One step can add to both
    // outside and blocked.
    outside +=
        !FlightSample{.screenX = s.screenX, .screenY = s.screenY}.Framed(0.8f);
    blocked += s.blocked;
  }
  // Ends the test on a trace too short to judge, and so also keeps the division below from a zero
  // divisor.
  ASSERT_GT(moving, 1000) << GetParam();
  const double share = static_cast<double>(framed) / moving;
  RecordProperty("framed", std::to_string(share));
  std::printf("%s: %.2f %% of %d moving steps framed and in sight\n",
              GetParam(), share * 100.0, moving);
  // One moving step in a hundred may miss: of 5000, at least 4950 must be framed.
  EXPECT_GE(share, 0.99) << GetParam() << ": " << outside << " of " << moving
                         << " steps outside the band, " << blocked << " hidden";
}

// The game's own --trace option writes the same samples, one line a step.
TEST(FlightTraceFile, HoldsOneCheckedLinePerFixedStep) {
  const std::string path = ::testing::TempDir() + "/flight.trace";
  const std::string command =
      std::string("\"") + BEATPATH_GAME +
      "\" --headless --scene \"Delightful Dance\" --replay \"" +
      BEATPATH_REPLAYS_DIR +
      "/Delightful Dance.replay\" --seconds 10 --trace \"" + path +
      "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // std::system returns once the game has exited, so the trace is complete when it is opened.
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, FlightTraceSystem::kHeader);
  long long lastStep = 0;
  // Below any real start, so a first line at distance 0 passes the check that distance never
  // falls.
  float lastDistance = -1;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long step;
    double time;
    float distance, height, x, y;
    int shape, gravity, dead, blocked;
    ASSERT_TRUE(fields >> step >> time >> distance >> shape >> gravity >>
                height >> dead >> x >> y >> blocked)
        << line;
    // Extraction skips any whitespace, so this only proves there is no eleventh field; the tab
    // count below proves the separators.
    std::string rest;
    EXPECT_FALSE(fields >> rest) << "ten columns: " << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 9)
        << "tab-separated: " << line;
    // The first line may carry any step number; from then on the steps must follow without gaps.
    if (lines > 0) {
      EXPECT_EQ(step, lastStep + 1) << line;
    }
    EXPECT_GE(distance, lastDistance) << line;
    EXPECT_TRUE(shape >= 0 && shape <= 4) << line;
    EXPECT_TRUE(gravity == -1 || gravity == 1) << line;
    EXPECT_TRUE(dead == 0 || dead == 1) << line;
    EXPECT_TRUE(blocked == 0 || blocked == 1) << line;
    EXPECT_TRUE(x > 0 && x < 1 && y > 0 && y < 1)
        << "the avatar is on screen: " << line;
    lastStep = step;
    lastDistance = distance;
    ++lines;
  }
  // At 0.02 s a step, ten seconds give about 500 lines, which leaves some room.
  EXPECT_GT(lines, 400) << "ten seconds of fixed steps";
  EXPECT_GT(lastDistance, 50.0f) << "the replay ran";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CameraFraming, kEveryBuiltinLevel,
                         LevelTestName);

} // namespace
} // namespace beatpath
