// The providers of the ten built-in level tables. Each GetData() returns a
// new grid of N rows x 5 columns filled from the provider's constant table,
// so the caller may keep or change it. The tables are written by the level
// designer (apps/tools/level-designer) into Save0.cpp .. Save9.cpp.
#pragma once

#include "game/levels/Level.h"

namespace beatpath {

#define BEATPATH_SAVE_PROVIDER(N) \
  class Save##N {                 \
   public:                        \
    static Grid GetData();        \
  };
BEATPATH_SAVE_PROVIDER(0)
BEATPATH_SAVE_PROVIDER(1)
BEATPATH_SAVE_PROVIDER(2)
BEATPATH_SAVE_PROVIDER(3)
BEATPATH_SAVE_PROVIDER(4)
BEATPATH_SAVE_PROVIDER(5)
BEATPATH_SAVE_PROVIDER(6)
BEATPATH_SAVE_PROVIDER(7)
BEATPATH_SAVE_PROVIDER(8)
BEATPATH_SAVE_PROVIDER(9)
#undef BEATPATH_SAVE_PROVIDER

// Copies a constant table into a new grid (used by every provider).
Grid GridFromRows(const int32_t (*rows)[5], int count);

}  // namespace beatpath
