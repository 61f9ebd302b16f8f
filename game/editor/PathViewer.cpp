/*
 * Redraws a LineRenderer each frame so that it follows the spline around
 * PathFollower::distanceTravelled. Start resolves the references and caps the point count. Update
 * turns each point index into a distance, looks that up on the path, and replaces the height with
 * a fixed one.
 */
#include "game/editor/PathViewer.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/render/LineRenderer.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

// With length 15, n 80 and 20 travelled, point 0 lies at 12.5 and point 79 at 27.3125, one step
// short of 27.5.
float PathViewer::PointDistance(int i, int n, float length, float distanceTravelled) {
  return std::max(0.0f, length / static_cast<float>(n) * static_cast<float>(i) + distanceTravelled - length * 0.5f);
}

void PathViewer::Start() {
  if (!lr) lr = GetComponent<bp::LineRenderer>();
  if (!splinePath) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
  if (!splinePath) bp::Log::Write("PathViewer: the scene has no path to draw");
  if (lr && lr->positionCount() > kMaxPoints) {
    bp::Log::Write("PathViewer: " + std::to_string(lr->positionCount()) + " points asked for, drawing 80");
    lr->SetPositionCount(kMaxPoints);
  }
}

void PathViewer::Update() {
  if (!lr || !splinePath) return;
  // The count is read again each frame, so it is capped here too: positions has kMaxPoints
  // entries.
  const int n = std::min(lr->positionCount(), kMaxPoints);
  if (n <= 0) return;
  const bp::VertexPath& path = splinePath->path();
  if (path.empty()) return;
  for (int i = 0; i < n; ++i) {
    const float d = PointDistance(i, n, lineLength, PathFollower::distanceTravelled);
    const bp::Vector3 p = path.GetPointAtDistance(d, bp::EndOfPathInstruction::Loop);
    positions[static_cast<size_t>(i)] = {p.x, kGroundHeight, p.z};
  }
  for (int i = 0; i < n; ++i) lr->SetPosition(i, positions[static_cast<size_t>(i)]);
}

void PathViewer::RemapReferences(const bp::RefRemapper& map) {
  map(lr);
  map(splinePath);
}

}  // namespace beatpath
