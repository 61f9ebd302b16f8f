// The base of every widget component: something the UI system lays out, may
// draw, and may hit with the pointer. The system fills in where the widget
// sits (canvas units) before it asks it to draw or to take input, and when
// anything reads it (see LayoutDemand).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutDemand.h"
#include "engine/ui/RectTransform.h"

namespace bp {

struct UIDrawContext;
class Canvas;

class UIBehaviour : public Behaviour {
 public:
  UIBehaviour() { isWidget_ = true; }

  // Draws the widget. The context knows the canvas scale and group alpha.
  virtual void Draw(UIDrawContext& /*context*/) {}
  // Whether the pointer can hit the widget's rectangle (and stops there).
  virtual bool IsRaycastTarget() const { return false; }

  // Where the widget was laid out (canvas units, after scale), the alpha of
  // its canvas groups, and whether its groups allow interaction; a stale
  // layout is made again first.
  const UIRect& rect() const {
    LayoutDemand::Settle();
    return rect_;
  }
  float groupAlpha() const {
    LayoutDemand::Settle();
    return groupAlpha_;
  }
  bool groupsAllowInteraction() const {
    LayoutDemand::Settle();
    return groupInteractable_;
  }
  Canvas* canvas() const {
    LayoutDemand::Settle();
    return canvas_;
  }

 protected:
  bool tintsWithState_ = false;  // set by Selectable

 private:
  friend class UISystem;
  UIRect rect_;
  float groupAlpha_ = 1;
  bool groupInteractable_ = true;
  Canvas* canvas_ = nullptr;
};

}  // namespace bp
