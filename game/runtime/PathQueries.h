// The follower's path, asked for a point and a rotation at a distance with
// the follower's end-of-path mode. Without a follower or a path the track is
// the world's +x axis with the track's up along +y.
#pragma once

#include "engine/math/Math.h"

namespace bp {
class VertexPath;
}

namespace beatpath {

class PathFollower;

struct PathPose {
  bp::Vector3 point;
  bp::Quaternion rotation;  // forward = travel, up = the path normal (the track's right)
};

PathPose PathPoseAt(const PathFollower* follower, float distance);
// The same on a sampled path (distances past the end wrap round).
PathPose PathPoseAt(const bp::VertexPath& path, float distance);

}  // namespace beatpath
