#include "game/cameras/TitleCamera.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace beatpath {

void TitleCamera::Update() {
  // A turn about the parent's y axis, applied after the x and z tilt, so
  // those angles stay as they are.
  const bp::Quaternion turn = bp::Quaternion::Euler(0.0f, rotateSpd * bp::Time::deltaTime(), 0.0f);
  transform()->SetLocalRotation(turn * transform()->localRotation());
}

}  // namespace beatpath
