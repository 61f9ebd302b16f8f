/*
 * LateUpdate derives up to four shades from the ground material's colour each frame and writes
 * them into the other materials; a null one is skipped, and without a ground nothing changes.
 */
#include "game/runtime/TrackShade.h"

#include <cmath>

#include "engine/render/Material.h"

namespace beatpath {

bp::Color TrackShade::SurfaceOf(bp::Color level) {
  const bp::HSV hsv = bp::RGBToHSV(level);
  // The hue wraps at 1: 0.7 + 0.5 = 1.2 becomes 0.2.
  return bp::HSVToRGB(std::fmod(hsv.h + kHueTurn, 1.0f), hsv.s * 0.75f, hsv.v * 0.6f);
}

bp::Color TrackShade::EdgeOf(bp::Color level) {
  const bp::Color white = bp::Color::white();
  return level + (white - level) * 0.7f;
}

bp::Color TrackShade::DecorationOf(bp::Color level) {
  const bp::HSV hsv = bp::RGBToHSV(level);
  // Capping first keeps an over-bright level colour at 0.8 or below.
  return bp::HSVToRGB(hsv.h, hsv.s * 0.5f, std::fmin(hsv.v, 1.0f) * 0.8f);
}

bp::Color TrackShade::GlowOf(bp::Color level) { return level + (bp::Color::white() - level) * 0.45f; }

void TrackShade::Refresh() {
  if (!ground) return;
  if (surface) surface->color = SurfaceOf(ground->color);
  if (edges) edges->color = EdgeOf(ground->color);
  if (decorations) decorations->color = DecorationOf(ground->color);
  if (glows) glows->color = GlowOf(ground->color);
}

void TrackShade::LateUpdate() { Refresh(); }

}  // namespace beatpath
