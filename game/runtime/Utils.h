// Small vector helpers used throughout the game.
#pragma once

#include "engine/math/Math.h"

namespace beatpath::Utils {

inline bp::Vector3 ChangeX(bp::Vector3 v, float x) { return {x, v.y, v.z}; }
inline bp::Vector3 ChangeY(bp::Vector3 v, float y) { return {v.x, y, v.z}; }
inline bp::Vector3 ChangeZ(bp::Vector3 v, float z) { return {v.x, v.y, z}; }

}  // namespace beatpath::Utils
