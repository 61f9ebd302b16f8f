#include "game/cameras/CameraFramer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/content/ContentLayers.h"

namespace beatpath {

namespace {
constexpr float kDegrees = 57.29578f;
constexpr float kTurn = 0.35f;      // share of the excess tilt taken per fixed step
constexpr float kSlide = 0.35f;    // share of the way to the avatar's height per fixed step while hidden
constexpr float kEdgeShare = 0.72f; // beyond this share of the height the tilt catches up at once
constexpr float kBodyRadius = 0.3f;  // the end of a sight line inside the avatar
constexpr float kRelax = 0.01f;    // share of the way back to the flight's framing per fixed step
}  // namespace

bool CameraFramer::Hidden(bp::Vector3 eye, const bp::Transform& avatar) {
  const bp::Vector3 centre = avatar.position();
  const bp::Vector3 up = avatar.up() * (0.4f * avatar.lossyScale().y);
  for (const bp::Vector3& point : {centre, centre + up, centre - up}) {
    const bp::Vector3 ray = point - eye;
    const float length = ray.magnitude();
    bp::RaycastHit hit;
    // The last stretch is the avatar's own body.
    if (length <= kBodyRadius) return false;
    if (!bp::Physics::Raycast(eye, ray, hit, length - kBodyRadius, kGroundMask | (1u << kHazardLayer), false))
      return false;
  }
  return true;
}

float CameraFramer::BandAngle(float fov, float share) {
  return std::atan(share * std::tan(fov * 0.5f / kDegrees)) * kDegrees;
}

void CameraFramer::Start() {
  restPosition_ = transform()->localPosition();
  restRotation_ = transform()->localRotation();
}

void CameraFramer::FixedUpdate() {
  if (!target || !target->gameObject()->activeInHierarchy()) return;
  auto* camera = GetComponent<bp::Camera>();
  bp::Transform* rig = transform()->parent();
  if (!camera || !rig) return;

  // Hidden behind level geometry: slide towards the avatar's height;
  // otherwise ease back to where the flight holds the camera.
  const bp::Vector3 aim = target->position();
  const bp::Vector3 from = transform()->position();
  const bool hidden = Hidden(from, *target);
  // The slide is measured along the path's up, not the rig's, which the
  // flight may have rolled.
  bp::Transform* frame = path ? path.get() : rig;
  // Moving the camera moves neither the path nor the rig: one inverse of
  // each (taken when first needed) serves the whole step.
  const bp::Matrix4x4 toPath = path ? path->worldToLocalMatrix() : bp::Matrix4x4{};
  std::optional<bp::Matrix4x4> rigInverse;
  auto toRigLocal = [&](bp::Vector3 p) {
    if (!rigInverse) rigInverse = rig->worldToLocalMatrix();
    return rigInverse->MultiplyPoint3x4(p);
  };
  if (hidden) {
    const bp::Matrix4x4 toFrame = path ? toPath : rig->worldToLocalMatrix();
    bp::Vector3 onFrame = toFrame.MultiplyPoint3x4(from);
    onFrame.y += (toFrame.MultiplyPoint3x4(aim).y - onFrame.y) * kSlide;
    transform()->SetLocalPosition(toRigLocal(frame->TransformPoint(onFrame)));
  } else {
    const bp::Vector3 local = transform()->localPosition();
    transform()->SetLocalPosition(local + (restPosition_ - local) * kRelax);
  }
  // Never below the floor the avatar runs on: the track's, or, where the
  // avatar flies under the track, the level's own floor below it.
  if (path) {
    const bp::Vector3 onPath = toPath.MultiplyPoint3x4(transform()->position());
    const float lowest = std::min(minFloorClearance, toPath.MultiplyPoint3x4(aim).y);
    if (onPath.y < lowest) {
      const bp::Vector3 raised = path->TransformPoint({onPath.x, lowest, onPath.z});
      transform()->SetLocalPosition(toRigLocal(raised));
    }
  }

  // Tilt so the avatar stays inside the middle band of the height.
  const bp::Vector3 seen = transform()->InverseTransformPoint(aim);
  if (seen.z <= 0.1f) {
    transform()->SetLocalRotation(bp::Quaternion::Slerp(transform()->localRotation(), restRotation_, kTurn));
    return;
  }
  const float angle = std::atan2(seen.y, seen.z) * kDegrees;
  const float band = BandAngle(camera->fieldOfView, keepShare);
  const float edge = BandAngle(camera->fieldOfView, kEdgeShare);
  auto beyond = [angle](float limit) { return angle > limit ? angle - limit : angle < -limit ? angle + limit : 0.0f; };
  const float excess = beyond(band);
  if (excess != 0.0f) {
    // Gently inside the band, at once near the picture's edge. A positive
    // angle is above the view axis; pitching up is a turn about -x.
    const float turn = excess * kTurn + beyond(edge) * (1.0f - kTurn);
    transform()->SetLocalRotation(transform()->localRotation() * bp::Quaternion::Euler(-turn, 0, 0));
  } else {
    transform()->SetLocalRotation(bp::Quaternion::Slerp(transform()->localRotation(), restRotation_, kRelax));
  }
}

}  // namespace beatpath
