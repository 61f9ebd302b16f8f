/*
 * Plays a recorded input script in a real window and saves screenshots at chosen times on the way.
 * Each pass of the loop runs one frame of fixed length taken from the script's rate, so the game
 * sees the same steps however fast the machine draws. The run state is reset and marked as a
 * recording before the scene loads.
 */
#include "apps/tools/autoplayer/Watch.h"

#include <cstdio>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/player/RecordedRun.h"
#include "game/player/RunResult.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/AllScenes.h"

namespace autoplay {

// Returns 0 only when the run ends as won; a loss, a run cut off by the frame limit and a failed
// start all give 1.
int WatchReplay(const std::string& sceneName, const std::string& replayPath, const std::vector<Snapshot>& snapshots) {
  std::string error;
  auto script = bp::InputScript::Load(replayPath, &error);
  if (!script) {
    std::fprintf(stderr, "beatpath-autoplay: %s\n", error.c_str());
    return 1;
  }
  bp::WindowOptions wo;
  wo.title = "Beatpath - " + sceneName;
  wo.width = 1280;
  wo.height = 720;
  wo.vsync = false;
  std::unique_ptr<bp::Window> window = bp::Window::Open(wo, &error);
  if (!window) {
    std::fprintf(stderr, "beatpath-autoplay: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  bp::Engine engine(bp::EngineConfig{.headless = false});
  beatpath::AddGameSystems(engine, false);
  bp::App::SetHeadless(false);
  engine.AddSystem(std::make_unique<bp::RenderSystem>(*window));
  engine.SetInputScript(&*script);
  beatpath::player::ResetRun();
  beatpath::player::SetPlayingRecording(true);  // a replay runs from its first frame
  if (!engine.LoadSceneNow(sceneName)) return 1;
  const float dt = 1.0f / static_cast<float>(script->framesPerSecond());
  size_t nextShot = 0;
  double endAt = -1;
  // A cap of 18000 frames, for a run that never ends: 300 s of game time at 60 frames a second,
  // but 150 s at 120.
  for (int frame = 0; frame < 60 * 300; ++frame) {
    window->PumpEvents();
    engine.RunFrame(dt);
    const double t = bp::Time::unscaledTime();
    // Takes at most one snapshot a frame and looks only at the next in line, so the list must be
    // sorted by time; an early entry behind a late one waits for it.
    if (nextShot < snapshots.size() && t >= snapshots[nextShot].seconds) {
      if (window->SaveScreenshot(snapshots[nextShot].path))
        std::printf("%s: %.1f s, distance %.1f -> %s\n", sceneName.c_str(), t,
                    beatpath::PathFollower::distanceTravelled, snapshots[nextShot].path.c_str());
      // Moves on even when saving failed, so a bad path is not tried again each frame.
      ++nextShot;
    }
    window->Swap();
    // Watch the win a little longer, then stop.
    if (endAt < 0 && beatpath::RunIsOver()) endAt = t + 1.5;
    // A run over at 40.0 s stops at about 41.5 s, or later if a snapshot is still due.
    if (endAt >= 0 && t >= endAt && nextShot >= snapshots.size()) break;
  }
  std::puts(beatpath::RunResultLine().c_str());
  return beatpath::player::CurrentRunOutcome() == beatpath::player::RunOutcome::Won ? 0 : 1;
}

}  // namespace autoplay
