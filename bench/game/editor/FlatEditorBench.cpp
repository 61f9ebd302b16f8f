// The flat editor with 5,000 placed objects. Goals: one editor frame (the
// camera panning, so the window's columns enter and leave) under 1 ms of
// CPU; the level grid of 5,000 rows into buckets under 10 ms, with and
// without making the live objects.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/common/GameWords.h"
#include "game/editor/FlatEditor.h"
#include "game/levels/LevelEditor.h"
#include "game/scenes/AllScenes.h"

namespace {

using namespace beatpath;

constexpr int kRows = 5000;

// 5,000 objects over the whole grid, every layer, sorted as a saved level is.
Grid FiveThousandRows() {
  Grid grid(kRows, kLevelGridColumns);
  const int kinds = static_cast<int>(EditorCatalogueEntries().size());
  for (int r = 0; r < kRows; ++r) {
    const int x = r * 2000 / kRows;
    grid.at(r, 0) = (r * 7) % kinds;
    grid.at(r, 1) = x;
    grid.at(r, 2) = (r % 12) - 2;
    grid.at(r, 3) = (r % 9) - 4;
    grid.at(r, 4) = (r * 45) % 360;
  }
  return grid;
}

struct EditorWithObjects {
  EditorWithObjects() {
    bp::Log::SetQuiet(true);
    AddGameSystems(engine, true);
    RegisterAllScenes();
    LevelEditor::ResetMyData();
    LevelEditor::levelData = FiveThousandRows();
    engine.LoadSceneNow(scene::kFlatEditor);
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60.0f);  // objects grown in
    editor = engine.world().FindObjectOfType<FlatEditor>();
  }
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  FlatEditor* editor = nullptr;
};

void BM_EditorFrameWith5000Objects(benchmark::State& state) {
  EditorWithObjects e;
  // Pan right with the fast keys, so columns keep entering and leaving.
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::LeftShift));
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::D));
  int frames = 0;
  for (auto _ : state) {
    e.engine.RunFrame(1.0f / 60.0f);
    if (++frames % 600 == 0) {  // back to the start before the end of the grid
      state.PauseTiming();
      e.editor->cam->transform()->SetPosition({20, 5, -10});
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = e.editor->GetTotalItems();
}
BENCHMARK(BM_EditorFrameWith5000Objects)->Unit(benchmark::kMicrosecond);

void BM_EditorDataToFlatData5000Rows(benchmark::State& state) {
  const Grid grid = FiveThousandRows();
  const int kinds = static_cast<int>(EditorCatalogueEntries().size());
  for (auto _ : state) benchmark::DoNotOptimize(LevelEditor::EditorDataToFlatData(grid, kinds));
}
BENCHMARK(BM_EditorDataToFlatData5000Rows)->Unit(benchmark::kMillisecond);

// The conversion with its 5,000 live objects, as the editor opens a level.
void BM_EditorOpens5000Rows(benchmark::State& state) {
  EditorWithObjects e;
  const Grid grid = FiveThousandRows();
  for (auto _ : state) {
    e.editor->LoadGrid(grid);
    state.PauseTiming();
    e.engine.RunFrame(1.0f / 60.0f);  // the replaced objects go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorOpens5000Rows)->Unit(benchmark::kMillisecond);

void BM_FlatDataToEditorData5000Rows(benchmark::State& state) {
  const FlatGrid buckets =
      LevelEditor::EditorDataToFlatData(FiveThousandRows(), static_cast<int>(EditorCatalogueEntries().size()));
  for (auto _ : state) benchmark::DoNotOptimize(LevelEditor::FlatDataToEditorData(buckets, buckets.TotalItems()));
}
BENCHMARK(BM_FlatDataToEditorData5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
