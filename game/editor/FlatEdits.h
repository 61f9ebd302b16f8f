// The flat editor's changes to the grid, with undo and redo. Every change
// (a placement, a replacement, a stroke of placements or removals made while
// a button is held, a layer's clear) becomes one step that can be undone,
// kHistoryDepth steps back, and redone until a new change is made.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "game/levels/FlatGrid.h"

namespace beatpath {

enum class PlaceOutcome { Placed, OutsideGrid, AtLimit };

class FlatEdits {
 public:
  static constexpr size_t kHistoryDepth = 500;

  explicit FlatEdits(FlatGrid& grid) : grid_(grid) {}

  // Forgets every step (the grid was replaced); the revision goes on counting.
  void Reset();

  // Between these, every placement and removal joins one step.
  void BeginStroke();
  void EndStroke();
  bool inStroke() const { return inStroke_; }

  // Places `item` at its cell. First clears from the cell, at the item's
  // height, every object of the same index and angle, or every object there
  // at all when `replaceAll`. Nothing happens outside x 0..1999, y -10..29,
  // z -4..4, or when the grid already holds `objectLimit` objects (not even
  // a replacement).
  PlaceOutcome Place(const FlatItemValues& item, bool replaceAll, int objectLimit);
  // Removes every object of cell (z, x) at height y; returns how many.
  int RemoveAt(int z, int x, int y);
  // Removes every object of layer z; returns how many.
  int ClearLayer(int z);
  // The first object of cell (z, x) at height y, in order of placement.
  std::optional<FlatItemValues> PickAt(int z, int x, int y) const;

  bool CanUndo() const { return !undo_.empty() || !open_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Both end an open stroke first. False when there is nothing to undo/redo.
  bool Undo();
  bool Redo();
  size_t undoSteps() const { return undo_.size(); }

  // Counts every change to the grid, undo and redo included.
  uint64_t revision() const { return revision_; }

 private:
  struct Change {
    bool inserted;  // else erased
    FlatItemValues item;
    size_t position;
  };
  using Step = std::vector<Change>;

  void Insert(const FlatItemValues& item, size_t position);
  void Erase(int z, int x, size_t position);
  void RemoveWhere(int z, int x, int y, bool (*match)(const FlatItemValues&, const FlatItemValues&),
                   const FlatItemValues& like);
  void CloseStep();

  FlatGrid& grid_;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  Step open_;
  bool inStroke_ = false;
  uint64_t revision_ = 0;
};

}  // namespace beatpath
