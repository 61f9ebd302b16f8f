/*
 * Start splits the path once, and Update then drags one of its points while A is held, both
 * through the one splinePath reference that Start fills if the scene left it empty. Without a path
 * the probe still moves but edits nothing.
 */
#include "game/runtime/SplineTestProbe.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"

namespace beatpath {

namespace {
constexpr int kSplitSegment = 1;
constexpr int kDraggedPoint = 6;
}  // namespace

void SplineTestProbe::Start() {
  if (!splinePath) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
  if (!splinePath) return;
  bp::BezierPath& spline = splinePath->bezierPath();
  if (spline.NumPoints() < 7) {  // two segments at least
    bp::Log::Write("SplineTestProbe: the path has no segment 1 to split");
    return;
  }
  spline.SplitSegment(transform()->position(), kSplitSegment);
}

void SplineTestProbe::Update() {
  if (!bp::Input::GetKey(bp::Key::A)) return;
  transform()->SetPosition(transform()->position() + bp::Vector3{1, 0, 0});
  // Index 6 exists only from 7 points on; Start leaves a shorter path unsplit, so the count is
  // checked again here.
  if (splinePath && splinePath->bezierPath().NumPoints() > kDraggedPoint)
    splinePath->bezierPath().MovePoint(kDraggedPoint, transform()->position());
}

}  // namespace beatpath
