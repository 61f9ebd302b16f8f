// The floor under a play scene's track: solid tiles tagged "Ground", laid
// along the path so that their top face is where the avatar's feet are.
#pragma once

#include <memory>

#include "engine/render/Material.h"

namespace beatpath {

class PathFollower;

struct TrackFloor {
  float length = 400;       // units of path covered (from 12 units before its start)
  float width = 14;         // across the track
  float tile = 4;           // spacing of the tiles along the path
  float overlap = 0.05f;    // tiles are this much longer than their spacing, so bends leave no gaps
};

void BuildTrackFloor(const PathFollower* follower, std::shared_ptr<bp::Material> material, const TrackFloor& floor);

}  // namespace beatpath
