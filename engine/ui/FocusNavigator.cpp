/*
 * Decides which control holds the keyboard or controller focus and passes presses on to it.
 * Update() works in a fixed order: it drops a focus that no longer holds, then looks at cancel,
 * Tab, the first focus, submit and last the directions, and a press that is used up ends the call.
 * Step() walks the reading order while Move() compares positions, both over the candidate list the
 * caller hands in.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Input.h"
#include "engine/ui/Selectable.h"

namespace bp {

namespace {

// The flag gates the keyboard key alone; both pad buttons count whatever it says.
bool KeyOrPad(bool keys, Key key, PadButton a, PadButton b) {
  return (keys && Input::GetKeyDown(key)) || Input::GetPadButtonDown(a) || Input::GetPadButtonDown(b);
}

struct Directions {
  bool up, down, left, right;
  bool any() const { return up || down || left || right; }
};

Directions Pressed(bool arrowKeys) {
  return {KeyOrPad(arrowKeys, Key::Up, PadButton::DpadUp, PadButton::StickUp),
          KeyOrPad(arrowKeys, Key::Down, PadButton::DpadDown, PadButton::StickDown),
          KeyOrPad(arrowKeys, Key::Left, PadButton::DpadLeft, PadButton::StickLeft),
          KeyOrPad(arrowKeys, Key::Right, PadButton::DpadRight, PadButton::StickRight)};
}
bool SubmitPressed() { return Input::GetKeyDown(Key::Return) || Input::GetPadButtonDown(PadButton::A); }
bool CancelPressed() { return Input::GetKeyDown(Key::Escape) || Input::GetPadButtonDown(PadButton::B); }
bool ShiftHeld() { return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift); }

const FocusNavigator::Candidate* Find(const std::vector<FocusNavigator::Candidate>& list, const Selectable* c) {
  for (const auto& candidate : list)
    if (candidate.control == c) return &candidate;
  return nullptr;
}

// Top to bottom, then left to right; controls whose centres are within a few
// pixels of the same height count as one row.
std::vector<const FocusNavigator::Candidate*> ReadingOrder(const std::vector<FocusNavigator::Candidate>& list) {
  std::vector<const FocusNavigator::Candidate*> order;
  for (const auto& c : list) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    const Vector2 pa = a->rect.center(), pb = b->rect.center();
    if (std::abs(pa.y - pb.y) > 8.0f) return pa.y > pb.y;  // y grows upwards
    return pa.x < pb.x;
  });
  return order;
}

}  // namespace

bool FocusNavigator::InputWantsFocus() const {
  // Every ask is a press: a frame in which nothing went down asks nothing.
  if (!Input::anyKeyDown()) return false;
  // These are the presses Update() acts on. Pointer input, which only takes the focus away there,
  // is not among them.
  return Input::GetKeyDown(Key::Tab) || Pressed(arrowKeys).any() || SubmitPressed() || CancelPressed();
}

Selectable* FocusNavigator::focused() const { return focused_.get(); }
void FocusNavigator::SetFocus(Selectable* control) { focused_ = control; }
void FocusNavigator::Clear() { focused_ = nullptr; }

void FocusNavigator::Update(const std::vector<Candidate>& candidates) {
  if (Input::GetMouseButtonDown(0) || Input::mouseMovement() != Vector2{}) focused_ = nullptr;
  // A control that left the candidates loses the focus, so from here on a focused control is known
  // to be in the list.
  if (focused_ && !Find(candidates, focused_.get())) focused_ = nullptr;

  // Cancel needs no focus: the first cancel button among the candidates is pressed. Without one,
  // the press falls through to the checks below.
  if (CancelPressed()) {
    for (const Candidate& c : candidates)
      if (auto* button = dynamic_cast<Button*>(c.control); button && button->cancel) {
        focused_ = nullptr;
        button->OnSubmit();
        return;
      }
  }
  // Both front() and the modulo in Step() need at least one candidate.
  if (candidates.empty()) return;
  if (Input::GetKeyDown(Key::Tab)) {
    Step(candidates, ShiftHeld() ? -1 : +1);
    return;
  }
  const Directions d = Pressed(arrowKeys);
  if (!focused_) {
    // The first navigation press only shows where the focus starts.
    if (d.any()) focused_ = ReadingOrder(candidates).front()->control;
    return;
  }
  if (SubmitPressed()) {
    focused_->OnSubmit();
    return;
  }
  // The control gets the first say on left and right; when OnStep returns true the press is spent
  // and the focus stays. With both held down, right wins.
  if ((d.left || d.right) && focused_->OnStep(d.right ? +1 : -1)) return;
  if (d.up) Move(candidates, {0, 1});
  else if (d.down) Move(candidates, {0, -1});
  else if (d.left) Move(candidates, {-1, 0});
  else if (d.right) Move(candidates, {1, 0});
}

void FocusNavigator::Step(const std::vector<Candidate>& candidates, int delta) {
  const auto order = ReadingOrder(candidates);
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (order[static_cast<size_t>(i)]->control == focused_.get()) at = i;
  // With no current position, Tab starts at the first control and Shift+Tab at the last. Adding n
  // keeps the remainder from going negative: with n = 5, at = 0 and delta = -1, -1 becomes 4, the
  // last control.
  const int next = at < 0 ? (delta > 0 ? 0 : n - 1) : ((at + delta) % n + n) % n;
  focused_ = order[static_cast<size_t>(next)]->control;
}

// The nearest control ahead in `direction`, a sideways offset counting twice
// as far as the same distance straight ahead.
void FocusNavigator::Move(const std::vector<Candidate>& candidates, Vector2 direction) {
  const Candidate* from = Find(candidates, focused_.get());
  if (!from) return;
  const Vector2 start = from->rect.center();
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Candidate& c : candidates) {
    if (c.control == from->control) continue;
    const Vector2 d = c.rect.center() - start;
    const float ahead = d.x * direction.x + d.y * direction.y;
    // Skips controls behind the start or level with it, which a press in this direction must not
    // reach.
    if (ahead <= 1.0f) continue;
    const float sideways = std::abs(d.x * direction.y - d.y * direction.x);
    // Moving right, a control offset by (100, 30) scores 100 + 2 * 30 = 160 and loses to one at
    // (140, 0), which scores 140.
    const float score = ahead + 2.0f * sideways;
    if (score < bestScore) {
      bestScore = score;
      best = &c;
    }
  }
  if (best) focused_ = best->control;
}

}  // namespace bp
