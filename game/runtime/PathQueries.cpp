/*
 * Looks up the point and rotation at a distance along a path without moving anything. Both
 * overloads share one straight-line fallback, which the follower version reaches when it has no
 * follower, no spline or no sampled points.
 */
#include "game/runtime/PathQueries.h"

#include "engine/path/PathCreator.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

PathPose PathPoseAt(const PathFollower* follower, float distance) {
  if (follower && follower->splinePath) {
    const bp::VertexPath& path = follower->splinePath->path();
    if (!path.empty())
      return {path.GetPointAtDistance(distance, follower->endOfPathInstruction),
              path.GetRotationAtDistance(distance, follower->endOfPathInstruction)};
  }
  // The empty path selects the fallback below, so distance 30 gives the point (30, 0, 0).
  return PathPoseAt(bp::VertexPath{}, distance);
}

PathPose PathPoseAt(const bp::VertexPath& path, float distance) {
  if (!path.empty())
    return {path.GetPointAtDistance(distance, bp::EndOfPathInstruction::Loop),
            path.GetRotationAtDistance(distance, bp::EndOfPathInstruction::Loop)};
  // Straight along +x: forward +x, the path normal (track's right) -z.
  return {bp::Vector3{distance, 0, 0}, bp::Quaternion::LookRotation({1, 0, 0}, {0, 0, -1})};
}

}  // namespace beatpath
