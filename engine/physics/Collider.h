// Colliders: boxes and spheres placed, turned and scaled by their object's
// world transform (parents included). Solid or trigger; the layer is the game
// object's `layer` (0..31). A collider takes part in the physics step and in
// queries while it is enabled and its object is active. Colliders are
// behaviours so that the world's enable and disable calls register them.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

namespace bp {

class Rigidbody;

class Collider : public Behaviour {
 public:
  // Triggers report stays and never push; solid colliders push bodies out.
  bool isTrigger = false;

  // The body this collider moves with: a Rigidbody on its object or up the
  // parent chain, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World shape and bounds as of the transform now.
  Shape worldShape() const { return ComputeShape(); }
  Aabb bounds() const { return ComputeShape().bounds(); }
  int layer() const { return gameObject()->layer; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() { isCollider_ = true; }
  Collider(const Collider& other);
  ~Collider() override;
  virtual Shape ComputeShape() const = 0;

 private:
  friend class PhysicsWorld;
  friend class BoxCollider;
  friend class SphereCollider;
  enum class Kind { Box, Sphere };
  Kind kind_ = Kind::Box;
  // The shape fields the cache was built from (box centre and size, or
  // sphere centre and radius), so that edits to them are noticed.
  Vector3 cachedCenter_{}, cachedSize_{};
  bool cachedFieldsNaN_ = false;  // a NaN among them never compares equal
  // Kept by the physics world: the shape as of the transform version it was
  // computed at, the grid cells it sits in, and the body it belongs to.
  uint64_t cachedVersion_ = ~0ull;
  uint64_t chainSignature_ = 0;  // parent pointers; a change re-finds the body
  Shape cachedShape_;
  Aabb cachedBounds_;
  int cellMin_[3] = {0, 0, 0}, cellMax_[3] = {-1, -1, -1};
  // The local pose and parent the cache was built from. While they hold and
  // only the object's own scale changes (items growing in and shrinking
  // away), the world box follows from the scale alone closely enough to
  // know its grid cells, and the shape itself is rebuilt when a query meets
  // it (`stale_`).
  const Transform* poseParent_ = nullptr;
  uint64_t poseParentVersion_ = 0;
  Vector3 poseLocalPosition_{};
  Quaternion poseLocalRotation_{};
  Vector3 poseOrigin_{};     // the world point of the local origin
  // Per world axis i and own scale axis k: the box's centre offset and half
  // extent per unit of scale, and the size of the terms behind them (for the
  // rounding margin); see PhysicsWorld::PlaceScaled.
  float poseOffset_[3][3] = {};
  float poseExtent_[3][3] = {};
  float poseReach_[3][3] = {};
  // A uniform own scale in [low, high] keeps the box in the cells it is in.
  float safeScaleLow_ = 1, safeScaleHigh_ = 0;
  bool poseKnown_ = false;
  bool poseAxesKnown_ = false;
  bool stale_ = false;
  bool inLargeList_ = false;
  bool registered_ = false;
  bool inRecent_ = false;      // checked for shape edits at every query for a while
  bool inBodyList_ = false;    // rides with a body
  int64_t recentUntil_ = 0;    // the check count it stays recent until
  uint32_t queryStamp_ = 0;
  size_t registryIndex_ = 0;
  Rigidbody* body_ = nullptr;
};

// A box of `size` around `center`, in the object's local space.
class BoxCollider : public Collider {
  BP_COMPONENT(BoxCollider)
 public:
  BoxCollider() { kind_ = Kind::Box; }

  Vector3 center{};
  Vector3 size{1, 1, 1};

 protected:
  Shape ComputeShape() const override { return ShapeWith(center, size); }

 private:
  friend class PhysicsWorld;
  Shape ShapeWith(Vector3 boxCenter, Vector3 boxSize) const;
};

// A sphere around `center`; the radius grows with the largest world scale axis.
class SphereCollider : public Collider {
  BP_COMPONENT(SphereCollider)
 public:
  SphereCollider() { kind_ = Kind::Sphere; }

  Vector3 center{};
  float radius = 0.5f;

 protected:
  Shape ComputeShape() const override;
};

}  // namespace bp
