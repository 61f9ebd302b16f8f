#include "game/settings/ControlBindings.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "game/settings/Settings.h"

namespace beatpath {

namespace {
template <typename Test>
bool AnyKey(const std::vector<bp::Key>& keys, Test test) {
  return std::any_of(keys.begin(), keys.end(), test);
}
}  // namespace

bool ControlBindings::JumpPressed() {
  return bp::Input::GetMouseButtonDown(0) || AnyKey(Settings::Current().jumpKeys, bp::Input::GetKeyDown);
}

bool ControlBindings::JumpHeld() {
  return bp::Input::GetMouseButton(0) || AnyKey(Settings::Current().jumpKeys, bp::Input::GetKey);
}

bool ControlBindings::JumpKeyReleased() { return AnyKey(Settings::Current().jumpKeys, bp::Input::GetKeyUp); }

bool ControlBindings::PausePressed() { return AnyKey(Settings::Current().pauseKeys, bp::Input::GetKeyDown); }

}  // namespace beatpath
