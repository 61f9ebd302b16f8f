#include "engine/input/GamepadSystem.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/App.h"

namespace bp {

namespace {

// The standard layout's buttons in PadButton order (the stick directions follow).
constexpr SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
static_assert(std::size(kSdlButtons) == static_cast<size_t>(PadButton::StickUp));

// A stick direction counts as pressed past half way and as let go again
// below a quarter, so a stick resting near the line does not flicker.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 8192;

bool StickHeld(bool wasHeld, int value) { return wasHeld ? value > kStickRelease : value > kStickPress; }

std::string Name(SDL_GameController* controller) {
  const char* name = SDL_GameControllerName(controller);
  return name ? name : "unnamed";
}

void Queue(InputEvent::Type type, PadButton button = PadButton::A) {
  InputEvent e;
  e.type = type;
  e.padButton = button;
  Input::QueueEvent(e);
}

}  // namespace

GamepadSystem::GamepadSystem() {
  // SDL's default stands: presses made while another window has the focus
  // do not reach the game (a game without a window, as in tests, gets all).
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Write(std::string("Game controllers are unavailable: ") + SDL_GetError());
    return;
  }
  // The state is read each frame; SDL's queue of controller events is not needed.
  SDL_GameControllerEventState(SDL_IGNORE);
  SDL_JoystickEventState(SDL_IGNORE);
  available_ = true;
}

GamepadSystem::~GamepadSystem() {
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadSystem::Poll() {
  if (!available_) return;
  SDL_GameControllerUpdate();
  for (auto it = pads_.begin(); it != pads_.end();) {
    if (SDL_GameControllerGetAttached(it->controller)) {
      ReadButtons(*it);
      ++it;
      continue;
    }
    Log::Write(std::string("Game controller disconnected: ") + Name(it->controller));
    Release(*it);
    Queue(InputEvent::Type::PadRemoved);
    SDL_GameControllerClose(it->controller);
    it = pads_.erase(it);
  }
  OpenNewControllers();
}

void GamepadSystem::OpenNewControllers() {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.instance == id; })) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (!controller) {
      Log::Write(std::string("Cannot open a game controller: ") + SDL_GetError());
      continue;
    }
    Log::Write(std::string("Game controller connected: ") + Name(controller));
    pads_.push_back(Pad{controller, id, {}});
    Queue(InputEvent::Type::PadAdded);
    ReadButtons(pads_.back());
  }
}

void GamepadSystem::ReadButtons(Pad& pad) {
  std::array<bool, kButtons> now{};
  for (size_t i = 0; i < std::size(kSdlButtons); ++i)
    now[i] = SDL_GameControllerGetButton(pad.controller, kSdlButtons[i]) != 0;
  const int x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);  // down is positive
  auto held = [&](PadButton b) { return pad.held[static_cast<size_t>(b)]; };
  now[static_cast<size_t>(PadButton::StickUp)] = StickHeld(held(PadButton::StickUp), -y);
  now[static_cast<size_t>(PadButton::StickDown)] = StickHeld(held(PadButton::StickDown), y);
  now[static_cast<size_t>(PadButton::StickLeft)] = StickHeld(held(PadButton::StickLeft), -x);
  now[static_cast<size_t>(PadButton::StickRight)] = StickHeld(held(PadButton::StickRight), x);
  for (size_t i = 0; i < kButtons; ++i)
    if (now[i] != pad.held[i])
      Queue(now[i] ? InputEvent::Type::PadDown : InputEvent::Type::PadUp, static_cast<PadButton>(i));
  pad.held = now;
}

void GamepadSystem::Release(Pad& pad) {
  for (size_t i = 0; i < kButtons; ++i)
    if (pad.held[i]) Queue(InputEvent::Type::PadUp, static_cast<PadButton>(i));
  pad.held.fill(false);
}

}  // namespace bp
