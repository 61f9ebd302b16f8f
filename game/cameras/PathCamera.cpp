/*
 * Turns the frame's pointer, key and wheel input into one turn and one move, with the pointer
 * position carried over from frame to frame.
 */
#include "game/cameras/PathCamera.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace beatpath {

namespace {
constexpr int kRightButton = 1;
}

void PathCamera::Start() { resetPos = transform()->position(); }

void PathCamera::ResetPosition() {
  transform()->SetPosition(resetPos);
  transform()->SetRotation(bp::Quaternion::identity());
  // Cleared along with the rotation: the next drag writes angles as a whole and would otherwise
  // snap back to the old turn.
  angles = {0, 0, 0};
}

void PathCamera::Update() {
  if (helpMenu && helpMenu->activeSelf()) return;
  bp::Vector3 move{};
  mousePos = bp::Vector3(bp::Input::mousePosition());
  bp::Transform* t = transform();
  if (bp::Input::GetMouseButton(kRightButton)) {
    // Pixels moved since the last frame, so the turn does not depend on the frame time.
    angles.x += (mousePosPrev.y - mousePos.y) * camSense;
    angles.y += (mousePos.x - mousePosPrev.x) * camSense;
    t->SetLocalEulerAngles(angles);
    if (bp::Input::GetKey(bp::Key::W)) move += t->forward();
    if (bp::Input::GetKey(bp::Key::S)) move -= t->forward();
    if (bp::Input::GetKey(bp::Key::D)) move += t->right();
    if (bp::Input::GetKey(bp::Key::A)) move -= t->right();
    camSpdCurrent = bp::Input::GetKey(bp::Key::LeftShift) ? camSpdFast : camSpd;
  }
  const float scroll = bp::Input::mouseScrollDelta().y;
  // With the default multiplier 50, speed 20 and a 0.02 s frame, this moves 20 units.
  if (scroll > 0) move += t->forward() * scrollMultiplier;
  if (scroll < 0) move -= t->forward() * scrollMultiplier;
  t->SetPosition(t->position() + move * camSpdCurrent * bp::Time::deltaTime());
  // Noted with the button up as well, so a new drag does not start with a jump.
  mousePosPrev = mousePos;
}

void PathCamera::RemapReferences(const bp::RefRemapper& map) { map(helpMenu); }

}  // namespace beatpath
