// The UI's cost per frame on a busy screen: the main menu's sliding strip of
// pages, each with a panel, a title and a grid of labelled buttons. Goal: a
// whole frame of UI (layout, pointer, draw lists) well under a millisecond
// for a few hundred widgets, so a phone keeps its 60 frames per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

using namespace bp;

namespace {

// pages x (panel + title + 12 buttons with labels) widgets.
struct MenuScene {
  explicit MenuScene(int pages) {
    Screen::SetSize(1920, 1080);
    ui = &engine.AddSystem(std::make_unique<UISystem>());
    World& world = engine.world();
    GameObject* root = world.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* strip = world.CreateGameObject("Panner", root->transform());
    strip->AddComponent<RectTransform>()->Stretch();
    for (int p = 0; p < pages; ++p) {
      GameObject* page = world.CreateGameObject("Page", strip->transform());
      auto* rt = page->AddComponent<RectTransform>();
      rt->Stretch();
      rt->anchoredPosition.x = 3000.0f * static_cast<float>(p - pages / 2);
      auto* panel = page->AddComponent<Image>();
      panel->color = {0, 0, 0, 0.6f};
      panel->cornerRadius = 40;
      GameObject* title = world.CreateGameObject("Title", page->transform());
      title->AddComponent<RectTransform>()->Apply(
          {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 160}});
      auto* t = title->AddComponent<Text>();
      t->text = "Page " + std::to_string(p);
      t->fontSize = 96;
      t->bold = true;
      for (int b = 0; b < 12; ++b) {
        GameObject* button = world.CreateGameObject("Level", page->transform());
        button->AddComponent<RectTransform>()->Apply(
            {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0},
             .anchoredPosition = {120.0f + 440.0f * static_cast<float>(b % 4), 120.0f + 240.0f * static_cast<float>(b / 4)},
             .sizeDelta = {400, 200}});
        auto* face = button->AddComponent<Image>();
        face->cornerRadius = 30;
        button->AddComponent<Button>();
        GameObject* label = world.CreateGameObject("Text", button->transform());
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->text = "Electrobrawl " + std::to_string(b + 1);
      }
    }
    engine.RunFrame(1.0f / 60.0f);
  }
  Engine engine;
  UISystem* ui;
};

void BM_UIFrame(benchmark::State& state) {
  MenuScene scene(static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    x = x > 1900 ? 0 : x + 7;
    move.position = {x, 500};
    Input::QueueEvent(move);
    scene.engine.RunFrame(1.0f / 60.0f);
  }
  state.counters["widgets"] = scene.ui->laidOutCount();
}
BENCHMARK(BM_UIFrame)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

// A headless frame of the same screen that nothing points at, reads or
// draws (a replayed level driven by keys alone): the UI lays nothing out,
// so its cost is next to nothing whatever the number of widgets.
void BM_UIFrameNothingNeedsIt(benchmark::State& state) {
  MenuScene scene(static_cast<int>(state.range(0)));
  bool down = false;
  for (auto _ : state) {
    Input::QueueEvent((down = !down) ? InputScript::KeyDown(Key::Space) : InputScript::KeyUp(Key::Space));
    scene.engine.RunFrame(1.0f / 60.0f);
  }
  state.counters["widgets"] = scene.ui->laidOutCount();
}
BENCHMARK(BM_UIFrameNothingNeedsIt)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_UILayoutAndRaycast(benchmark::State& state) {
  MenuScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.ui->Layout();
    benchmark::DoNotOptimize(scene.ui->Raycast({960, 540}));
  }
}
BENCHMARK(BM_UILayoutAndRaycast)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
