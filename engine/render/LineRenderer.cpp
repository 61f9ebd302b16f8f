/*
 * Keeps the point list of a line behind index and count checks, so that a bad edit is logged and
 * leaves the points as they were.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/App.h"

namespace bp {

LineRenderer::LineRenderer() = default;

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Write("LineRenderer: negative point count " + std::to_string(count) + " ignored");
    return;
  }
  positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    // On an empty list this reads "outside 0..-1", because the count is zero.
    Log::Write("LineRenderer: point " + std::to_string(index) + " is outside 0.." +
               std::to_string(positionCount() - 1));
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition, a bad index is not logged here.
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

}  // namespace bp
