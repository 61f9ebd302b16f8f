// The recorder's camera pivot. The author turns it with the pointer (pitch
// and yaw) and rolls it with Z and C; its angles add up without ever being
// wrapped, so a turn and a half reads 540 degrees.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace beatpath {

class BoomArm : public bp::Behaviour {
  BP_COMPONENT(BoomArm)

 public:
  static constexpr float kRollRate = 60.0f;     // degrees per second with Z or C
  static constexpr float kFastRollFactor = 3.0f;  // while Left Shift is held

  float spd = 30.0f;          // degrees per unit of pointer movement
  bp::Vector3 myEulerAngles;  // accumulated x, y, z in degrees

  // Degrees per second of roll: -60 with Z, +60 with C (0 with both),
  // tripled with Shift.
  static float RollRate(bool z, bool c, bool fast);

  // Takes the arm's angles and locks the pointer.
  void Start() override;
  // Pitch and yaw from this frame's pointer movement (not scaled by the
  // frame time), roll from the keys over the frame time.
  void Update() override;
  // However the scene ends, the pointer is free again.
  void OnDestroy() override;
};

}  // namespace beatpath
