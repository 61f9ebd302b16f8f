// Runs the engine in a window: the real frame time from the clock (capped),
// the render system added when it is missing, an optional screenshot.
//   beatpath --scene NAME --screenshot FILE.png --seconds S
// runs S seconds and saves the last frame as a PNG (works under Xvfb).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace bp {

struct WindowedRunOptions {
  std::string title = "Beatpath";
  int width = 1280;
  int height = 720;
  std::optional<std::filesystem::path> screenshotPath;  // nullopt: no screenshot
  double seconds = 0;                                   // 0: until the player quits
  bool vsync = true;
  bool fullScreen = false;
  float maxFrameTime = 0.1f;  // a longer real frame counts as this long
  // When set, every frame counts as exactly this long whatever the clock says,
  // so scripted input (a replay) plays the same run it plays headless.
  std::optional<float> fixedFrameTime;
};

// 0 on a clean run; 1 when the window cannot open or the screenshot cannot be written.
int RunWindowed(Engine& engine, const WindowedRunOptions& options);

}  // namespace bp
