// The root of a piece of screen UI, and the groups and masks inside it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace bp {

// A root that draws its children in hierarchy order, over the 3D scene.
// Canvases draw in ascending sortingOrder (equal orders in creation order);
// the pointer meets the last-drawn widget first. Its layout is designed at
// referenceResolution and scaled to the screen: the scale blends the width
// and height ratios (in log space) by matchWidthOrHeight (0 width, 1 height).
// A Canvas below another active Canvas is part of that canvas.
class Canvas final : public Behaviour {
  BP_COMPONENT(Canvas)

 public:
  int sortingOrder = 0;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit for a screen of the given size (before the
  // player's UI scale).
  float ScaleFor(int screenWidth, int screenHeight) const;

  // The player's UI scale for every canvas (1 .. 4; 1 at start). The UI
  // system grows each canvas by it as far as its widgets still fit on the
  // screen: a layout that would run off the screen grows less.
  static void SetUserScale(float scale);
  static float userScale();
  // Last laid out (first when stale): the scale and the canvas rectangle in
  // canvas units.
  float scaleFactor() const {
    LayoutDemand::Settle();
    return scale_;
  }
  const UIRect& canvasRect() const {
    LayoutDemand::Settle();
    return rect_;
  }

  void OnEnable() override;
  void OnDisable() override;
  // Every active and enabled canvas, so that the UI never scans the world.
  static const std::vector<Canvas*>& Enabled();

 private:
  friend class UISystem;
  float scale_ = 1;
  UIRect rect_{0, 0, 1920, 1080};
  // The grown scale chosen for the screen size, the design's own scale
  // there, the user scale and the widget count it was chosen at (chosen
  // again when one of them changes).
  struct Fit {
    int width = 0, height = 0, widgets = -1;
    float base = 0, userScale = 0, scale = 1;
  } fit_;
};

// Fades and locks a part of the UI: alpha multiplies every widget below;
// with interactable false no widget below reacts; with blocksRaycasts false
// the pointer passes through them.
class CanvasGroup final : public Behaviour {
  BP_COMPONENT(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips the drawing and the pointer hits of everything below to the
// object's rectangle (scroll views).
class RectMask final : public Behaviour {
  BP_COMPONENT(RectMask)
};

}  // namespace bp
