/*
 * Turns queued input events into per-frame key, mouse, touch and controller state, and plays
 * scripted input through the same queue. QueueEvent only stores an event; BeginFrame clears the
 * last frame's edges and deltas and then applies the queue in order, so barring a Reset the
 * getters hold steady until the next BeginFrame. A script is parsed or built entry by entry and
 * kept sorted, and Feed queues the entries that are due. Feed must run before BeginFrame for its
 * events to count in that frame. One unlocked state serves all callers, so calls must not overlap
 * between threads.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

namespace bp {
namespace {

constexpr int kMouseButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);

// The held arrays, positions, touches and pad count last from frame to frame. The down and up
// arrays, movement, scroll, text and anyDown describe one frame and are cleared by BeginFrame.
struct InputState {
  std::array<bool, kKeys> held{}, down{}, up{};
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mousePosition;
  bool mousePositionKnown = false;
  Vector2 mouseMovement;
  bool pointerLocked = false;
  Vector2 scroll;
  std::vector<Touch> touches;
  std::string text;
  bool anyDown = false;
  std::array<bool, kPadButtons> padHeld{}, padDown{}, padUp{};
  int pads = 0;
  std::vector<InputEvent> queue;
};
InputState state;

// Indexed by the Key value, so the order must follow the enum. A missing name would leave a null
// pointer at the end, which KeyFromName would then compare against.
const char* const kKeyNames[kKeys] = {
    "None", "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "Up", "Down", "Left", "Right", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "LeftMeta", "RightMeta", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
    "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2",
    "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "Comma", "Period", "Slash"};

// Same rule as kKeyNames: the position is the PadButton value. Scripts are read and written with
// these names, so renaming one breaks existing scripts.
const char* const kPadButtonNames[kPadButtons] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "stickup", "stickdown", "stickleft", "stickright"};

size_t Index(Key key) { return static_cast<size_t>(key); }
size_t Index(PadButton b) { return static_cast<size_t>(b); }

void Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::KeyDown:
      if (e.key == Key::None || e.key >= Key::Count) break;
      // Only a change from released to held counts as a press, so key repeats leave down alone,
      // though they still set anyDown. A press and release in one frame leave both down and up
      // true with held false.
      if (!state.held[Index(e.key)]) state.down[Index(e.key)] = true;
      state.held[Index(e.key)] = true;
      state.anyDown = true;
      break;
    case InputEvent::Type::KeyUp:
      if (e.key == Key::None || e.key >= Key::Count) break;
      if (state.held[Index(e.key)]) state.up[Index(e.key)] = true;
      state.held[Index(e.key)] = false;
      break;
    case InputEvent::Type::MouseDown:
      if (e.button < 0 || e.button >= kMouseButtons) break;
      state.mousePosition = e.position;
      state.mousePositionKnown = true;
      if (!state.mouseHeld[e.button]) state.mouseDown[e.button] = true;
      state.mouseHeld[e.button] = true;
      state.anyDown = true;
      break;
    case InputEvent::Type::MouseUp:
      if (e.button < 0 || e.button >= kMouseButtons) break;
      state.mousePosition = e.position;
      state.mousePositionKnown = true;
      if (state.mouseHeld[e.button]) state.mouseUp[e.button] = true;
      state.mouseHeld[e.button] = false;
      break;
    case InputEvent::Type::MouseMove:
      // The first known position has nothing to be measured from, so it adds no movement. After
      // that, moves add up: from 10 to 14 and on to 19 gives 9 for the frame.
      if (state.mousePositionKnown) state.mouseMovement += e.position - state.mousePosition;
      state.mousePosition = e.position;
      state.mousePositionKnown = true;
      break;
    case InputEvent::Type::MouseMotion:
      state.mouseMovement += e.motion;
      break;
    case InputEvent::Type::Scroll:
      state.scroll += e.scroll;
      break;
    case InputEvent::Type::TouchBegin: {
      Touch t;
      t.fingerId = e.fingerId;
      t.position = e.position;
      t.phase = TouchPhase::Began;
      state.touches.push_back(t);
      break;
    }
    case InputEvent::Type::TouchMove:
      for (Touch& t : state.touches)
        if (t.fingerId == e.fingerId) {
          t.deltaPosition = e.position - t.position;
          t.position = e.position;
          // A touch that moves in the frame it began still reads as Began, so a reader cannot miss
          // its start.
          if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
      break;
    case InputEvent::Type::TouchEnd:
      for (Touch& t : state.touches)
        if (t.fingerId == e.fingerId) {
          t.position = e.position;
          // The touch stays in the list so that this frame can see it end; the next BeginFrame
          // removes it.
          t.phase = TouchPhase::Ended;
        }
      break;
    case InputEvent::Type::Text:
      state.text += e.text;
      break;
    case InputEvent::Type::PadDown:
      if (e.padButton >= PadButton::Count) break;
      // All controllers share one set of button flags, since nothing here tells one controller
      // from another.
      if (!state.padHeld[Index(e.padButton)]) state.padDown[Index(e.padButton)] = true;
      state.padHeld[Index(e.padButton)] = true;
      state.anyDown = true;
      break;
    case InputEvent::Type::PadUp:
      if (e.padButton >= PadButton::Count) break;
      if (state.padHeld[Index(e.padButton)]) state.padUp[Index(e.padButton)] = true;
      state.padHeld[Index(e.padButton)] = false;
      break;
    case InputEvent::Type::PadAdded:
      ++state.pads;
      break;
    case InputEvent::Type::PadRemoved:
      state.pads = std::max(0, state.pads - 1);
      break;
  }
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  // Starts at 1 so that "None" is not accepted as a key name.
  for (size_t i = 1; i < kKeys; ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}

const char* KeyName(Key key) { return key < Key::Count ? kKeyNames[Index(key)] : "None"; }

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadButtons; ++i)
    if (name == kPadButtonNames[i]) return static_cast<PadButton>(i);
  return std::nullopt;
}

const char* PadButtonName(PadButton b) { return b < PadButton::Count ? kPadButtonNames[Index(b)] : "none"; }

bool Input::GetPadButton(PadButton b) { return b < PadButton::Count && state.padHeld[Index(b)]; }
bool Input::GetPadButtonDown(PadButton b) { return b < PadButton::Count && state.padDown[Index(b)]; }
bool Input::GetPadButtonUp(PadButton b) { return b < PadButton::Count && state.padUp[Index(b)]; }
int Input::padCount() { return state.pads; }

bool Input::GetKey(Key key) { return key < Key::Count && state.held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return key < Key::Count && state.down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return key < Key::Count && state.up[Index(key)]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && state.mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && state.mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && state.mouseUp[b]; }
Vector2 Input::mousePosition() { return state.mousePosition; }
bool Input::mousePositionKnown() { return state.mousePositionKnown; }
Vector2 Input::mouseMovement() { return state.mouseMovement; }
Vector2 Input::mouseScrollDelta() { return state.scroll; }
int Input::touchCount() { return static_cast<int>(state.touches.size()); }
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return {};
  return state.touches[static_cast<size_t>(index)];
}
const std::string& Input::inputString() { return state.text; }
bool Input::anyKeyDown() { return state.anyDown; }

float Input::GetAxisRaw(std::string_view axis) {
  float v = 0;
  if (axis == "Horizontal") {
    // Two keys for one direction still give 1, and opposite directions cancel to 0. The mouse axes
    // below are not limited to that range, and an unknown axis name gives 0.
    if (GetKey(Key::Right) || GetKey(Key::D)) v += 1;
    if (GetKey(Key::Left) || GetKey(Key::A)) v -= 1;
  } else if (axis == "Vertical") {
    if (GetKey(Key::Up) || GetKey(Key::W)) v += 1;
    if (GetKey(Key::Down) || GetKey(Key::S)) v -= 1;
  } else if (axis == "Mouse X") {
    v = state.mouseMovement.x / kPixelsPerMouseUnit;
  } else if (axis == "Mouse Y") {
    v = state.mouseMovement.y / kPixelsPerMouseUnit;
  }
  return v;
}

void Input::SetPointerLocked(bool locked) { state.pointerLocked = locked; }
bool Input::pointerLocked() { return state.pointerLocked; }

void Input::QueueEvent(InputEvent event) { state.queue.push_back(std::move(event)); }

// Drops everything, including held keys, the pointer lock flag and events still queued.
void Input::Reset() { state = InputState{}; }

void Input::BeginFrame() {
  // Edges are cleared before the queue is applied; the other way round, this frame's presses would
  // be wiped before anyone read them.
  state.down.fill(false);
  state.up.fill(false);
  state.mouseDown.fill(false);
  state.mouseUp.fill(false);
  state.padDown.fill(false);
  state.padUp.fill(false);
  state.scroll = {};
  state.mouseMovement = {};
  state.text.clear();
  state.anyDown = false;
  // Touches that ended last frame are gone; the rest stand still until moved.
  std::erase_if(state.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : state.touches) {
    // Must follow the removal above, since it overwrites the Ended phase by which finished touches
    // are found.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<InputEvent> queue;
  // The swap empties the stored queue, so each event is applied in one frame only, in the order it
  // was queued.
  queue.swap(state.queue);
  for (const InputEvent& e : queue) Apply(e);
}

// ---------------------------------------------------------------- InputScript

namespace {

bool ParseNumber(std::string_view s, double& out) {
  // The whole word must be a number: "12" and "1e3" pass, "12px" and an empty word fail. The copy
  // gives strtod the terminating zero that a string_view lacks.
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return !tmp.empty() && end == tmp.c_str() + tmp.size();
}

std::vector<std::string_view> SplitWords(std::string_view line, size_t maxWords) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size() && words.size() < maxWords) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    // The last allowed word takes the rest of the line, spaces included: with maxWords 4, "frame 5
    // text hi there" ends in "hi there". The views point into line, so its text must outlive them.
    if (words.size() + 1 == maxWords) {
      words.push_back(line.substr(i));
      break;
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

// Parses "<verb> <args...>" into an event.
bool ParseEvent(const std::vector<std::string_view>& w, size_t at, InputEvent& e, std::string& why) {
  if (at >= w.size()) { why = "missing event"; return false; }
  std::string_view verb = w[at];
  // A missing argument reads as an empty word, which number then rejects, so too few words need no
  // separate check.
  auto arg = [&](size_t k) -> std::string_view { return at + k < w.size() ? w[at + k] : std::string_view{}; };
  auto number = [&](size_t k, float& out) {
    double d;
    if (!ParseNumber(arg(k), d)) return false;
    out = static_cast<float>(d);
    return true;
  };
  if (verb == "down" || verb == "up") {
    std::string_view name = arg(1);
    bool down = verb == "down";
    // Mouse0 to Mouse2 share the down and up verbs with keys but are not in the key table, so they
    // are caught first.
    if (name.size() == 6 && name.substr(0, 5) == "Mouse" && name[5] >= '0' && name[5] <= '2') {
      e.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
      e.button = name[5] - '0';
      float x = 0, y = 0;
      // The position may be left out and is then 0, 0, but an x without a valid y is an error.
      if (!arg(2).empty() && (!number(2, x) || !number(3, y))) { why = "bad pointer position"; return false; }
      e.position = {x, y};
      return true;
    }
    auto key = KeyFromName(name);
    if (!key) { why = "unknown key '" + std::string(name) + "'"; return false; }
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = *key;
    return true;
  }
  if (verb == "pad-down" || verb == "pad-up") {
    auto button = PadButtonFromName(arg(1));
    if (!button) { why = "unknown controller button '" + std::string(arg(1)) + "'"; return false; }
    e.type = verb == "pad-down" ? InputEvent::Type::PadDown : InputEvent::Type::PadUp;
    e.padButton = *button;
    return true;
  }
  if (verb == "move") {
    e.type = InputEvent::Type::MouseMove;
    if (!number(1, e.position.x) || !number(2, e.position.y)) { why = "bad pointer position"; return false; }
    return true;
  }
  if (verb == "motion") {
    e.type = InputEvent::Type::MouseMotion;
    if (!number(1, e.motion.x) || !number(2, e.motion.y)) { why = "bad pointer movement"; return false; }
    return true;
  }
  if (verb == "scroll") {
    e.type = InputEvent::Type::Scroll;
    // Takes one number, the vertical amount; x keeps its default.
    if (!number(1, e.scroll.y)) { why = "bad scroll amount"; return false; }
    return true;
  }
  if (verb == "text") {
    e.type = InputEvent::Type::Text;
    e.text = std::string(arg(1));
    return true;
  }
  if (verb == "touch-begin" || verb == "touch-move" || verb == "touch-end") {
    e.type = verb == "touch-begin" ? InputEvent::Type::TouchBegin
             : verb == "touch-move" ? InputEvent::Type::TouchMove
                                    : InputEvent::Type::TouchEnd;
    float id = 0;
    if (!number(1, id) || !number(2, e.position.x) || !number(3, e.position.y)) {
      why = "touch wants a finger and a position";
      return false;
    }
    e.fingerId = static_cast<int>(id);
    return true;
  }
  why = "unknown event '" + std::string(verb) + "'";
  return false;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
  InputScript script;
  int lineNumber = 0;
  size_t pos = 0;
  // The bound includes text.size() so that an empty last line is still visited once; the last line
  // finds no newline, sets end to text.size() and so ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Files with Windows line ends leave a carriage return, which would otherwise stick to the
    // last word and make a key name unknown.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    // "text" keeps the rest of the line, so split at most 4 words.
    auto words = SplitWords(line, 4);
    std::string why;
    auto fail = [&](const std::string& msg) {
      if (error) *error = "input script line " + std::to_string(lineNumber) + ": " + msg;
      return std::nullopt;
    };
    if (words[0] == "fps") {
      double fps;
      // The lower bound also keeps fps_ from being 0, by which SortEntries divides. A fraction is
      // cut off, so 59.9 becomes 59.
      if (words.size() < 2 || !ParseNumber(words[1], fps) || fps < 1 || fps > 10000) return fail("bad fps");
      script.fps_ = static_cast<int>(fps);
      continue;
    }
    if (words[0] != "frame" && words[0] != "time") return fail("expected 'frame', 'time' or 'fps'");
    double when;
    if (words.size() < 2 || !ParseNumber(words[1], when) || when < 0) return fail("bad frame or time");
    // Re-split with room for the event's own words.
    words = SplitWords(line, 7);
    // Seven words leave room for the longest event, as in "time 1 touch-move 0 10 20", which has
    // six; a text event is split at four again so that its words stay together.
    if (words.size() > 2 && words[2] == "text") words = SplitWords(line, 4);
    Entry entry;
    entry.byTime = words[0] == "time";
    entry.frame = static_cast<int64_t>(when);
    entry.time = when;
    if (!ParseEvent(words, 2, entry.event, why)) return fail(why);
    script.entries_.push_back(std::move(entry));
    if (end == text.size()) break;
  }
  // Sorted after the loop because an fps line may come anywhere and shifts where every frame entry
  // falls in time.
  script.SortEntries();
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open input script " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

std::string InputScript::ToText() const {
  std::ostringstream out;
  out << "fps " << fps_ << "\n";
  for (const Entry& e : entries_) {
    // Plugging is not scripted: a script's pad presses need no controller.
    if (e.event.type == InputEvent::Type::PadAdded || e.event.type == InputEvent::Type::PadRemoved) continue;
    if (e.byTime) out << "time " << e.time;
    else out << "frame " << e.frame;
    const InputEvent& ev = e.event;
    switch (ev.type) {
      case InputEvent::Type::KeyDown: out << " down " << KeyName(ev.key); break;
      case InputEvent::Type::KeyUp: out << " up " << KeyName(ev.key); break;
      case InputEvent::Type::MouseDown:
        out << " down Mouse" << ev.button << ' ' << ev.position.x << ' ' << ev.position.y;
        break;
      case InputEvent::Type::MouseUp:
        out << " up Mouse" << ev.button << ' ' << ev.position.x << ' ' << ev.position.y;
        break;
      case InputEvent::Type::MouseMove: out << " move " << ev.position.x << ' ' << ev.position.y; break;
      case InputEvent::Type::MouseMotion: out << " motion " << ev.motion.x << ' ' << ev.motion.y; break;
      case InputEvent::Type::Scroll: out << " scroll " << ev.scroll.y; break;
      case InputEvent::Type::Text: out << " text " << ev.text; break;
      case InputEvent::Type::TouchBegin:
        out << " touch-begin " << ev.fingerId << ' ' << ev.position.x << ' ' << ev.position.y;
        break;
      case InputEvent::Type::TouchMove:
        out << " touch-move " << ev.fingerId << ' ' << ev.position.x << ' ' << ev.position.y;
        break;
      case InputEvent::Type::TouchEnd:
        out << " touch-end " << ev.fingerId << ' ' << ev.position.x << ' ' << ev.position.y;
        break;
      case InputEvent::Type::PadDown: out << " pad-down " << PadButtonName(ev.padButton); break;
      case InputEvent::Type::PadUp: out << " pad-up " << PadButtonName(ev.padButton); break;
      case InputEvent::Type::PadAdded:
      case InputEvent::Type::PadRemoved: break;  // skipped above
    }
    out << "\n";
  }
  return out.str();
}

InputEvent InputScript::PadDown(PadButton button) {
  // Only the fields this event type uses are set; the rest keep their defaults, as in the other
  // event makers below.
  InputEvent e;
  e.type = InputEvent::Type::PadDown;
  e.padButton = button;
  return e;
}

InputEvent InputScript::PadUp(PadButton button) {
  InputEvent e = PadDown(button);
  e.type = InputEvent::Type::PadUp;
  return e;
}

void InputScript::AddAtFrame(int64_t frame, InputEvent event) {
  // The unused time stays 0, since byTime decides which of the two fields is read.
  entries_.push_back(Entry{false, frame, 0, std::move(event)});
  // Each added entry is sorted in at once. Add entries before the first Feed, because next_ counts
  // places in the sorted list and a later insertion could shift them.
  SortEntries();
}

void InputScript::AddAtTime(double time, InputEvent event) {
  entries_.push_back(Entry{true, 0, time, std::move(event)});
  SortEntries();
}

void InputScript::SortEntries() {
  // Frame entries in frame order, time entries in time order; a frame entry
  // sorts by the time its frame starts at the script's rate.
  auto when = [this](const Entry& e) { return e.byTime ? e.time : static_cast<double>(e.frame - 1) / fps_; };
  // At 60 fps frame 61 starts at 60 / 60 = 1 second, so it ties with an entry at time 1. The
  // stable sort keeps ties in the order they were added, so a down stays before its up.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [&](const Entry& a, const Entry& b) { return when(a) < when(b); });
}

void InputScript::Feed(int64_t frame, double frameStartTime) {
  // Entries are in order; the half-microsecond slack absorbs float sums of frame times.
  while (next_ < entries_.size()) {
    const Entry& e = entries_[next_];
    // With frame times summed to 0.4999998, an entry at 0.5 is still due, as the limit is
    // 0.5000003. Frame entries use <=, so one whose number was skipped is queued late rather than
    // lost.
    bool due = e.byTime ? e.time <= frameStartTime + 5e-7 : e.frame <= frame;
    // Stopping at the first entry not yet due keeps the queued order equal to the sorted order,
    // even where a later entry of the other kind would be due.
    if (!due) break;
    Input::QueueEvent(e.event);
    ++next_;
  }
}

InputEvent InputScript::KeyDown(Key key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  return e;
}
InputEvent InputScript::KeyUp(Key key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  return e;
}
InputEvent InputScript::MouseDown(int button, Vector2 at) {
  InputEvent e;
  e.type = InputEvent::Type::MouseDown;
  e.button = button;
  e.position = at;
  return e;
}
InputEvent InputScript::MouseUp(int button, Vector2 at) {
  InputEvent e;
  e.type = InputEvent::Type::MouseUp;
  e.button = button;
  e.position = at;
  return e;
}

}  // namespace bp
