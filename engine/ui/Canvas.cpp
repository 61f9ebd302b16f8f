/*
 * Keeps one shared list of the enabled canvases and works out how many screen pixels a canvas unit
 * covers.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bp {

namespace {
float gUserScale = 1.0f;

std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

// This is the live list, so enabling or disabling a canvas while looping over it changes the
// vector underneath.
const std::vector<Canvas*>& Canvas::Enabled() { return EnabledCanvases(); }

void Canvas::SetUserScale(float scale) {
  if (std::isfinite(scale)) gUserScale = std::clamp(scale, 1.0f, 4.0f);
}

float Canvas::userScale() { return gUserScale; }

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  // Reference 1920x1080 on a 3840x1080 screen: the logs are 1 and 0, so a match of 0.5 gives
  // 2^0.5, about 1.41.
  const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace bp
