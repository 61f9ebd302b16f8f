// Keyboard, pointer and touch input, sampled once at the start of each frame.
// Pressed and released flags last exactly that frame. The window feeds events
// from the device; tests, replays and the autoplayer feed the same events from
// an InputScript, so a run is exact and repeatable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace bp {

enum class Key : uint8_t {
  None,
  Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftMeta, RightMeta,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash,
  Count
};

// "Space", "Up", "A", "Alpha1", "F11" ...; nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);

// The buttons of a game controller, in the standard layout (A is the bottom
// face button). The left stick pushed past half way counts as the four
// Stick* buttons, so menus step with it as they do with the d-pad.
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, StickUp, StickDown, StickLeft, StickRight,
  Count
};

// SDL's game controller names ("a", "start", "dpup" ...) and "stickup" etc.;
// nullopt for an unknown name.
std::optional<PadButton> PadButtonFromName(std::string_view name);
const char* PadButtonName(PadButton button);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;  // pixels, origin bottom-left
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Type : uint8_t {
    KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, MouseMotion, Scroll, TouchBegin, TouchMove, TouchEnd, Text,
    PadDown, PadUp,           // a button of any connected controller
    PadAdded, PadRemoved      // a controller was plugged in or pulled out
  };
  Type type = Type::KeyDown;
  Key key = Key::None;
  int button = 0;       // mouse button 0 primary, 1 secondary, 2 middle
  int fingerId = 0;
  Vector2 position;     // pixels, origin bottom-left
  Vector2 motion;       // MouseMotion: movement in pixels (y up) of a locked pointer
  Vector2 scroll;       // wheel steps
  std::string text;     // UTF-8, for Text
  PadButton padButton = PadButton::A;
};

class Input {
 public:
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin at the bottom-left corner of the screen.
  static Vector2 mousePosition();
  // Whether a pointer event has placed the mouse yet (a run driven by keys
  // alone never does, and has no pointer over anything).
  static bool mousePositionKnown();
  // How far the pointer moved this frame, in pixels (y up): from pointer
  // moves, or the raw movement of a locked pointer. A button event that
  // lands elsewhere, and the first position ever seen, count as no movement.
  static Vector2 mouseMovement();
  static Vector2 mouseScrollDelta();
  static int touchCount();
  static Touch GetTouch(int index);
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  static bool anyKeyDown();
  // Game controllers: a button held on any of them, pressed or released this
  // frame; how many are connected (after the added and removed events).
  static bool GetPadButton(PadButton button);
  static bool GetPadButtonDown(PadButton button);
  static bool GetPadButtonUp(PadButton button);
  static int padCount();
  // "Horizontal" (Left/Right, A/D) and "Vertical" (Down/Up, S/W): -1, 0 or 1.
  // "Mouse X" and "Mouse Y": this frame's pointer movement, one unit for
  // every kPixelsPerMouseUnit pixels (up and right positive).
  static float GetAxisRaw(std::string_view axis);
  static constexpr float kPixelsPerMouseUnit = 10.0f;

  // A locked pointer is held in the window (hidden, at its centre) so that
  // only its movement counts; the window applies the request. Unlocked at
  // the start and after Reset.
  static void SetPointerLocked(bool locked);
  static bool pointerLocked();
  static float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }

  // Feeding. Events queue up and take effect at the next frame's start.
  static void QueueEvent(InputEvent event);
  static void Reset();

 private:
  friend class Engine;
  static void BeginFrame();
};

// A script of input events for tests and replays. Text form, one entry a line:
//   fps 60                     simulated frame rate of a replay (default 60)
//   frame 12 down Space        at the start of frame 12 (frames count from 1)
//   frame 20 up Space
//   time 1.25 down Mouse0      at the first frame whose start is at or after 1.25 s
//   frame 30 move 100 200      pointer to (100, 200) pixels, bottom-left origin
//   frame 30 motion 12 -4      a locked pointer moved 12 pixels right, 4 down
//   frame 31 scroll 1          wheel
//   frame 40 text Hello        typed text (the rest of the line)
//   frame 50 touch-begin 0 100 200 / touch-move 0 x y / touch-end 0 x y
//   frame 60 pad-down a        a game controller button (PadButtonFromName)
//   frame 61 pad-up a
// "# ..." lines are comments. Key names are those of KeyFromName; Mouse0,
// Mouse1 and Mouse2 are the pointer buttons.
class InputScript {
 public:
  struct Entry {
    bool byTime = false;
    int64_t frame = 0;
    double time = 0;
    InputEvent event;
  };

  // Parses text; on a bad line returns nullopt and says which line in *error.
  static std::optional<InputScript> Parse(std::string_view text, std::string* error);
  static std::optional<InputScript> Load(const std::string& path, std::string* error);
  std::string ToText() const;

  void AddAtFrame(int64_t frame, InputEvent event);
  void AddAtTime(double time, InputEvent event);
  // Queues every event due by this frame (number and start time) that has not
  // been queued yet.
  void Feed(int64_t frame, double frameStartTime);
  bool Finished() const { return next_ >= entries_.size(); }
  void Rewind() { next_ = 0; }
  int framesPerSecond() const { return fps_; }
  void SetFramesPerSecond(int fps) { fps_ = fps; }
  const std::vector<Entry>& entries() const { return entries_; }

  static InputEvent KeyDown(Key key);
  static InputEvent KeyUp(Key key);
  static InputEvent MouseDown(int button, Vector2 at = {});
  static InputEvent MouseUp(int button, Vector2 at = {});
  static InputEvent PadDown(PadButton button);
  static InputEvent PadUp(PadButton button);

 private:
  void SortEntries();
  std::vector<Entry> entries_;
  size_t next_ = 0;
  int fps_ = 60;
};

}  // namespace bp
