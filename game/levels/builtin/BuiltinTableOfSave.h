// The ten built-in level tables by the provider that holds each (SaveN).
// The levels' records are in game/common/GameWords.h.
#pragma once

#include "game/common/GameWords.h"
#include "game/levels/Level.h"

namespace beatpath {

// The table of provider SaveN (n = 0..9); an empty grid for any other n.
Grid BuiltinTableOfSave(int saveNumber);

}  // namespace beatpath
