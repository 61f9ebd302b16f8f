/*
 * Turns pointer movement and held keys into running angles, written to the transform on each
 * Update. After Start they are not read back from it, so whole turns survive for
 * CameraAnimator::RecordArm to copy.
 */
#include "game/cameras/BoomArm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace beatpath {

float BoomArm::RollRate(bool z, bool c, bool fast) {
  // Opposite keys cancel before the fast factor applies; Z alone with fast gives -60 * 3 = -180.
  const float rate = (z ? -kRollRate : 0.0f) + (c ? kRollRate : 0.0f);
  return fast ? rate * kFastRollFactor : rate;
}

void BoomArm::Start() {
  myEulerAngles = transform()->localEulerAngles();
  bp::Input::SetPointerLocked(true);
}

void BoomArm::Update() {
  const float mouseY = bp::Input::GetAxisRaw("Mouse Y");
  const float mouseX = bp::Input::GetAxisRaw("Mouse X");
  const bool fast = bp::Input::GetKey(bp::Key::LeftShift);
  myEulerAngles.x -= mouseY * spd;
  myEulerAngles.y += mouseX * spd;
  myEulerAngles.z += RollRate(bp::Input::GetKey(bp::Key::Z), bp::Input::GetKey(bp::Key::C), fast) *
                     bp::Time::deltaTime();
  transform()->SetLocalEulerAngles(myEulerAngles);
}

void BoomArm::OnDestroy() { bp::Input::SetPointerLocked(false); }

}  // namespace beatpath
