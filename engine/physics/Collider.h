// Colliders: boxes and spheres placed, turned and scaled by their object's
// world transform (parents included). Solid or trigger; the layer is the
// game object's layer. Active and enabled colliders take part in the physics
// step and in queries.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

namespace bp {

class Rigidbody;

class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  // The body this collider moves with: a Rigidbody on its object or up the chain.
  Rigidbody* attachedRigidbody() const;
  // World shape and bounds as of now.
  Shape worldShape() const;
  Aabb bounds() const { return worldShape().bounds(); }
  int layer() const { return gameObject()->layer; }
  // The shape as of the physics world's last sync (what queries test against).
  const Shape& worldShapeCached() const { return cachedShape_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  Collider(const Collider& other);
  virtual Shape ComputeShape() const = 0;
  // The collider's own numbers (centre, size or radius), so that a change made
  // after it was enabled reaches the cached shape.
  virtual void ShapeParams(float out[6]) const = 0;

 private:
  friend class PhysicsWorld;
  // Kept by the physics world: the shape as of the transform version it was
  // computed at, and the grid cells it sits in.
  uint64_t cachedVersion_ = ~0ull;
  float cachedParams_[6] = {};
  Shape cachedShape_;
  Aabb cachedBounds_;
  int cellMin_[3] = {0, 0, 0}, cellMax_[3] = {-1, -1, -1};
  uint32_t queryStamp_ = 0;
  size_t registryIndex_ = ~size_t{0};
  Rigidbody* body_ = nullptr;
};

class BoxCollider : public Collider {
  BP_COMPONENT(BoxCollider)
 public:
  Vector3 center{};
  Vector3 size{1, 1, 1};

 protected:
  Shape ComputeShape() const override;
  void ShapeParams(float out[6]) const override;
};

class SphereCollider : public Collider {
  BP_COMPONENT(SphereCollider)
 public:
  Vector3 center{};
  float radius = 0.5f;

 protected:
  Shape ComputeShape() const override;
  void ShapeParams(float out[6]) const override;
};

}  // namespace bp
