// One builder for the ten built-in level scenes: each gets its own path
// (laid for its sections, banked in the turns), song, camera flight
// "Cam Animation 1", starting colour, render distance, floor and sky, from
// its BuiltinLevelInfo and its table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "game/levels/Level.h"

namespace beatpath {

struct BuiltinLevelInfo;

// Builds the level's scene from its record.
void BuildBuiltinLevelScene(const BuiltinLevelInfo& info);

// The anchors of a level's path and their normal angles (degrees).
struct LevelPath {
  std::vector<bp::Vector3> anchors;
  std::vector<float> normalAngles;
};
LevelPath BuiltinLevelPath(const BuiltinLevelInfo& info);
// The stretches (first, last distance) of a table under a ceiling or in a
// tunnel, where the path runs straight and level.
std::vector<std::pair<float, float>> EnclosedStretches(const Grid& table);

// Seconds from the start to the (first) finish, with the table's speed portals.
float BuiltinLevelSeconds(const BuiltinLevelInfo& info, const Grid& table);

}  // namespace beatpath
