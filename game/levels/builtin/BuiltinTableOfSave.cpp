/*
 * Maps a save number to its provider and returns the grid that GetData() builds; a number outside
 * 0 to 9, negatives included, gives a default-constructed Grid rather than an error.
 */
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/Saves.h"

namespace beatpath {

Grid BuiltinTableOfSave(int saveNumber) {
  switch (saveNumber) {
    case 0: return Save0::GetData();
    case 1: return Save1::GetData();
    case 2: return Save2::GetData();
    case 3: return Save3::GetData();
    case 4: return Save4::GetData();
    case 5: return Save5::GetData();
    case 6: return Save6::GetData();
    case 7: return Save7::GetData();
    case 8: return Save8::GetData();
    case 9: return Save9::GetData();
    default: return Grid{};
  }
}

}  // namespace beatpath
