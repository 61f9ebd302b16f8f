// A frame of "Online Levels Hub" while its requests wait on a server that
// takes the connection and never answers (goal: under 20 ms; the requests
// run off the game thread, so a frame should cost what an idle one does).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"
#include "game/levels/LevelEditor.h"
#include "game/online/OnlineLevelsHub.h"
#include "game/online/WebRequest.h"
#include "game/scenes/OnlineScenes.h"
#include "tests/game/online/TestServers.h"

namespace {

// `extraRefreshes` more recent-list requests are left pending beside the
// scene's own list request and one download.
void HubFrameWhileRequestsPend(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  beatpath::testing::RawServer silent("");
  ::setenv("BEATPATH_SERVER", silent.Base().c_str(), 1);
  beatpath::HttpLimits::Current().readTimeout = std::chrono::milliseconds(600000);
  beatpath::HttpLimits::Current().totalTimeout = std::chrono::milliseconds(600000);
  beatpath::LevelEditor::ResetMyData();
  {
    bp::Engine engine;
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    engine.AddSystem(std::make_unique<bp::UISystem>());
    beatpath::RegisterOnlineScenes();
    engine.LoadSceneNow("Online Levels Hub");
    engine.RunFrame(1.0f / 60.0f);
    auto* hub = engine.world().FindObjectOfType<beatpath::OnlineLevelsHub>();
    for (int64_t i = 0; i < state.range(0); ++i) hub->LoadRecentLevels();
    hub->LoadLevel(1);
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
    state.counters["pending"] = beatpath::HttpTransfer::UnderWay();
  }
  beatpath::testing::WaitForTransfersToEnd();
  beatpath::HttpLimits::Current() = beatpath::HttpLimits{};
  ::unsetenv("BEATPATH_SERVER");
  beatpath::LevelEditor::ResetMyData();
}

BENCHMARK(HubFrameWhileRequestsPend)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
