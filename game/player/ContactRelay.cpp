/*
 * Hands this object's solid contacts to the nearest PlayerScript, searching from the parent
 * upward; with no parent or no such script, nothing happens.
 */
#include "game/player/ContactRelay.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerScript.h"

namespace beatpath {

void ContactRelay::OnCollisionEnter(const bp::Collision& collision) {
  bp::Transform* parent = transform()->parent();
  if (!parent) return;
  if (auto* player = parent->gameObject()->GetComponentInParent<PlayerScript>()) player->OnCollisionEnter(collision);
}

}  // namespace beatpath
