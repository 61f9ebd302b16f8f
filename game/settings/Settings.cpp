/*
 * Holds the settings in use by the running game, brings values into range and passes the volumes
 * to the mixer.
 */
#include "game/settings/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace beatpath {

namespace {
// std::clamp would let a NaN through, so NaN and infinities become full volume.
float Volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

Settings& Settings::Current() {
  static Settings current;
  return current;
}

// Clamps a copy first, so an out-of-range volume never reaches the mixer and the stored settings
// stay unchanged.
void Settings::ApplyVolumes() const {
  const Settings s = Clamped();
  bp::AudioMixer::Global().SetGroupVolume(bp::AudioGroup::Music, s.musicVolume);
  bp::AudioMixer::Global().SetGroupVolume(bp::AudioGroup::Effects, s.effectsVolume);
}

// Key and button bindings, switches and language are copied as they are.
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
