// Lifts the camera rig smoothly when the avatar climbs high above the path,
// so it stays in view, and lets it down again when the avatar drops.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace beatpath {

class CameraRaiser : public bp::Behaviour {
  BP_COMPONENT(CameraRaiser)

 public:
  bp::Ref<bp::Transform> block;  // the avatar, whose local height is followed
  float cameraHeight = 6.0f;     // band the avatar may rise in without a lift
  float myHeight = 0.0f;         // the current lift

  // The lift the raiser heads for, given the avatar's local height.
  static float TargetHeight(float blockHeight, float currentHeight, float band);

  // Each fixed step: 3 % of the way to the target lift, and the rig 3 % of
  // the way to that lift along the avatar's up direction.
  void FixedUpdate() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(block); }
};

}  // namespace beatpath
