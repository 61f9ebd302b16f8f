// The play scene's own shades of the floor material the level colour tints:
// the track's surface turned to another hue and darker, so floor and sky
// never read as one; its edges a light tint of the level colour, so the
// track's sides show on any colour; and the decorations a dimmer shade of
// the level colour (the pulsing ones a soft light tint), so they read as
// scenery. Follows the floor material
// every frame, through every colour fade.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace bp {
class Material;
}

namespace beatpath {

class TrackShade : public bp::Behaviour {
  BP_COMPONENT(TrackShade)

 public:
  static constexpr float kHueTurn = 0.5f;  // the floor's hue opposite the sky's

  std::shared_ptr<bp::Material> ground;   // tinted by the level colour
  std::shared_ptr<bp::Material> surface;  // drawn on the track's top and bottom
  std::shared_ptr<bp::Material> edges;    // drawn along its sides
  std::shared_ptr<bp::Material> decorations;
  std::shared_ptr<bp::Material> glows;    // the pulsing decorations

  static bp::Color SurfaceOf(bp::Color level);
  static bp::Color EdgeOf(bp::Color level);
  static bp::Color DecorationOf(bp::Color level);
  static bp::Color GlowOf(bp::Color level);

  // Sets both shades from the floor material's colour now.
  void Refresh();
  void LateUpdate() override;
};

}  // namespace beatpath
