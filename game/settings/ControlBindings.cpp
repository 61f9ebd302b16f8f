/*
 * Answers, for the current frame, whether the player's jump or pause controls are in use, by
 * testing the bindings in Settings::Current() against the engine's input state. The bindings are
 * read afresh on each call and nothing is stored here.
 */
#include "game/settings/ControlBindings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/settings/Settings.h"

namespace beatpath {

namespace {
template <typename Test>
bool AnyKey(const std::vector<bp::Key>& keys, Test test) {
  return std::any_of(keys.begin(), keys.end(), test);
}

template <typename Test>
bool AnyButton(const std::vector<std::string>& names, Test test) {
  // Bindings are stored as names, so each is translated at the time of asking; a name the engine
  // does not recognise counts as not pressed.
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    const auto button = bp::PadButtonFromName(name);
    return button && test(*button);
  });
}
}  // namespace

// The mouse button is tested apart from the bindings, so jumping still works when both lists are
// empty.
bool ControlBindings::JumpPressed() {
  const Settings& s = Settings::Current();
  return bp::Input::GetMouseButtonDown(0) || AnyKey(s.jumpKeys, bp::Input::GetKeyDown) ||
         AnyButton(s.jumpButtons, bp::Input::GetPadButtonDown);
}

bool ControlBindings::JumpHeld() {
  const Settings& s = Settings::Current();
  return bp::Input::GetMouseButton(0) || AnyKey(s.jumpKeys, bp::Input::GetKey) ||
         AnyButton(s.jumpButtons, bp::Input::GetPadButton);
}

bool ControlBindings::JumpKeyReleased() {
  const Settings& s = Settings::Current();
  return AnyKey(s.jumpKeys, bp::Input::GetKeyUp) || AnyButton(s.jumpButtons, bp::Input::GetPadButtonUp);
}

bool ControlBindings::PausePressed() {
  // Most frames nothing goes down: no binding needs looking at.
  if (!bp::Input::anyKeyDown()) return false;
  const Settings& s = Settings::Current();
  return AnyKey(s.pauseKeys, bp::Input::GetKeyDown) || AnyButton(s.pauseButtons, bp::Input::GetPadButtonDown);
}

}  // namespace beatpath
