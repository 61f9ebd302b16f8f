// Plays a player-made level's recorded camera flight: the workspace's camera
// grid (pitch, yaw, roll in tenths of a degree, time in tenths of a second)
// becomes three keyed curves, and every frame the rig that carries this
// component takes the angles of the clock that has run since the avatar
// started moving.
#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/levels/Level.h"

namespace beatpath {

class PathFollower;

class CameraPlayback : public bp::Behaviour {
  BP_COMPONENT(CameraPlayback)

 public:
  Grid data;                  // the camera grid being played (N x 4)
  bp::AnimationCurve curveX;  // grid time -> pitch, both in grid units
  bp::AnimationCurve curveY;  // grid time -> yaw
  bp::AnimationCurve curveZ;  // grid time -> roll
  float currentTime = 0.0f;   // seconds of game time since the follower became ready
  bp::Ref<PathFollower> pathFollower;

  // Takes the workspace's camera grid, finds the scene's follower and keys the
  // curves one row at a time. A missing or malformed grid adds no keys.
  void InitializeCurves();
  // Sets the rig's local angles to the curves at `time` seconds.
  void SetAtTime(float time);

  // Each fixed step: the clock runs while the follower is ready.
  void FixedUpdate() override;
  // Each frame: the rig shows the clock's last value.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
