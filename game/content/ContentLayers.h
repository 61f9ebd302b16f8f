// Physics layers of the level objects. The avatar's probes test only the
// ground layer, so they never stand on hazards or on trigger volumes.
#pragma once

#include <cstdint>

namespace beatpath {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kGroundLayer = 8;   // the floor and blocks (tag "Wall")
inline constexpr int kHazardLayer = 9;   // deadly objects (tag "Hazard")
inline constexpr int kTriggerLayer = 10; // pads, orbs, portals, the finish
inline constexpr int kPlayerLayer = 11;  // the avatar
inline constexpr int kDecorLayer = 12;   // decorations without collisions
inline constexpr int kAnchorLayer = 13;  // the path editor's anchors

inline constexpr uint32_t kGroundMask = 1u << kGroundLayer;

}  // namespace beatpath
