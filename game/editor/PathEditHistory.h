// Undo and redo of the path editor's anchors: each step keeps the whole
// anchor list as it was before the change. A drag counts as one step (the
// editor records the list from the press, once, when the button is
// released). Holds the latest `capacity` steps; the oldest go first.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "game/levels/PathGrid.h"

namespace beatpath {

class PathEditHistory {
 public:
  using Anchors = std::vector<PathAnchor>;
  static constexpr int kDefaultCapacity = 256;

  explicit PathEditHistory(int capacity = kDefaultCapacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  // A change was made: `before` is the list as it was. Clears the redo
  // steps. A "change" that left the list as it was records nothing.
  void Record(const Anchors& before, const Anchors& after);
  // The list to go back to from `current`, or nothing when there is no step.
  std::optional<Anchors> Undo(const Anchors& current);
  std::optional<Anchors> Redo(const Anchors& current);
  void Clear();

  int undoCount() const { return static_cast<int>(undo_.size()); }
  int redoCount() const { return static_cast<int>(redo_.size()); }

 private:
  int capacity_;
  std::deque<Anchors> undo_;
  std::deque<Anchors> redo_;
};

}  // namespace beatpath
