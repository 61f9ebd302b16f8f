/*
 * Edits reach the grid through the private Insert and Erase, which also log each change with its
 * cell position in the open step. CloseStep moves that step to the undo stack, right after a lone
 * edit or when a stroke ends. Undo and Redo close the open step first, then replay a step straight
 * on the grid without logging it, and hand it to the other stack. So redo_ is empty whenever open_
 * holds a change.
 */
#include "game/editor/FlatEdits.h"

#include <ranges>

namespace beatpath {

void FlatEdits::Reset() {
  undo_.clear();
  redo_.clear();
  open_.clear();
  inStroke_ = false;
}

void FlatEdits::BeginStroke() {
  CloseStep();
  inStroke_ = true;
}

void FlatEdits::EndStroke() {
  inStroke_ = false;
  CloseStep();
}

void FlatEdits::CloseStep() {
  if (open_.empty()) return;
  undo_.push_back(std::move(open_));
  open_.clear();
  if (undo_.size() > kHistoryDepth) undo_.pop_front();
}

void FlatEdits::Insert(const FlatItemValues& item, size_t position) {
  if (open_.empty()) redo_.clear();  // a new change ends the redo line
  grid_.Insert(item, position);
  open_.push_back({true, item, position});
  ++revision_;
}

void FlatEdits::Erase(int z, int x, size_t position) {
  if (open_.empty()) redo_.clear();
  const FlatItemValues item = grid_.Erase(z, x, position);
  open_.push_back({false, item, position});
  ++revision_;
}

void FlatEdits::RemoveWhere(int z, int x, int y, bool (*match)(const FlatItemValues&, const FlatItemValues&),
                            const FlatItemValues& like) {
  const FlatGrid::Cell& cell = grid_.At(z, x);
  // Walks from the back because an erase shifts the later items down, which leaves the indices
  // still to visit valid. `cell` is read again after each erase, so it must stay a live view of
  // the grid's cell.
  for (size_t i = cell.size(); i-- > 0;) {
    if (cell[i].y == y && match(cell[i], like)) Erase(z, x, i);
  }
}

PlaceOutcome FlatEdits::Place(const FlatItemValues& item, bool replaceAll, int objectLimit) {
  if (!FlatGrid::HoldsColumn(item.x) || !FlatGrid::HoldsHeight(item.y) || !FlatGrid::HoldsLayer(item.z))
    return PlaceOutcome::OutsideGrid;
  if (grid_.TotalItems() >= objectLimit) return PlaceOutcome::AtLimit;
  if (replaceAll) {
    RemoveWhere(item.z, item.x, item.y, [](const auto&, const auto&) { return true; }, item);
  } else {
    RemoveWhere(item.z, item.x, item.y,
                [](const auto& a, const auto& b) { return a.index == b.index && a.angle == b.angle; }, item);
  }
  Insert(item, grid_.At(item.z, item.x).size());
  if (!inStroke_) CloseStep();
  return PlaceOutcome::Placed;
}

int FlatEdits::RemoveAt(int z, int x, int y) {
  // Height needs no check: it is only compared, while x and z pick the cell.
  if (!FlatGrid::HoldsColumn(x) || !FlatGrid::HoldsLayer(z)) return 0;
  const int before = grid_.TotalItems();
  RemoveWhere(z, x, y, [](const auto&, const auto&) { return true; }, {});
  if (!inStroke_) CloseStep();
  return before - grid_.TotalItems();
}

int FlatEdits::ClearLayer(int z) {
  if (!FlatGrid::HoldsLayer(z)) return 0;
  // Closes what a running stroke has logged so far, so that the clear is a step of its own.
  CloseStep();
  const int before = grid_.TotalItems();
  for (int x = 0; x < FlatGrid::kColumns; ++x) {
    for (size_t i = grid_.At(z, x).size(); i-- > 0;) Erase(z, x, i);
  }
  CloseStep();
  return before - grid_.TotalItems();
}

std::optional<FlatItemValues> FlatEdits::PickAt(int z, int x, int y) const {
  if (!FlatGrid::HoldsColumn(x) || !FlatGrid::HoldsLayer(z)) return std::nullopt;
  for (const FlatItemValues& v : grid_.At(z, x))
    if (v.y == y) return v;
  return std::nullopt;
}

bool FlatEdits::Undo() {
  CloseStep();
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // A position holds only for the moment of its change, so changes are undone last to first.
  // Clearing A, B, C logs positions 2, 1, 0; undoing puts A back at 0, B at 1 and C at 2.
  for (const Change& c : std::views::reverse(step)) {
    if (c.inserted) grid_.Erase(c.item.z, c.item.x, c.position);
    else grid_.Insert(c.item, c.position);
    ++revision_;
  }
  redo_.push_back(std::move(step));
  return true;
}

bool FlatEdits::Redo() {
  CloseStep();
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  for (const Change& c : step) {
    if (c.inserted) grid_.Insert(c.item, c.position);
    else grid_.Erase(c.item.z, c.item.x, c.position);
    ++revision_;
  }
  undo_.push_back(std::move(step));
  if (undo_.size() > kHistoryDepth) undo_.pop_front();
  return true;
}

}  // namespace beatpath
