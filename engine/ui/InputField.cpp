/*
 * Edits one line of text with a caret, from typed characters, keys and pointer presses. The
 * working copy is units_, in UTF-16, and caret_ is an index into it; text_ is the UTF-8 form given
 * to listeners and drawn. Typing and deleting change units_ first and then call Commit(), which
 * brings text_ up to date and notifies. ProcessKeyboard() does nothing until ActivateInputField()
 * has given the field the focus, and EndEdit() takes it away. Draw() sets scroll_, which
 * CaretFromPointer() reads to place a press.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/TextCodec.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UISystem.h"

namespace bp {
namespace {

constexpr double kRepeatDelay = 0.45;
constexpr double kRepeatInterval = 0.05;

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

void InputField::SetTextWithoutNotify(const std::string& text) {
  units_ = Utf8ToUtf16(text);
  if (characterLimit > 0 && static_cast<int>(units_.size()) > characterLimit) {
    units_.resize(static_cast<size_t>(characterLimit));
    // Never leave half of a surrogate pair at the cut.
    if (!units_.empty() && IsHighSurrogate(units_.back())) units_.pop_back();
  }
  text_ = Utf16ToUtf8(units_);
  // A shorter text can leave the caret past its end, where the next insert would be out of range.
  caret_ = std::min(caret_, static_cast<int>(units_.size()));
}

void InputField::SetText(const std::string& text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  // Compares after the cut to characterLimit: with a limit of 3, setting "abcd" over "abc" changes
  // nothing and sends no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  // Editing starts at the end of the text; a pointer press then moves the caret to the place
  // pressed.
  caret_ = static_cast<int>(units_.size());
  caretBlinkStart_ = Time::unscaledTime();
  if (UISystem* ui = UISystem::Current()) ui->SetFocusedInput(this);
}

void InputField::DeactivateInputField() { EndEdit(true); }

void InputField::EndEdit(bool notify) {
  if (!focused_) return;
  // Cleared before anything is called, so a listener that ends the edit again returns at the check
  // above.
  focused_ = false;
  // Only the field still registered clears the registration, so ending this edit cannot drop
  // another field that has taken over.
  if (UISystem* ui = UISystem::Current(); ui && ui->focusedInput() == this) ui->SetFocusedInput(nullptr);
  if (notify) onEndEdit.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
  caret_ = Mathf::Clamp(position, 0, static_cast<int>(units_.size()));
  // Keep the caret off the middle of a surrogate pair.
  if (caret_ > 0 && caret_ < static_cast<int>(units_.size()) && IsLowSurrogate(units_[static_cast<size_t>(caret_)]))
    --caret_;
}

// Returns the character to insert, or 0 to refuse it. The answer depends on the caret, as a sign
// may stand only at the front.
char16_t InputField::ValidateBuiltIn(char16_t c) const {
  const bool atStart = caret_ == 0;
  const bool hasMinus = !units_.empty() && units_[0] == u'-';
  switch (contentType) {
    case ContentType::Standard:
      return c;
    case ContentType::IntegerNumber:
      // With "-5" and the caret at 0, a digit would land before the sign, as in "3-5", so it is
      // refused.
      if (IsAsciiDigit(c)) return (atStart && hasMinus) ? 0 : c;
      if (c == u'-' && atStart && !hasMinus) return c;
      return 0;
    case ContentType::DecimalNumber:
      if (IsAsciiDigit(c)) return (atStart && hasMinus) ? 0 : c;
      if (c == u'-' && atStart && !hasMinus) return c;
      // One decimal point at most, and never in front of the sign.
      if (c == u'.' && units_.find(u'.') == std::u16string::npos && !(atStart && hasMinus)) return c;
      return 0;
    case ContentType::Alphanumeric:
      return (IsAsciiDigit(c) || IsAsciiLetter(c)) ? c : 0;
  }
  return c;
}

char16_t InputField::Validate(char16_t c) {
  if (c < 0x20 || c == 0x7F) return 0;  // control characters never enter a one-line field
  c = ValidateBuiltIn(c);
  // The custom check sees only what the built-in rule let through. It may swap the character or
  // return 0 to refuse it.
  if (c != 0 && onValidateInput) c = onValidateInput(units_, caret_, c);
  return c;
}

// Changes units_ and caret_ only; the caller must Commit() afterwards, or text_ stays behind.
bool InputField::TypeCharacter(char16_t c) {
  if (readOnly) return false;
  if (characterLimit > 0 && static_cast<int>(units_.size()) >= characterLimit) return false;
  const char16_t accepted = Validate(c);
  if (accepted == 0) return false;
  units_.insert(units_.begin() + caret_, accepted);
  ++caret_;
  return true;
}

void InputField::TypeText(const std::string& utf8) {
  const std::u16string typed = Utf8ToUtf16(utf8);
  bool changed = false;
  for (size_t i = 0; i < typed.size(); ++i) {
    const char16_t c = typed[i];
    if (IsHighSurrogate(c) && i + 1 < typed.size() && IsLowSurrogate(typed[i + 1])) {
      // Both halves of a pair go in, or neither does.
      if (characterLimit > 0 && static_cast<int>(units_.size()) + 2 > characterLimit) { ++i; continue; }
      // The two halves are checked one at a time, so a copy is kept in case the second is refused
      // after the first went in.
      const int caretBefore = caret_;
      const std::u16string before = units_;
      const bool first = TypeCharacter(c);
      const bool second = first && TypeCharacter(typed[i + 1]);
      ++i;
      // Also undoes the insert when the validator swapped a half for something that no longer
      // forms a pair.
      if (!(first && second) || !IsHighSurrogate(units_[static_cast<size_t>(caretBefore)]) ||
          !IsLowSurrogate(units_[static_cast<size_t>(caretBefore + 1)])) {
        units_ = before;
        caret_ = caretBefore;
        continue;
      }
      changed = true;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      continue;  // a lone half is not a character
    } else if (TypeCharacter(c)) {
      changed = true;
    }
  }
  // One event for the whole string, however many characters went in, and none if all were refused.
  if (changed) Commit(true);
}

void InputField::Commit(bool notify) {
  text_ = Utf16ToUtf8(units_);
  // Restarting the blink shows the caret at once after an edit.
  caretBlinkStart_ = Time::unscaledTime();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (readOnly || caret_ == 0) return;
  int from = caret_ - 1;
  // A pair goes as a whole: with "a" and an emoji (3 units) and the caret at 3, from becomes 1 and
  // two units are erased.
  if (from > 0 && IsLowSurrogate(units_[static_cast<size_t>(from)]) &&
      IsHighSurrogate(units_[static_cast<size_t>(from - 1)]))
    --from;
  units_.erase(static_cast<size_t>(from), static_cast<size_t>(caret_ - from));
  caret_ = from;
  Commit(true);
}

void InputField::DeleteForward() {
  if (readOnly || caret_ >= static_cast<int>(units_.size())) return;
  int to = caret_ + 1;
  // The caret stays where it is; a pair starting there is erased as two units.
  if (to < static_cast<int>(units_.size()) && IsHighSurrogate(units_[static_cast<size_t>(caret_)]) &&
      IsLowSurrogate(units_[static_cast<size_t>(to)]))
    ++to;
  units_.erase(static_cast<size_t>(caret_), static_cast<size_t>(to - caret_));
  Commit(true);
}

void InputField::MoveCaret(int direction) {
  int c = caret_ + direction;
  c = Mathf::Clamp(c, 0, static_cast<int>(units_.size()));
  // Landing inside a pair takes one more step the same way: from 1 to 2, then on to 3. This relies
  // on steps of one; the larger jumps from Home and End land on an end of the text and skip it.
  if (c > 0 && c < static_cast<int>(units_.size()) && IsLowSurrogate(units_[static_cast<size_t>(c)]))
    c += direction;
  caret_ = Mathf::Clamp(c, 0, static_cast<int>(units_.size()));
  caretBlinkStart_ = Time::unscaledTime();
}

// True on the press itself and then at intervals while the key is held: a press at 10.00 fires
// again at 10.45, then about every 0.05 s. The next time counts from now, so a slow frame gives
// one repeat and no burst to catch up.
bool InputField::KeyRepeats(int keyIndex, bool held, bool pressed) {
  const double now = Time::unscaledTime();
  if (pressed) {
    repeatAt_[keyIndex] = now + kRepeatDelay;
    return true;
  }
  if (held && now >= repeatAt_[keyIndex]) {
    repeatAt_[keyIndex] = now + kRepeatInterval;
    return true;
  }
  return false;
}

void InputField::ProcessKeyboard() {
  if (!focused_) return;
  // A field that is locked while being edited gives up the focus before it takes any input.
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (!Input::inputString().empty()) TypeText(Input::inputString());
  // The position in this array is both the index into repeatAt_ and the case in the switch, so the
  // three must change together.
  const Key keys[4] = {Key::Backspace, Key::Delete, Key::Left, Key::Right};
  for (int i = 0; i < 4; ++i) {
    if (!KeyRepeats(i, Input::GetKey(keys[i]), Input::GetKeyDown(keys[i]))) continue;
    switch (i) {
      case 0: Backspace(); break;
      case 1: DeleteForward(); break;
      case 2: MoveCaret(-1); break;
      case 3: MoveCaret(+1); break;
    }
  }
  if (Input::GetKeyDown(Key::Home)) MoveCaret(-caret_);
  if (Input::GetKeyDown(Key::End)) MoveCaret(static_cast<int>(units_.size()) - caret_);
  // Both keys keep the typed text and send onEndEdit; Escape does not bring the old text back.
  if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) DeactivateInputField();
}

// Takes a point in canvas units and measures the text before each possible caret place; the
// nearest edge wins. With edges at 0, 20 and 38 and x = 27, the distances are 27, 7 and 11, so the
// caret goes to 1.
int InputField::CaretFromPointer(Vector2 p) const {
  const UIRect& r = rect();
  const float x = p.x - (r.x + padding) + scroll_;
  UIDrawContext measure;
  int best = 0;
  float bestDistance = 1e9f;
  for (int i = 0; i <= static_cast<int>(units_.size()); ++i) {
    // Skips the place between the halves of a pair, where the caret must not stand.
    if (i > 0 && i < static_cast<int>(units_.size()) && IsLowSurrogate(units_[static_cast<size_t>(i)])) continue;
    const float w = measure.TextWidth(Utf16ToUtf8(units_.substr(0, static_cast<size_t>(i))), fontSize, false);
    const float d = std::abs(w - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void InputField::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  ActivateInputField();
  const UISystem* ui = UISystem::Current();
  // Activation may have put the caret at the end, so this has to come after it.
  SetCaretPosition(CaretFromPointer(ui ? ui->PixelsToCanvas(data.position, canvas()) : data.position));
  caretBlinkStart_ = Time::unscaledTime();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Hidden: the edit ends as if the player left the field. Destroyed (or
  // its scene unloading): it ends quietly, as the listeners may be going too.
  EndEdit(!IsDestroyRequested() && !gameObject()->IsDestroyRequested());
}

void InputField::Draw(UIDrawContext& context) {
  const UIRect& r = rect();
  const Color tint = StateTint();
  auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
  context.FillRect(r, tinted(backgroundColor), cornerRadius);
  if (focused_) context.StrokeRect(r, focusOutlineColor, 4, cornerRadius);
  const UIRect inner{r.x + padding, r.y, std::max(0.0f, r.width - 2 * padding), r.height};
  if (units_.empty()) {
    if (!focused_ && !placeholder.empty())
      context.DrawText(inner, placeholder, fontSize, tinted(placeholderColor), TextAnchor::MiddleLeft, false, false);
  }
  // Shift long text so that the caret stays in view.
  const float caretX = context.TextWidth(Utf16ToUtf8(units_.substr(0, static_cast<size_t>(caret_))), fontSize, false);
  if (focused_) {
    // Scrolls just far enough: with an inner width of 200 and the caret at 260, scroll_ becomes
    // 60. The next line handles a caret that has moved off the left side.
    if (caretX - scroll_ > inner.width) scroll_ = caretX - inner.width;
    if (caretX - scroll_ < 0) scroll_ = caretX;
  } else {
    scroll_ = 0;
  }
  context.PushClip(UIRect::Intersect(inner, {r.x, r.y, r.width, r.height}));
  // The box is shifted left by scroll_ and made far wider than any normal text; the clip cuts it
  // to the field.
  if (!units_.empty())
    context.DrawText({inner.x - scroll_, inner.y, 1e6f, inner.height}, text_, fontSize, tinted(textColor),
                     TextAnchor::MiddleLeft, false, false);
  const double blink = Time::unscaledTime() - caretBlinkStart_;
  // The caret shows for the first 0.55 s of each second, counted from the last edit or caret move.
  if (focused_ && std::fmod(blink, 1.0) < 0.55) {
    const float x = inner.x + caretX - scroll_;
    const float half = fontSize * 0.55f;
    const float cy = r.y + r.height * 0.5f;
    context.Line({x, cy - half}, {x, cy + half}, textColor, 3);
  }
  context.PopClip();
}

}  // namespace bp
