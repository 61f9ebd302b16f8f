// The turn of one frame about an object's own axes (z, then x, then y), made
// once for a frame length and shared by every object that spins at this rate:
// what Transform::Rotate(rate * dt, Space::Self) turns by, worked out once.
#pragma once

#include "engine/math/Math.h"

namespace beatpath {

class FrameTurn {
 public:
  explicit FrameTurn(bp::Vector3 degreesPerSecond) : rate_(degreesPerSecond) {}
  const bp::Quaternion& For(float dt) {
    if (dt != dt_) {
      dt_ = dt;
      turn_ = bp::Quaternion::Euler(rate_ * dt);
    }
    return turn_;
  }

 private:
  bp::Vector3 rate_;
  float dt_ = 0.0f;
  bp::Quaternion turn_ = bp::Quaternion::identity();
};

}  // namespace beatpath
