#include "game/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace beatpath {

namespace {
float Volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

Settings& Settings::Current() {
  static Settings current;
  return current;
}

Settings Settings::Clamped() const {
  Settings s = *this;
  s.musicVolume = Volume(musicVolume);
  s.effectsVolume = Volume(effectsVolume);
  s.audioOffsetMs = std::clamp(audioOffsetMs, -kMaxOffsetMs, kMaxOffsetMs);
  s.visualOffsetMs = std::clamp(visualOffsetMs, -kMaxOffsetMs, kMaxOffsetMs);
  s.uiScalePercent = std::clamp(uiScalePercent, kMinUiScalePercent, kMaxUiScalePercent);
  return s;
}

}  // namespace beatpath
