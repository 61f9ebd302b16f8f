#include "engine/render/WindowedRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/FrameStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace bp {

int RunWindowed(Engine& engine, const WindowedRunOptions& options) {
  std::string error;
  WindowOptions wo;
  wo.title = options.title;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync;
  wo.fullScreen = options.fullScreen;
  std::unique_ptr<Window> window = Window::Open(wo, &error);
  if (!window) {
    Log::Write("Cannot open a window: " + error);
    return 1;
  }
  App::SetHeadless(false);
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  if (!render) render = &engine.AddSystem(std::make_unique<RenderSystem>(*window));
  else render->AttachWindow(*window);

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double elapsed = 0;
  int result = 0;
  bool shot = false;
  while (!App::quitRequested()) {
    window->PumpEvents();
    if (App::quitRequested()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / frequency;
    last = now;
    float frameTime = options.fixedFrameTime ? *options.fixedFrameTime
                                             : static_cast<float>(std::min<double>(dt, options.maxFrameTime));
    engine.RunFrame(frameTime);
    elapsed += frameTime;
    if (options.seconds > 0 && elapsed >= options.seconds) {
      if (options.screenshotPath) {
        shot = window->SaveScreenshot(*options.screenshotPath);
        if (shot) Log::Write("Screenshot saved to " + options.screenshotPath->string());
        else result = 1;
      }
      break;
    }
    // The GPU's share is the wait for the frame to be presented. A window
    // that presents late did so inside this frame's drawing, for the last one.
    if (window->presentsLate()) {
      FrameStats::Get().MoveRenderToGpu(render->presentSecondsLastFrame(), render->drawCallsLastFrame());
    } else {
      FrameStats::Get().AddGpu(window->PresentDrawnFrame(), render->drawCallsLastFrame());
    }
  }
  if (options.screenshotPath && !shot && result == 0) {
    // Quit before the time was up: draw the frame again (the back buffer is
    // undefined after a swap) and still leave a picture.
    render->DrawFrame(engine.interpolationAlpha());
    if (!window->SaveScreenshot(*options.screenshotPath)) result = 1;
  }
  render->DetachWindow();
  window.reset();
  return result;
}

}  // namespace bp
