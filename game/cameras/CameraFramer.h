// Keeps the avatar in the picture whatever the camera flight does: when the
// avatar nears the top or bottom of the screen the camera tilts towards it,
// and when level geometry (a ceiling seen from above, the floor from below)
// stands between them the camera slides towards the avatar's height. Both
// corrections are smooth, and ease back to the flight's own framing once
// they are no longer needed. The camera never goes below the floor.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace beatpath {

class CameraFramer : public bp::Behaviour {
  BP_COMPONENT(CameraFramer)

 public:
  bp::Ref<bp::Transform> target;  // the avatar
  bp::Ref<bp::Transform> path;    // the carrier that rides the path: its y is the floor
  float keepShare = 0.6f;         // the middle share of the height aimed for
  float minFloorClearance = 0.6f; // the camera's lowest height above the floor

  // True when level geometry (ground, blocks, hazards; not pass-through
  // objects) stands between `eye` and every one of the avatar's centre,
  // top and bottom: an avatar with any of them in sight is not hidden.
  static bool Hidden(bp::Vector3 eye, const bp::Transform& avatar);

  // The vertical viewport angle (degrees) above the view axis within which
  // a point stays inside the middle `share` of a picture of `fov` degrees.
  static float BandAngle(float fov, float share);

  // Where the camera stands on its rig when no correction is needed (its
  // place when the scene started); corrections ease back to it.
  bp::Vector3 restPosition() const { return restPosition_; }
  bp::Quaternion restRotation() const { return restRotation_; }

  void Start() override;
  void FixedUpdate() override;
  void RemapReferences(const bp::RefRemapper& map) override {
    map(target);
    map(path);
  }

 private:
  bp::Vector3 restPosition_{};
  bp::Quaternion restRotation_{};
};

}  // namespace beatpath
