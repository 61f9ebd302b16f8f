// Plays a built-in level's recorded replay in the headless game, step by
// step, for the tests that look at how its winning run goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "game/common/GameWords.h"
#include "game/menus/LevelProgressHud.h"
#include "game/player/RecordedRun.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/scenes/FlightTrace.h"

namespace beatpath {

// The ten built-in levels, for tests that run one case per level.
inline const auto kEveryBuiltinLevel = ::testing::Values(
    scene::kDelightfulDance, scene::kOverworld, scene::kBlipStream,
    scene::kAircraft, scene::kElectrobrawl, scene::kShadowSiege,
    scene::kSusConfusion, scene::kAmpItUp, scene::kMoonRaiders,
    scene::kCosmicGrowl);

// A level's scene name as a test name: its words run together.
inline std::string
LevelTestName(const ::testing::TestParamInfo<const char *> &info) {
  std::string name;
  for (const char *c = info.param; *c; ++c)
    if (*c != ' ')
      name += *c;
  return name;
}

// Runs `scene` with its replay, frame by frame, until the run is over or
// `untilFrame` says to stop (it may also take the input over); calls
// `onSample` with every fixed step's flight sample.
inline void
PlayReplay(const std::string &scene,
           const std::function<void(const FlightSample &)> &onSample,
           const std::function<bool(bp::Engine &)> &untilFrame = {}) {
  std::string error;
  auto script = bp::InputScript::Load(
      std::string(BEATPATH_REPLAYS_DIR) + "/" + scene + ".replay", &error);
  ASSERT_TRUE(script) << error;
  // Run by hand, outside CTest, the runs still keep off the player's own
  // progress.
  ::setenv("BEATPATH_DATA_DIR", ::testing::TempDir().c_str(), 0);
  RegisterBuiltinLevelScenes();
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  AddGameSystems(engine, true);
  engine.AddSystem(std::make_unique<FlightTraceSystem>(onSample));
  player::ResetRun();
  LevelProgressHud::EndSession();
  player::PlayingRecordingScope
      recording; // the replay starts the run with its first frame
  ASSERT_TRUE(engine.LoadSceneNow(scene));
  engine.SetInputScript(&*script);
  const int fps = script->framesPerSecond();
  for (int frame = 1; frame <= fps * 200 && !RunIsOver(); ++frame) {
    engine.RunFrame(1.0f / static_cast<float>(fps));
    if (untilFrame && untilFrame(engine))
      break;
  }
}

// Every fixed step of the replay's run; the run must be won.
inline std::vector<FlightSample> TraceReplay(const std::string &scene) {
  std::vector<FlightSample> samples;
  PlayReplay(scene, [&](const FlightSample &s) { samples.push_back(s); });
  EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Won) << scene;
  return samples;
}

} // namespace beatpath
