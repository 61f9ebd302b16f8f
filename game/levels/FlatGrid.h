// The flat editor's bucket structure as plain values: nine layers (z -4..4)
// of 2000 columns (x 0..1999), each cell a list of placed objects in order of
// placement. The editor keeps its live objects in the same shape and mirrors
// every change through a FlatGridListener, so the values here are what the
// level grid is written from.
//
// Rows of a loaded level that the buckets cannot hold (x outside 0..1999, z
// outside -4..4, an object index outside the catalogue) are kept aside
// unchanged and written back with the rest, so opening and quitting the
// editor never loses them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/levels/Level.h"

namespace beatpath {

// The grid values of one placed object, in the declared order of FlatItem.
struct FlatItemValues {
  int32_t index = 0;
  int32_t angle = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  bool operator==(const FlatItemValues&) const = default;
};

// Told of every change to the buckets, in the order they happen.
class FlatGridListener {
 public:
  virtual ~FlatGridListener() = default;
  // `item` now stands at position `position` of its cell list.
  virtual void Inserted(const FlatItemValues& item, size_t position) = 0;
  // The object at `position` of cell (z, x) is gone.
  virtual void Erased(int z, int x, size_t position) = 0;
};

class FlatGrid {
 public:
  static constexpr int kLayers = 9;
  static constexpr int kMinZ = -4;
  static constexpr int kMaxZ = 4;
  static constexpr int kColumns = 2000;
  static constexpr int kMinY = -10;
  static constexpr int kMaxY = 29;

  using Cell = std::vector<FlatItemValues>;

  FlatGrid();

  static bool HoldsColumn(int x) { return x >= 0 && x < kColumns; }
  static bool HoldsLayer(int z) { return z >= kMinZ && z <= kMaxZ; }
  static bool HoldsHeight(int y) { return y >= kMinY && y <= kMaxY; }

  const Cell& At(int z, int x) const { return layers_[static_cast<size_t>(z - kMinZ)][static_cast<size_t>(x)]; }
  // Placed objects in all cells of all layers (rows kept aside not counted).
  int TotalItems() const { return total_; }
  // Rows of the loaded level the buckets could not hold, in their order.
  const std::vector<FlatItemValues>& keptAside() const { return keptAside_; }
  void KeepAside(const FlatItemValues& row) { keptAside_.push_back(row); }

  // The primitive changes; the listener hears of each. An insert position
  // past the end appends; erasing past the end changes nothing.
  void Insert(const FlatItemValues& item, size_t position);
  void Append(const FlatItemValues& item) { Insert(item, At(item.z, item.x).size()); }
  FlatItemValues Erase(int z, int x, size_t position);

  void SetListener(FlatGridListener* listener) { listener_ = listener; }

 private:
  Cell& MutableAt(int z, int x) { return layers_[static_cast<size_t>(z - kMinZ)][static_cast<size_t>(x)]; }

  std::array<std::vector<Cell>, kLayers> layers_;
  std::vector<FlatItemValues> keptAside_;
  int total_ = 0;
  FlatGridListener* listener_ = nullptr;
};

}  // namespace beatpath
