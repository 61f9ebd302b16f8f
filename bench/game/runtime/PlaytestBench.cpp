// The play-test of a large player-made level: 5,000 objects along the
// editor's 2,000 columns on a winding path, with a camera flight.
//   BM_PlaytestHeadless: the goal is 1,000 times real time or faster
//     ("realtime_x" is simulated seconds per wall-clock second).
//   BM_PlaytestLoad: loading "Playtester" with that level, goal under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/player/RecordedRun.h"
#include "game/common/GameWords.h"
#include "game/levels/LevelEditor.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/PlayerMadeLevelScene.h"

namespace {

using beatpath::Grid;
using beatpath::LevelEditor;

// Blocks, spikes, orbs, pads, portals, decorations and colour changers in
// the editor catalogue, spread over columns 0 .. 1999 at every height.
void PrepareLargeLevel() {
  constexpr int kObjects = 5000;
  using beatpath::EditorItem;
  const EditorItem kinds[] = {EditorItem::Block,      EditorItem::Spike,       EditorItem::Slab,
                              EditorItem::SmallSpike, EditorItem::JumpOrb,     EditorItem::JumpPad,
                              EditorItem::GravityPad, EditorItem::SmallPortal, EditorItem::NormalSizePortal,
                              EditorItem::Pulser,     EditorItem::DecoSawblade, EditorItem::LongBlock,
                              EditorItem::ColorChanger, EditorItem::Block,    EditorItem::Spike,
                              EditorItem::TallWall};
  Grid level(kObjects, beatpath::kLevelGridColumns);
  for (int i = 0; i < kObjects; ++i) {
    level.at(i, 0) = +kinds[i % 16];
    level.at(i, 1) = i * 2000 / kObjects;
    level.at(i, 2) = 3 + (i * 7) % 20;  // above the avatar's run, so a never-dying run reaches the end
    level.at(i, 3) = (i % 9) - 4;
    level.at(i, 4) = (i * 5) % 360;
  }
  LevelEditor::ResetMyData();
  LevelEditor::levelData = level;
  Grid path(8, beatpath::kPathGridColumns);
  for (int r = 0; r < 8; ++r) {
    path.at(r, 0) = r * 30000;
    path.at(r, 1) = (r % 3) * 500;
    path.at(r, 2) = (r % 2) * 8000;
    path.at(r, 3) = (r * 10) % 40;
  }
  LevelEditor::pathData = path;
  Grid camera(20, beatpath::kCameraGridColumns);
  for (int r = 0; r < 20; ++r) {
    camera.at(r, 0) = (r % 4) * 50;
    camera.at(r, 1) = (r % 5) * 100 - 200;
    camera.at(r, 2) = 0;
    camera.at(r, 3) = r * 100;
  }
  LevelEditor::cameraData = camera;
  LevelEditor::playtestStart = {};
}

void BM_PlaytestHeadless(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  beatpath::RegisterAllScenes();
  PrepareLargeLevel();
  const int steps = static_cast<int>(state.range(0));
  // The run starts with the first step, as a replay's does.
  beatpath::player::PlayingRecordingScope recording;
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bp::Engine engine;
    beatpath::AddGameSystems(engine, true);
    engine.LoadSceneNow(beatpath::scene::kPlaytester);
    if (auto* player = engine.world().FindObjectOfType<beatpath::PlayerScriptEditor>()) player->noDeath = true;
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) engine.RunFixedStepFrame();
    simulated += steps * 0.02;
  }
  state.counters["realtime_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
// 9,000 steps: 180 s of game time, past the level's last column.
BENCHMARK(BM_PlaytestHeadless)->Arg(9000)->Unit(benchmark::kMillisecond);

void BM_PlaytestLoad(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  beatpath::RegisterAllScenes();
  PrepareLargeLevel();
  {
    // Songs are rendered once per run; the first load pays for them.
    bp::Engine warm;
    beatpath::AddGameSystems(warm, true);
    warm.LoadSceneNow(beatpath::scene::kPlaytester);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<bp::Engine>();
    beatpath::AddGameSystems(*engine, true);
    state.ResumeTiming();
    engine->LoadSceneNow(beatpath::scene::kPlaytester);
    engine->RunFixedStepFrame();  // the scene's first frame: every Start
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlaytestLoad)->Unit(benchmark::kMillisecond);

}  // namespace
