// The controls: Button, Toggle, Slider, Dropdown and InputField.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace bp {

// Colour multipliers a control applies to its target graphic by state.
struct ColorBlock {
  Color normal = Color::white();
  Color highlighted{0.92f, 0.92f, 0.92f, 1};
  Color pressed{0.72f, 0.72f, 0.72f, 1};
  Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
};

// A control the pointer can work. It reacts only while `interactable` and
// its canvas groups allow it; it still stops the pointer while it does not.
class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  Selectable() { tintsWithState_ = true; }
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  // Reached by the keyboard and controller focus (Tab, arrows, d-pad); a
  // control that must not take the focus (a level's on-screen pause button,
  // which the jump keys would otherwise walk onto) turns this off.
  bool navigable = true;
  ColorBlock colors;
  // Tinted by state; the Graphic on the same object when not set.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const { return interactable && groupsAllowInteraction(); }
  bool IsRaycastTarget() const override { return true; }
  State state() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerEnter(const PointerEventData&) override { pointerInside_ = true; }
  void OnPointerExit(const PointerEventData&) override { pointerInside_ = false; }
  void OnPointerDown(const PointerEventData&) override { pointerDown_ = true; }
  void OnPointerUp(const PointerEventData&) override { pointerDown_ = false; }
  void OnDisable() override { pointerInside_ = pointerDown_ = false; }
  void RemapReferences(const RefRemapper& map) override { map(targetGraphic); }

  // Applies the state tint to the target graphic (the UI system, at drawing
  // or when the tint is read).
  void ApplyTint();

  // The focus's Enter or controller A: what a click does (nothing here).
  virtual void OnSubmit() {}
  // Left or right (-1, +1) while focused; true when the control used it
  // (a slider steps) so the focus stays.
  virtual bool OnStep(int /*direction*/) { return false; }

 protected:
  // The state multiplier, for controls that draw themselves.
  Color StateTint() const;

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

// Fires onClick when the pointer is released over the button it went down on.
// It draws nothing itself: give its object an Image (the face, which the
// pointer hits and the state tints) and a child Text (the label). Without a
// Graphic on its object its rectangle is an invisible hit area.
class Button final : public Selectable, public IPointerClickHandler {
  BP_COMPONENT(Button)

 public:
  UIEvent<> onClick;
  // Pressed by Escape or a controller's B while it is on screen: the screen's
  // way back.
  bool cancel = false;
  bool IsRaycastTarget() const override;
  void OnPointerClick(const PointerEventData& data) override;
  void OnSubmit() override;
};

// An on/off switch drawn as a box with a tick at the left of its rectangle
// (a child Text can label it). A click flips it.
class Toggle final : public Selectable, public IPointerClickHandler {
  BP_COMPONENT(Toggle)

 public:
  Color boxColor{0.12f, 0.12f, 0.16f, 0.9f};
  Color outlineColor = Color::white();
  Color checkColor{0.3f, 0.9f, 0.55f, 1};
  float boxSize = 64;  // canvas units; the box is square, centred vertically
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

  void OnPointerClick(const PointerEventData& data) override;
  void OnSubmit() override;
  void Draw(UIDrawContext& context) override;

 private:
  bool isOn_ = false;
};

// A value between minValue and maxValue chosen by pressing or dragging along
// the track. Drawn as a rounded track, its filled part and a round handle.
class Slider final : public Selectable, public IDragHandler {
  BP_COMPONENT(Slider)

 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Color trackColor{0.15f, 0.15f, 0.2f, 0.9f};
  Color fillColor{0.35f, 0.75f, 1.0f, 1};
  Color handleColor = Color::white();
  float trackThickness = 0.35f;  // fraction of the short side
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); listeners hear of
  // a change only.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void Draw(UIDrawContext& context) override;
  // A twentieth of the range (one whole number at least).
  bool OnStep(int direction) override;

 private:
  float Clamped(float v) const;
  void SetFromPointer(Vector2 pixels);
  float value_ = 0;
};

// A choice from a list. Pressing it opens the list of options below it (above
// when there is no room); picking one sets `value`, fires onValueChanged when
// it changed and closes the list; a press anywhere else closes the list and
// goes no further. The wheel scrolls a long list.
class Dropdown final : public Selectable, public IPointerClickHandler {
  BP_COMPONENT(Dropdown)

 public:
  std::vector<std::string> options;
  float fontSize = 40;
  Color backgroundColor{0.12f, 0.12f, 0.16f, 0.92f};
  Color textColor = Color::white();
  Color listColor{0.08f, 0.08f, 0.11f, 0.97f};
  Color highlightColor{0.35f, 0.75f, 1.0f, 0.45f};
  float cornerRadius = 16;
  float itemHeight = 0;  // canvas units; 0 uses the dropdown's own height
  UIEvent<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options; listeners hear of a change only.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();
  const std::string& captionText() const;

  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide();

  void OnPointerClick(const PointerEventData& data) override;
  void OnDisable() override;
  void Draw(UIDrawContext& context) override;

  // The open list (the UI system draws it over everything and hits it first).
  UIRect ListRect() const;
  // The option under a canvas point of the open list, or -1.
  int OptionAt(Vector2 canvasPoint) const;
  void ScrollList(float steps);
  void DrawList(UIDrawContext& context, Vector2 pointerCanvas) const;

 private:
  float ItemHeight() const { return itemHeight > 0 ? itemHeight : rect().height; }
  int VisibleCount() const;
  int value_ = 0;
  bool expanded_ = false;
  int firstVisible_ = 0;
};

}  // namespace bp
