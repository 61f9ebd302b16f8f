// The level's clock stays on the song through stalled frames: a recorded
// run, its input given by time, with stalls of 0.2 s and 1 s injected, still
// wins, and afterwards the song's heard position and the level's time agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/RunResult.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/settings/Settings.h"

namespace beatpath {
namespace {

// The replay's "frame N" entries as "time T" (frame N starts at (N-1)/fps),
// so the input follows the clock rather than the frame count; `shift` moves
// every entry (a player who sees the level early presses early).
std::string ByTime(const std::string& path, double shift) {
  std::ifstream in(path);
  std::string line, out;
  int fps = 60;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "fps") {
      words >> fps;
      out += line + "\n";
    } else if (word == "frame") {
      long frame = 0;
      std::string rest;
      words >> frame;
      std::getline(words, rest);
      std::ostringstream t;
      t.precision(9);
      t << "time " << std::max(0.0, static_cast<double>(frame - 1) / fps + shift) << rest << "\n";
      out += t.str();
    } else {
      out += line + "\n";
    }
  }
  return out;
}

struct StalledRun {
  double worstDriftAfterSettling = 0;  // seconds
  player::RunOutcome outcome = player::RunOutcome::Running;
  float distance = 0;
};

// Plays "Delightful Dance" at 60 frames a second with the given stalls (frame
// number -> seconds that frame lasts). The level's time is measured by the
// test itself from the frame the song starts: game time run since then, with
// the part of a fixed step not yet run.
StalledRun PlayWithStalls(const std::map<int, float>& stalls, int audioOffsetMs = 0, int visualOffsetMs = 0) {
  Settings::Current() = Settings{};
  Settings::Current().audioOffsetMs = audioOffsetMs;
  Settings::Current().visualOffsetMs = visualOffsetMs;
  // The song should be played this far ahead of the level: what is heard
  // late by the audio offset, less what is seen late by the visual offset.
  const double lead = (audioOffsetMs - visualOffsetMs) / 1000.0;
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  RegisterBuiltinLevelScenes();
  AddGameSystems(engine, true);
  player::ResetRun();
  EXPECT_TRUE(engine.LoadSceneNow("Delightful Dance"));
  std::string error;
  auto script = bp::InputScript::Parse(ByTime(std::string(BEATPATH_REPLAYS_DIR) + "/Delightful Dance.replay", std::min(lead, 0.0)), &error);
  EXPECT_TRUE(script) << error;
  if (!script) return {};
  engine.SetInputScript(&*script);
  auto* music = bp::World::Current().FindObjectOfType<MusicScript>();
  EXPECT_NE(music, nullptr);
  if (!music) return {};
  auto* song = music->GetComponent<bp::AudioSource>();

  StalledRun run;
  bool started = false;
  double songStart = song->time(), levelStart = 0;
  int settleUntil = 0;
  for (int frame = 1; frame < 60 * 200 && !RunIsOver(); ++frame) {
    auto stall = stalls.find(frame);
    const float dt = stall == stalls.end() ? 1.0f / 60.0f : stall->second;
    if (stall != stalls.end()) settleUntil = frame + 30;  // half a second to catch up
    engine.RunFrame(dt);
    if (!song->isPlaying()) {
      songStart = song->time();  // where the song starts from
      continue;
    }
    if (!started) {
      // The level's time at the song's start, before the clock takes up
      // the offsets.
      started = true;
      levelStart = engine.gameTimeIncludingPartialStep();
      continue;
    }
    const double heard = song->time() - songStart - lead;
    const double drift = heard - (engine.gameTimeIncludingPartialStep() - levelStart);
    if (frame > settleUntil) run.worstDriftAfterSettling = std::max(run.worstDriftAfterSettling, std::fabs(drift));
  }
  run.outcome = player::CurrentRunOutcome();
  run.distance = PathFollower::distanceTravelled;
  Settings::Current() = Settings{};
  return run;
}

TEST(SongClock, StallsLeaveTheSongAndTheLevelInStep) {
  struct Case {
    const char* name;
    std::map<int, float> stalls;
    int audioOffsetMs;
    int visualOffsetMs;
    // The recorded presses, moved as early as the level is shown, are not
    // the recorded run step for step, so that run need not win; its clock
    // is still measured.
    bool wins = true;
  };
  // The stalls fall inside long holds and releases of the recorded run, so the
  // input does not change while the level catches up.
  const Case cases[] = {
      {"no stall", {}, 0, 0},
      {"a stall of 0.2 s", {{1200, 0.2f}}, 0, 0},
      {"a stall of 1 s", {{1200, 1.0f}}, 0, 0},
      {"both, and the audio offset", {{1200, 0.2f}, {3900, 1.0f}}, 80, 0},
      {"audio and visual offsets", {}, 80, 30},
      {"a visual offset alone", {{1200, 0.2f}}, 0, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StalledRun run = PlayWithStalls(c.stalls, c.audioOffsetMs, c.visualOffsetMs);
    if (c.wins) {
      EXPECT_EQ(run.outcome, player::RunOutcome::Won);
      EXPECT_NEAR(run.distance, 931.0f, 2.0f);
    } else {
      EXPECT_GT(run.distance, 100.0f);  // long enough to measure
    }
    EXPECT_LT(run.worstDriftAfterSettling, 0.020);
  }
}

}  // namespace
}  // namespace beatpath
