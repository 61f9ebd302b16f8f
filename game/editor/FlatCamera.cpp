/*
 * Moves the camera in Update by the drag and then the keys, clamps the result and shows it on the
 * slider. ClampPosition also refreshes leftSide and rightSide, so a move made elsewhere shows in
 * them after the next clamp.
 */
#include "game/editor/FlatCamera.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"

namespace beatpath {

namespace {
bp::Vector3 Pointer() {
  const bp::Vector2 p = bp::Input::mousePosition();
  return {p.x, p.y, 0};
}
}  // namespace

void FlatCamera::RemapReferences(const bp::RefRemapper& map) {
  map(cam);
  map(worldSlider);
}

void FlatCamera::Update() {
  if (!cam) return;
  bp::Transform* t = transform();
  mousePos = Pointer();
  if (bp::Input::GetMouseButton(2)) {
    bp::Vector3 delta = cam->ScreenToWorldPoint(mousePosPrev) - cam->ScreenToWorldPoint(mousePos);
    delta.z = 0;
    t->SetPosition(t->position() + delta);
  }
  // Stored while the button is up too, or the first frame of a drag would jump.
  mousePosPrev = mousePos;

  const float speed = bp::Input::GetKey(bp::Key::LeftShift) ? camSpdFast : camSpdNormal;
  const float step = speed * bp::Time::deltaTime();
  bp::Vector3 move;
  if (bp::Input::GetKey(bp::Key::A)) move.x -= step;
  if (bp::Input::GetKey(bp::Key::D)) move.x += step;
  if (bp::Input::GetKey(bp::Key::W)) move.y += step;
  if (bp::Input::GetKey(bp::Key::S)) move.y -= step;
  t->SetPosition(t->position() + move);
  ClampPosition();
  UpdateSlider();
}

void FlatCamera::ClampPosition() {
  if (!cam) return;
  const float h = cam->orthographicSize;
  const float w = h * cam->aspect();
  bp::Vector3 p = transform()->position();
  // std::clamp needs lo <= hi; an empty range keeps its lower end.
  p.x = std::max(leftBound + w, std::min(p.x, rightBound - w));
  // With bounds -10 and 30 and a size of 5, y stays within -5 to 25.
  p.y = std::max(bottomBound + h, std::min(p.y, topBound - h));
  p.z = -10;
  transform()->SetPosition(p);
  leftSide = p.x - w;
  rightSide = p.x + w;
}

void FlatCamera::UpdateSlider() {
  // Set without notifying, so that showing x does not act as a slider move.
  if (worldSlider) worldSlider->SetValueWithoutNotify(transform()->position().x / rightBound);
}

void FlatCamera::SetWorldX() {
  if (!worldSlider) return;
  bp::Vector3 p = transform()->position();
  // Not clamped here; the next Update does that and refreshes the edges.
  p.x = worldSlider->value() * rightBound;
  transform()->SetPosition(p);
}

}  // namespace beatpath
