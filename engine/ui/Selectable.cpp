/*
 * Holds the behaviour of the pressable controls: a shared state and tint, and on top of it a
 * button, a toggle, a slider and a dropdown. Pointer, submit and step calls check IsInteractable,
 * then go through a setter that stores the value and fires the event only on a real change; the
 * button fires directly. Drawing reads the same stored values and multiplies colours by the state
 * tint. The dropdown also registers its open list with the UI system, and its list geometry is
 * shared by drawing and hit testing, so the two agree.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UISystem.h"

namespace bp {

// --- Selectable -------------------------------------------------------------

Selectable::State Selectable::state() const {
  // The order decides: Disabled beats everything, and a press counts as Pressed only while the
  // pointer is inside. Sliding off a held control shows Normal, and sliding back shows Pressed
  // again.
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

Color Selectable::StateTint() const {
  switch (state()) {
    case State::Highlighted: return colors.highlighted;
    case State::Pressed: return colors.pressed;
    case State::Disabled: return colors.disabled;
    case State::Normal: break;
  }
  return colors.normal;
}

void Selectable::ApplyTint() {
  // An explicitly set target wins; otherwise the Graphic on the same object takes the tint, and
  // with neither nothing happens.
  Graphic* target = targetGraphic.get();
  if (!target) target = GetComponent<Graphic>();
  if (target) target->SetStateTint(StateTint());
}

// --- Button -----------------------------------------------------------------

bool Button::IsRaycastTarget() const { return GetComponent<Graphic>() == nullptr; }

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmit() {
  if (IsInteractable()) onClick.Invoke();
}

// --- Toggle -----------------------------------------------------------------

void Toggle::SetIsOn(bool value) {
  // Setting the value it already has fires nothing. The field is written before the event, so a
  // listener that reads the toggle sees the new state.
  if (isOn_ == value) return;
  isOn_ = value;
  onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Draw(UIDrawContext& context) {
  const UIRect& r = rect();
  // The box is a square at the left edge, centred vertically and never taller than the widget.
  const float side = std::min(boxSize, r.height);
  const UIRect box{r.x, r.y + (r.height - side) * 0.5f, side, side};
  const Color tint = StateTint();
  auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
  context.FillRect(box, tinted(boxColor), side * 0.2f);
  context.StrokeRect(box, tinted(outlineColor), std::max(2.0f, side * 0.06f), side * 0.2f);
  if (isOn_) {
    const float s = side;
    // Fractions of the box with y up: the stroke falls from a to b, then rises to c. Both lines
    // share b, which joins them into one tick.
    const Vector2 a{box.x + s * 0.24f, box.y + s * 0.52f};
    const Vector2 b{box.x + s * 0.43f, box.y + s * 0.3f};
    const Vector2 c{box.x + s * 0.78f, box.y + s * 0.74f};
    context.Line(a, b, tinted(checkColor), s * 0.12f);
    context.Line(b, c, tinted(checkColor), s * 0.12f);
  }
}

// --- Slider -----------------------------------------------------------------

float Slider::Clamped(float v) const {
  // The limits may be given in either order, so they are sorted before clamping.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  // In the default rounding mode halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::SetValue(float value) {
  const float v = Clamped(value);
  // Compares after clamping, so pushing past a limit the slider already stands at fires nothing.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamped(value); }

bool Slider::OnStep(int direction) {
  if (!IsInteractable()) return false;
  // Only horizontal sliders take steps; false for a vertical one tells the caller the step was not
  // used. The member is written with this-> because the parameter has the same name.
  const bool horizontal = this->direction == Direction::LeftToRight || this->direction == Direction::RightToLeft;
  if (!horizontal) return false;
  // A twentieth of the range: 0 to 1 moves by 0.05. With whole numbers 0 to 10 gives 0.5, which
  // rounds to 1; the minimum of 1 keeps small ranges from getting a step of 0.
  float step = (maxValue - minValue) / 20.0f;
  if (wholeNumbers) step = std::max(1.0f, std::round(step));
  const float sign = this->direction == Direction::RightToLeft ? -1.0f : 1.0f;
  // SetValue clamps, so a step at the end changes nothing, yet the method still returns true.
  SetValue(value_ + sign * static_cast<float>(direction) * step);
  return true;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Swapped limits work, as both differences change sign: from
  // 10 to 0, value 2 gives 0.8.
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetFromPointer(Vector2 pixels) {
  const UISystem* ui = UISystem::Current();
  // Without a UI system the pixels are taken as canvas units.
  const Vector2 p = ui ? ui->PixelsToCanvas(pixels, canvas()) : pixels;
  const UIRect& r = rect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // The handle's centre travels the track inset by half a handle.
  const float handle = horizontal ? r.height : r.width;
  // For a 300 by 40 slider the handle is 40: a pointer 150 from the left gives (150 - 20) / 260 =
  // 0.5. The lower bound on the divisor covers a track no longer than its handle.
  float t = horizontal ? (p.x - r.x - handle * 0.5f) / std::max(1e-3f, r.width - handle)
                       : (p.y - r.y - handle * 0.5f) / std::max(1e-3f, r.height - handle);
  t = Mathf::Clamp01(t);
  // t grows rightwards or upwards on screen, so the two reversed directions flip it. Draw applies
  // the same flip, which keeps the handle under the pointer.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // The value jumps to the pressed point at once, without waiting for a drag.
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::Draw(UIDrawContext& context) {
  const UIRect& r = rect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float shortSide = horizontal ? r.height : r.width;
  const float thickness = shortSide * Mathf::Clamp01(trackThickness);
  const float handle = shortSide;
  const Color tint = StateTint();
  auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
  float t = normalizedValue();
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  if (horizontal) {
    // The track reaches half its thickness past the handle's travel at each end, so its round caps
    // centre on the extremes. At 300 by 40 with thickness 10 it runs from 15 to 285, while the
    // handle's centre runs from 20 to 280.
    const UIRect track{r.x + handle * 0.5f - thickness * 0.5f, r.y + (r.height - thickness) * 0.5f,
                       r.width - handle + thickness, thickness};
    const float cx = r.x + handle * 0.5f + (r.width - handle) * t;
    context.FillRect(track, tinted(trackColor), thickness * 0.5f);
    // The fill starts at the end that stands for minValue and stops at the handle's centre, whose
    // circle is drawn last and covers the joint.
    const UIRect fill = direction == Direction::LeftToRight
                            ? UIRect{track.x, track.y, cx - track.x, thickness}
                            : UIRect{cx, track.y, track.xMax() - cx, thickness};
    context.FillRect(fill, tinted(fillColor), thickness * 0.5f);
    context.FillCircle({cx, r.y + r.height * 0.5f}, handle * 0.42f, tinted(handleColor));
  } else {
    const UIRect track{r.x + (r.width - thickness) * 0.5f, r.y + handle * 0.5f - thickness * 0.5f, thickness,
                       r.height - handle + thickness};
    const float cy = r.y + handle * 0.5f + (r.height - handle) * t;
    context.FillRect(track, tinted(trackColor), thickness * 0.5f);
    const UIRect fill = direction == Direction::BottomToTop
                            ? UIRect{track.x, track.y, thickness, cy - track.y}
                            : UIRect{track.x, cy, thickness, track.yMax() - cy};
    context.FillRect(fill, tinted(fillColor), thickness * 0.5f);
    context.FillCircle({r.x + r.width * 0.5f, cy}, handle * 0.42f, tinted(handleColor));
  }
}

// --- Dropdown ---------------------------------------------------------------

void Dropdown::SetValue(int value) {
  // An empty list gives 0; otherwise an index out of range goes to the nearest option.
  const int v = options.empty() ? 0 : Mathf::Clamp(value, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = options.empty() ? 0 : Mathf::Clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
}

void Dropdown::ClearOptions() {
  options.clear();
  // Resets the choice without firing onValueChanged.
  value_ = 0;
  Hide();
}

const std::string& Dropdown::captionText() const {
  static const std::string kEmpty;
  // With no options value_ is 0, which is already out of range. The static string gives the
  // returned reference something lasting to point to.
  if (value_ < 0 || value_ >= static_cast<int>(options.size())) return kEmpty;
  return options[static_cast<size_t>(value_)];
}

// Does nothing when already open or when there is nothing to list. The first row is held back so
// the last page stays full: with 10 options, 4 visible and value 8, it starts at 6 and shows 6 to
// 9.
void Dropdown::Show() {
  if (expanded_ || options.empty()) return;
  expanded_ = true;
  // Open with the current choice in view.
  firstVisible_ = std::max(0, std::min(value_, static_cast<int>(options.size()) - VisibleCount()));
  if (UISystem* ui = UISystem::Current()) ui->SetOpenDropdown(this);
}

void Dropdown::Hide() {
  // A closed dropdown must stop here, or disabling it would clear the UI system's record of
  // another one that is open.
  if (!expanded_) return;
  expanded_ = false;
  if (UISystem* ui = UISystem::Current()) ui->SetOpenDropdown(nullptr);
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // A disabled dropdown must not stay registered as the open one.
  Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded_) Hide();
  else Show();
}

int Dropdown::VisibleCount() const {
  const float h = ItemHeight();
  if (h <= 0) return static_cast<int>(options.size());
  const UIRect screen = canvas() ? canvas()->canvasRect() : UIRect{0, 0, 1920, 1080};
  const float below = rect().y - screen.y;
  const float above = screen.yMax() - rect().yMax();
  // Counts the whole rows that fit in the larger gap below or above the control, at least one.
  // With 250 below, 130 above and rows of 60, that is 4.
  const int room = std::max(1, static_cast<int>(std::max(below, above) / h));
  return std::min(static_cast<int>(options.size()), room);
}

UIRect Dropdown::ListRect() const {
  const float h = ItemHeight();
  const int n = VisibleCount();
  const float height = h * static_cast<float>(n);
  const UIRect screen = canvas() ? canvas()->canvasRect() : UIRect{0, 0, 1920, 1080};
  const UIRect& r = rect();
  // Below is preferred, then above. The last case mainly serves a row taller than both gaps: the
  // list is kept from going below the canvas's bottom and may cover the control.
  if (r.y - screen.y >= height) return {r.x, r.y - height, r.width, height};
  if (screen.yMax() - r.yMax() >= height) return {r.x, r.yMax(), r.width, height};
  return {r.x, std::max(screen.y, r.y - height), r.width, height};
}

int Dropdown::OptionAt(Vector2 p) const {
  if (!expanded_) return -1;
  const UIRect list = ListRect();
  if (!list.Contains(p)) return -1;
  const float h = ItemHeight();
  // Rows count down from the top edge: with the top at 500 and rows of 60, y 370 is row 2.
  // Contains includes the bottom edge, where the division gives one row too many, hence the
  // minimum.
  const int row = std::min(static_cast<int>((list.yMax() - p.y) / h), VisibleCount() - 1);
  const int index = firstVisible_ + row;
  return index < static_cast<int>(options.size()) ? index : -1;
}

void Dropdown::ScrollList(float steps) {
  const int maxFirst = static_cast<int>(options.size()) - VisibleCount();
  // Positive steps move towards the first option. Steps round to whole rows, so 0.4 moves nothing;
  // the inner maximum keeps the upper bound from going negative when all options fit.
  firstVisible_ = Mathf::Clamp(firstVisible_ - static_cast<int>(std::lround(steps)), 0, std::max(0, maxFirst));
}

void Dropdown::Draw(UIDrawContext& context) {
  const UIRect& r = rect();
  const Color tint = StateTint();
  auto tinted = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
  context.FillRect(r, tinted(backgroundColor), cornerRadius);
  const float pad = r.height * 0.3f;
  const UIRect label{r.x + pad, r.y, r.width - pad * 2 - r.height * 0.5f, r.height};
  context.DrawText(label, captionText(), fontSize, tinted(textColor), TextAnchor::MiddleLeft, false, false);
  // The arrow that says "this opens".
  const float s = r.height * 0.18f;
  const Vector2 c{r.xMax() - pad - s, r.y + r.height * 0.5f};
  // Flips the triangle: -1 puts the tip below its base while closed, 1 puts it above while open.
  const float dir = expanded_ ? 1.0f : -1.0f;
  context.list->AddTriangleFilled(context.ToScreen({c.x - s, c.y - dir * s * 0.5f}),
                                  context.ToScreen({c.x + s, c.y - dir * s * 0.5f}),
                                  context.ToScreen({c.x, c.y + dir * s * 0.6f}), context.ToImColor(tinted(textColor)));
}

void Dropdown::DrawList(UIDrawContext& context, Vector2 pointerCanvas) const {
  const UIRect list = ListRect();
  context.FillRect(list, listColor, cornerRadius);
  const float h = ItemHeight();
  const int n = VisibleCount();
  // Uses the same hit test as the pointer, so the highlighted row is the one OptionAt reports.
  const int hovered = OptionAt(pointerCanvas);
  const float pad = h * 0.3f;
  for (int row = 0; row < n; ++row) {
    const int index = firstVisible_ + row;
    if (index >= static_cast<int>(options.size())) break;
    const UIRect item{list.x, list.yMax() - h * static_cast<float>(row + 1), list.width, h};
    // Hover wins over the current choice when both fall on one row; the choice still shows by its
    // different text flag.
    if (index == hovered || index == value_)
      context.FillRect(item, index == hovered ? highlightColor : Color{1, 1, 1, 0.12f}, cornerRadius);
    context.DrawText({item.x + pad, item.y, item.width - pad * 2, item.height}, options[static_cast<size_t>(index)],
                     fontSize, textColor, TextAnchor::MiddleLeft, index == value_, false);
  }
}

}  // namespace bp
