#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace bp {

Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {}

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr; }

Shape Collider::worldShape() const { return ComputeShape(); }

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

Shape BoxCollider::ComputeShape() const {
  const Transform* t = transform();
  Shape s;
  s.isSphere = false;
  s.box = Obb::FromRotation(t->TransformPoint(center), Vector3::Scale(Abs(size), Abs(t->lossyScale())) * 0.5f,
                            t->rotation());
  return s;
}

Shape SphereCollider::ComputeShape() const {
  const Transform* t = transform();
  Vector3 scale = Abs(t->lossyScale());
  Shape s;
  s.isSphere = true;
  s.sphere.center = t->TransformPoint(center);
  s.sphere.radius = std::fabs(radius) * std::fmax(scale.x, std::fmax(scale.y, scale.z));
  return s;
}

void BoxCollider::ShapeParams(float out[6]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z;
  out[3] = size.x, out[4] = size.y, out[5] = size.z;
}

void SphereCollider::ShapeParams(float out[6]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z;
  out[3] = radius, out[4] = 0, out[5] = 0;
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }

}  // namespace bp
