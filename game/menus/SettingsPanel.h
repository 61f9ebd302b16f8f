// The settings rows, built on a canvas for the "Settings" scene and for the
// settings opened over a paused level: the sound, the offsets and their
// calibration, the window, the UI scale, the bindings of jump and pause and
// the colour scheme and the language, in two columns; "Back"
// (Escape) keeps them and calls `onBack`.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"

namespace beatpath {

class SettingsMenu;

SettingsMenu* BuildSettingsPanel(bp::GameObject* canvas, std::function<void()> onBack);

}  // namespace beatpath
