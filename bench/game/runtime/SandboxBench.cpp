// Headless simulation of "Sandbox" at a fixed step of 0.02 s. The goal is
// 1,000 times real time or faster: the counter "realtime_x" is simulated
// seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/common/GameWords.h"
#include "game/player/PlayerScript.h"
#include "game/scenes/SandboxScene.h"

namespace {

void BM_SandboxHeadless(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  beatpath::RegisterSandboxScene();
  const int steps = static_cast<int>(state.range(0));
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bp::Engine engine;
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    engine.LoadSceneNow(beatpath::scene::kSandbox);
    // A run that never dies plays the whole level once.
    if (auto* player = engine.world().FindObjectOfType<beatpath::PlayerScript>()) player->noDeath = true;
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) engine.RunFixedStepFrame();
    simulated += steps * 0.02;
  }
  state.counters["realtime_x"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
// 1,800 steps: 36 s of game time, the length of the level.
BENCHMARK(BM_SandboxHeadless)->Arg(1800)->Unit(benchmark::kMillisecond);

}  // namespace
