/*
 * Keeps the physics world's list of bodies in step with enabling and disabling; destruction
 * unregisters a body still marked registered.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace bp {

Rigidbody::~Rigidbody() {
  if (registered_) PhysicsWorld::Get().UnregisterBody(this);
}

void Rigidbody::OnEnable() {
  registered_ = true;
  PhysicsWorld::Get().RegisterBody(this);
}

void Rigidbody::OnDisable() {
  registered_ = false;
  PhysicsWorld::Get().UnregisterBody(this);
}

}  // namespace bp
