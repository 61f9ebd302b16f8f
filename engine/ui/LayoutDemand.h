// Where the widgets stand is worked out only when something needs it. The UI
// system marks its layout stale at each frame's start and end and at
// drawing; every getter of a laid-out value (a widget's rectangle, groups or
// canvas, a rectangle's last placement, a canvas's scale, a graphic's state
// tint) settles it first. A headless run that never points at, reads or
// draws the UI never lays it out. The first read after one of those points
// lays the UI out as it stands then; later reads share that layout until the
// next point.
#pragma once

namespace bp {

class LayoutDemand {
 public:
  // Lays the current UI system's canvases out when they are stale.
  static void Settle();
  // The same, then the controls' state tints when those are stale too.
  static void SettleTints();
};

}  // namespace bp
