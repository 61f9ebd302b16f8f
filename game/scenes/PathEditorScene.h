// The scene "Path Editor": the level's path shaped in 3D over a ground
// plane, its objects previewed along it, a free camera, and the editor's
// controls. Reached from the editor hub; returns there.
#pragma once

namespace beatpath {

void RegisterPathEditorScene();

}  // namespace beatpath
