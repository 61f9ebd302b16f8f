// The grid values carried by each object placed in the flat editor. The
// editor always reads an object's cell and angle from here, never from its
// position.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/levels/FlatGrid.h"

namespace beatpath {

class FlatItem : public bp::Component {
  BP_COMPONENT(FlatItem)

 public:
  int32_t index = 0;
  int32_t angle = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  FlatItemValues values() const { return {index, angle, x, y, z}; }
  void Set(const FlatItemValues& v) {
    index = v.index;
    angle = v.angle;
    x = v.x;
    y = v.y;
    z = v.z;
  }

  // The pose of a placed object at `angle` degrees: its forward axis along
  // +x, then turned counter-clockwise as the editor camera sees it (at 90
  // the forward axis points up). The same pose the level gives it along the
  // path.
  static bp::Quaternion Pose(float angleDegrees) {
    return bp::Quaternion::AngleAxis(angleDegrees, bp::Vector3::forward()) *
           bp::Quaternion::LookRotation(bp::Vector3::right(), bp::Vector3::up());
  }
};

}  // namespace beatpath
