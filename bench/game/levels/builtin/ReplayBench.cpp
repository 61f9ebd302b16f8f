// Replaying built-in levels headless, from the scene load to the win. The
// song and the path are made once per run and shared, so an iteration is
// what a replay costs after the first.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/player/RecordedRun.h"
#include "game/common/GameWords.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/scenes/levels/BuiltinLevelScene.h"

#ifndef BEATPATH_REPLAYS_DIR
#define BEATPATH_REPLAYS_DIR "assets/replays"
#endif

namespace {

using namespace beatpath;

// The level that takes longest to play.
const BuiltinLevelInfo& LongestLevel() {
  const BuiltinLevelInfo* longest = &BuiltinLevels()[0];
  float most = 0;
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    const float seconds = BuiltinLevelSeconds(info, BuiltinTableOfSave(info.saveNumber));
    if (seconds > most) {
      most = seconds;
      longest = &info;
    }
  }
  return *longest;
}

// withUi false: only the physics, to tell the level's own cost from the
// widget system's per-frame scan.
bool Replay(const std::string& scene, bp::InputScript script, bool withUi = true) {
  bp::Engine engine(bp::EngineConfig{.headless = true});
  if (withUi) AddGameSystems(engine, true);
  else engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  engine.SetInputScript(&script);
  player::ResetRun();
  player::PlayingRecordingScope recording;
  if (!engine.LoadSceneNow(scene)) return false;
  const float dt = 1.0f / static_cast<float>(script.framesPerSecond());
  for (int frame = 0; frame < 60 * 300 && !RunIsOver(); ++frame) engine.RunFrame(dt);
  return player::CurrentRunOutcome() == player::RunOutcome::Won;
}

void RunReplay(benchmark::State& state, const std::string& scene, bool withUi = true) {
  bp::Log::SetQuiet(true);
  RegisterBuiltinLevelScenes();
  std::string error;
  auto script = bp::InputScript::Load(std::string(BEATPATH_REPLAYS_DIR) + "/" + scene + ".replay", &error);
  if (!script) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!Replay(scene, *script, withUi)) {  // warms the song and the path
    state.SkipWithError("the replay does not win");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Replay(scene, *script, withUi));
  state.SetLabel(scene);
}

void BM_ReplayLongestLevel(benchmark::State& state) { RunReplay(state, LongestLevel().sceneName); }
BENCHMARK(BM_ReplayLongestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayLongestLevelPhysicsOnly(benchmark::State& state) { RunReplay(state, LongestLevel().sceneName, false); }
BENCHMARK(BM_ReplayLongestLevelPhysicsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayShortestLevel(benchmark::State& state) { RunReplay(state, scene::kDelightfulDance); }
BENCHMARK(BM_ReplayShortestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
