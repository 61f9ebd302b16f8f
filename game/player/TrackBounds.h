// Where an avatar on the track may be: its centre never below the floor's top
// face (half a unit below the path) and never above the highest corridor
// ceiling the built-in levels have (its underside 9.5 units up). A run that
// takes the avatar outside has left the track, whatever else it does.
#pragma once

namespace beatpath {

struct TrackBounds {
  static constexpr float kFloorTop = -0.5f;
  static constexpr float kCeiling = 9.5f;
  static constexpr bool Within(float height) { return height >= kFloorTop && height <= kCeiling; }
};

}  // namespace beatpath
