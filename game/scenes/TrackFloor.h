// The floor under a play scene's track. What the avatar stands on are solid
// tiles tagged "Ground", laid along the path so that their top face is where
// the avatar's feet are. What the player sees is one continuous surface
// swept along the path (no cracks in bends, no steps on slopes), with light
// edges along both sides, in the floor shade of the level colour.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace beatpath {

class PathFollower;

struct TrackFloor {
  float length = 400;       // units of path covered (from 12 units before its start)
  float width = 14;         // across the track
  float tile = 4;           // spacing of the tiles along the path
  float overlap = 0.05f;    // tiles are this much longer than their spacing, so bends leave no gaps
};

// The surface and the edges of one stretch of the track, in world space.
struct TrackSurface {
  std::shared_ptr<bp::Mesh> surface;
  std::shared_ptr<bp::Mesh> edges;
};
TrackSurface SweepTrackSurface(const PathFollower* follower, float from, float to, float width);

// `material` is the floor material the level colour tints; the surface and
// edges are drawn in shades of it (TrackShade).
void BuildTrackFloor(const PathFollower* follower, std::shared_ptr<bp::Material> material, const TrackFloor& floor);

}  // namespace beatpath
