// The path editor's cost of one anchor drag step: rebuilding the spline from
// the anchors and re-placing a full preview of 5,000 level objects along it.
// The goal is under 8 ms, so that reshaping a path never stalls the preview.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/editor/LevelPathEditor.h"
#include "game/editor/PathWorldViewer.h"
#include "game/levels/LevelEditor.h"
#include "game/scenes/AllScenes.h"

namespace {

using beatpath::LevelEditor;

// A level of `count` objects, one a unit, cycling through the catalogue's
// first twenty kinds at a few heights.
beatpath::Grid LevelOf(int count) {
  beatpath::Grid grid(count, beatpath::kLevelGridColumns);
  for (int i = 0; i < count; ++i) {
    grid.at(i, 0) = i % 20;
    grid.at(i, 1) = 10 + i;
    grid.at(i, 2) = i % 4;
    grid.at(i, 3) = (i % 3) - 1;
    grid.at(i, 4) = (i * 15) % 360;
  }
  return grid;
}

// Anchors winding 100 units apart, far enough for every object.
beatpath::Grid PathOf(int anchors) {
  beatpath::Grid grid(anchors, beatpath::kPathGridColumns);
  for (int i = 0; i < anchors; ++i) {
    grid.at(i, 0) = (i % 2 == 0 ? 1 : -1) * 2000;
    grid.at(i, 1) = (i % 3) * 300;
    grid.at(i, 2) = i * 10000;
    grid.at(i, 3) = (i * 20) % 360;
  }
  return grid;
}

void BM_PathDragWithFullPreview(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  const int objects = static_cast<int>(state.range(0));
  LevelEditor::levelData = LevelOf(objects);
  LevelEditor::pathData = PathOf(60);
  bp::Engine engine;
  engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  engine.AddSystem(std::make_unique<bp::UISystem>());
  beatpath::RegisterAllScenes();
  engine.LoadSceneNow(beatpath::scene::kPathEditor);
  engine.RunFrame(1.0f / 60.0f);
  auto* editor = engine.world().FindObjectOfType<beatpath::LevelPathEditor>();
  auto* viewer = engine.world().FindObjectOfType<beatpath::PathWorldViewer>();
  viewer->dropdown->SetValue(beatpath::PathWorldViewer::kFull);  // creates the objects once
  if (static_cast<int>(viewer->items.size()) != objects) state.SkipWithError("the preview did not fill");
  bp::Transform* dragged = editor->anchorObjects[30]->transform();
  const bp::Vector3 home = dragged->position();
  int step = 0;
  for (auto _ : state) {
    // One drag step: the anchor moves, then the spline and preview follow.
    dragged->SetPosition(home + bp::Vector3{static_cast<float>(step % 7), 0, static_cast<float>(step % 5)});
    editor->UpdatePath();
    ++step;
  }
  LevelEditor::ResetMyData();
}
BENCHMARK(BM_PathDragWithFullPreview)->Arg(1)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
