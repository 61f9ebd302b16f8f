#include "engine/ui/Canvas.h"

#include <vector>

#include <cmath>

namespace bp {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledCanvases(); }

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace bp
