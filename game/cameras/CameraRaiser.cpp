/*
 * Keeps a lift that eases each fixed step toward a target with a dead band, then eases the rig
 * toward that lift.
 */
#include "game/cameras/CameraRaiser.h"

namespace beatpath {

namespace {
constexpr float kBlend = 0.03f;  // per fixed step, not scaled by its length
}

float CameraRaiser::TargetHeight(float blockHeight, float currentHeight, float band) {
  const float a = blockHeight + 1.0f;
  const float d = a - currentHeight;
  if (d < 0.0f) return a;
  // With band 6, lift 0 and avatar height 10, a is 11 and the target 5.
  if (d > band) return currentHeight + (d - band);
  return currentHeight;
}

void CameraRaiser::FixedUpdate() {
  if (!block) return;
  const float target = TargetHeight(block->localPosition().y, myHeight, cameraHeight);
  myHeight = myHeight + (target - myHeight) * kBlend;
  const bp::Vector3 goal = block->up() * myHeight;
  const bp::Vector3 p = transform()->localPosition();
  transform()->SetLocalPosition(p + (goal - p) * kBlend);
}

}  // namespace beatpath
