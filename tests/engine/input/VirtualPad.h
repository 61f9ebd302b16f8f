// A game controller made by SDL's virtual joystick driver, plugged in for
// the life of the object: tests press its buttons and push its stick as a
// player would, and the GamepadSystem reads it like any real controller.
#pragma once

#include <SDL.h>

#include <string>

namespace bp::test {

class VirtualPad {
 public:
  VirtualPad() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ >= 0) {
      instance_ = SDL_JoystickGetDeviceInstanceID(deviceIndex_);
      joystick_ = SDL_JoystickOpen(deviceIndex_);
    }
    if (!joystick_) error_ = SDL_GetError();
  }
  ~VirtualPad() { Unplug(); SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool ok() const { return joystick_ != nullptr; }
  const std::string& error() const { return error_; }

  void Set(SDL_GameControllerButton button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int16_t value) {
    if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
  }

 private:
  int deviceIndex_ = -1;
  SDL_JoystickID instance_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  std::string error_;
};

}  // namespace bp::test
