// The path editor's anchors as path grid rows: one row per anchor in path
// order, holding the position in hundredths of a unit (x, y, z x 100, halves
// to even) and the normal angle in degrees. (Rows become anchors through
// PathSetterEditor::AnchorsOfGrid, which the play-test shares.)
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "game/levels/Level.h"

namespace beatpath {

struct PathAnchor {
  bp::Vector3 position;
  int32_t angle = 0;  // normal angle, degrees 0..359

  bool operator==(const PathAnchor&) const = default;
};

// Anchors -> grid of (count) x 4 rows in order.
Grid PathGridFromAnchors(std::span<const PathAnchor> anchors);

// The editor's raster: each coordinate rounded to the nearest 0.01 (halves
// of a hundredth to even).
float SnapToHundredths(float value);
bp::Vector3 SnapToHundredths(bp::Vector3 position);

}  // namespace beatpath
