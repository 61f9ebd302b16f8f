// Pointer events on widgets. A Behaviour on a widget's object (or on one of
// its parents) implements the interfaces it wants:
//
//   class HoldButton : public Behaviour, public IPointerDownHandler,
//                      public IPointerUpHandler, public IPointerExitHandler { ... };
//
// The UI system finds the topmost widget under the pointer and sends each
// event to the nearest object, from the widget up its parents, that has a
// handler for it (every handling behaviour on that object gets it).
//   Down   the primary button (or a touch) went down over the object.
//   Up     it came up again: sent to the object that got Down, wherever the
//          pointer is now.
//   Click  Up over the same object that got Down.
//   Enter/Exit  the pointer came over / left the object or its children
//          (a finger lifted from a touch screen leaves everything).
//   Drag   while held, after Down, each frame the pointer moved.
//   Scroll the wheel turned over the object.
// Hidden (inactive) objects and disabled behaviours get nothing.
#pragma once

#include "engine/math/Math.h"

namespace bp {

class GameObject;

struct PointerEventData {
  Vector2 position;        // pixels, origin bottom-left (as Input)
  Vector2 delta;           // movement since the last frame, pixels
  Vector2 pressPosition;   // where the press began, pixels
  Vector2 scrollDelta;     // wheel steps
  int pointerId = -1;      // -1 the mouse, else the first touch's finger id
  GameObject* pointerEnter = nullptr;  // the topmost widget under the pointer
  GameObject* pointerPress = nullptr;  // the object that got Down
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& data) = 0;
};

}  // namespace bp
