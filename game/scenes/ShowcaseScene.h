// "Showcase": one screen with every piece of the renderer and the widgets -
// shapes in several shared materials, sky with stars, fog, a trail,
// particles, lines, flat sprites seen by an orthographic camera, and a panel
// with each widget.
#pragma once

namespace beatpath {

void RegisterShowcaseScene();

}  // namespace beatpath
