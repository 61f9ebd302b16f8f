/*
 * Changes cells while keeping the running total and the listener in step. Neither method checks z
 * or x, so callers must pass a layer and column the grid holds.
 */
#include "game/levels/FlatGrid.h"

#include <algorithm>

namespace beatpath {

FlatGrid::FlatGrid() {
  for (auto& layer : layers_) layer.resize(kColumns);
}

void FlatGrid::Insert(const FlatItemValues& item, size_t position) {
  Cell& cell = MutableAt(item.z, item.x);
  // Clipped before use, so the listener hears the position where the item really went.
  position = std::min(position, cell.size());
  cell.insert(cell.begin() + static_cast<std::ptrdiff_t>(position), item);
  ++total_;
  if (listener_) listener_->Inserted(item, position);
}

FlatItemValues FlatGrid::Erase(int z, int x, size_t position) {
  Cell& cell = MutableAt(z, x);
  if (position >= cell.size()) return {};
  const FlatItemValues item = cell[position];
  cell.erase(cell.begin() + static_cast<std::ptrdiff_t>(position));
  --total_;
  if (listener_) listener_->Erased(z, x, position);
  return item;
}

}  // namespace beatpath
