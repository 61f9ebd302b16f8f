// The player's settings: what tunes the game to their hands, ears and screen.
// Every value is kept inside its range by Clamped(), so a hand-edited file
// can never give a silent mixer at -5 or a layout at 900 %.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace beatpath {

struct Settings {
  static constexpr int kMaxOffsetMs = 500;
  static constexpr int kMinUiScalePercent = 100;
  static constexpr int kMaxUiScalePercent = 200;

  float musicVolume = 1.0f;    // 0 .. 1; the pause menu's volume slider shows this one
  float effectsVolume = 1.0f;  // 0 .. 1
  // Milliseconds by which the sound reaches the ears after it is played
  // (device and speaker latency); the level's clock runs that much behind.
  int audioOffsetMs = 0;
  // Milliseconds by which the picture reaches the eyes late (display lag).
  int visualOffsetMs = 0;
  bool fullScreen = false;
  bool vsync = true;
  std::vector<bp::Key> jumpKeys{bp::Key::Space, bp::Key::Up};
  std::vector<bp::Key> pauseKeys{bp::Key::Escape};
  // Game controller buttons by SDL's names ("a", "start", "dpup" ...).
  std::vector<std::string> jumpButtons{"a"};
  std::vector<std::string> pauseButtons{"start"};
  int uiScalePercent = 100;
  bool colourBlindPalette = false;
  // The language the game speaks ("en", "de", "es"); empty follows the system.
  std::string language;

  // The settings the running game uses: the defaults until the program loads
  // the file; the settings screen changes them.
  static Settings& Current();

  // The same settings with every value brought into its range.
  Settings Clamped() const;
  // Gives the mixer's music and effects groups these volumes.
  void ApplyVolumes() const;
  // The UI's scale factor (1 .. 2).
  float uiScale() const { return static_cast<float>(uiScalePercent) / 100.0f; }

  bool operator==(const Settings&) const = default;
};

}  // namespace beatpath
