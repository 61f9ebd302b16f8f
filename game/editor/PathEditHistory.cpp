/*
 * Moves whole anchor lists between two stacks: Undo and Redo each take the newest list from one
 * and push the caller's current list onto the other, so the caller must put the returned list in
 * place.
 */
#include "game/editor/PathEditHistory.h"

namespace beatpath {

void PathEditHistory::Record(const Anchors& before, const Anchors& after) {
  // Leaving here also keeps the redo steps when nothing changed.
  if (before == after) return;
  undo_.push_back(before);
  if (static_cast<int>(undo_.size()) > capacity_) undo_.pop_front();
  redo_.clear();
}

std::optional<PathEditHistory::Anchors> PathEditHistory::Undo(const Anchors& current) {
  if (undo_.empty()) return std::nullopt;
  Anchors back = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(current);
  return back;
}

std::optional<PathEditHistory::Anchors> PathEditHistory::Redo(const Anchors& current) {
  if (redo_.empty()) return std::nullopt;
  Anchors forward = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(current);
  if (static_cast<int>(undo_.size()) > capacity_) undo_.pop_front();
  return forward;
}

void PathEditHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace beatpath
