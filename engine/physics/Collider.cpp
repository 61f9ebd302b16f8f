/*
 * Registers colliders with the physics world while they are enabled, finds the body each one moves
 * with, and builds world shapes afresh from the current transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace bp {

// A copy is a new collider with the same settings; the physics world's
// bookkeeping starts afresh.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger), kind_(other.kind_) {}

Collider::~Collider() {
  // Destroying a collider that is still registered must not leave the world pointing at it.
  if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(this); }

void Collider::OnDisable() { PhysicsWorld::Get().Unregister(this); }

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so the nearest body wins; a disabled one is
  // passed over and the climb goes on.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* body = t->gameObject()->GetComponent<Rigidbody>(); body && body->enabled()) return body;
  return nullptr;
}

Shape BoxCollider::ShapeWith(Vector3 boxCenter, Vector3 boxSize) const {
  const Transform* t = transform();
  Shape s;
  s.isSphere = false;
  s.box = BoxFromMatrix(t->localToWorldMatrix(), t->rotation(), boxCenter, boxSize);
  return s;
}

Shape SphereCollider::ComputeShape() const {
  const Transform* t = transform();
  const Vector3 scale = t->lossyScale();
  Shape s;
  s.isSphere = true;
  s.sphere.center = t->TransformPoint(center);
  // Absolute values keep mirrored scales from shrinking or negating the radius: 0.5 under scale
  // (1, -3, 2) gives 1.5.
  s.sphere.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return s;
}

}  // namespace bp
