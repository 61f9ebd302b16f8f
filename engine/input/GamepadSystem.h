// Game controllers for the engine loop: opens every controller SDL's game
// controller layer knows (plugged in before the start or at any time later),
// closes the ones pulled out, and feeds their buttons to bp::Input as
// PadDown/PadUp events, with PadAdded/PadRemoved for the plugging.
//
// It reads the controllers' state once a frame itself instead of waiting for
// SDL's events, so it works the same with a window, headless, and with a
// virtual controller in a test; the events it queues count from the next
// frame, like every other input.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

struct _SDL_GameController;

namespace bp {

class GamepadSystem : public EngineSystem {
 public:
  GamepadSystem();
  ~GamepadSystem() override;
  GamepadSystem(const GamepadSystem&) = delete;
  GamepadSystem& operator=(const GamepadSystem&) = delete;

  // False when SDL's controller layer could not start (logged once).
  bool available() const { return available_; }
  int connectedCount() const { return static_cast<int>(pads_.size()); }

  void OnFrameEnd() override { Poll(); }
  // Opens and closes controllers and queues their changes; the loop calls it
  // at every frame's end.
  void Poll();

 private:
  static constexpr size_t kButtons = static_cast<size_t>(PadButton::Count);
  struct Pad {
    _SDL_GameController* controller = nullptr;
    int32_t instance = -1;
    std::array<bool, kButtons> held{};
  };

  void OpenNewControllers();
  void ReadButtons(Pad& pad);
  void Release(Pad& pad);

  bool available_ = false;
  std::vector<Pad> pads_;
};

}  // namespace bp
