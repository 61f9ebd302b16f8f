// The same script played by the game as scripted input and as a replay: as
// input it is a player's presses, so the level waits for the first press to
// be let go; as a replay it is a recording of a run from its start, so the
// run starts with its first frame, as it did when it was recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The first fixed step of a traced run at which the avatar has moved along
// the path, or -1.
long long FirstMovingStep(const std::string& option, const std::string& script) {
  const std::string trace = ::testing::TempDir() + "/run-start-" + option + ".trace";
  const std::string command = std::string("\"") + BEATPATH_GAME + "\" --headless --scene Overworld --" + option +
                              " \"" + script + "\" --seconds 3 --trace \"" + trace + "\" > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(trace);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long step;
    double time;
    float distance;
    if (!(fields >> step >> time >> distance)) break;
    if (distance > 0) return step;
  }
  return -1;
}

TEST(RunStart, ScriptedInputWaitsForTheFirstPressAndAReplayStartsAtOnce) {
  ::setenv("BEATPATH_DATA_DIR", ::testing::TempDir().c_str(), 0);
  const std::string script = ::testing::TempDir() + "/run-start.input";
  // Let go at frame 96 of 60 a second: 1.6 s, 80 fixed steps of 0.02 s.
  std::ofstream(script) << "fps 60\nframe 90 down Space\nframe 96 up Space\n";
  const long long asInput = FirstMovingStep("input", script);
  EXPECT_GE(asInput, 79);
  EXPECT_LE(asInput, 82);
  const long long asReplay = FirstMovingStep("replay", script);
  EXPECT_GE(asReplay, 1);
  EXPECT_LE(asReplay, 2);
}

}  // namespace
