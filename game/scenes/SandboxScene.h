// "Sandbox": a short level that uses every kind of object of the built-in
// catalogue, to play and to test the runtime and the avatar with.
#pragma once

#include "game/levels/Level.h"

namespace beatpath {

// Registers the scene "Sandbox" and its object table.
void RegisterSandboxScene();
// The hand-made object table (ascending distances, closed by the sentinel row).
Grid SandboxTable();
// Where the finish stands.
inline constexpr int kSandboxFinishDistance = 388;

}  // namespace beatpath
