// World-space collision shapes and the tests between them: oriented boxes by
// separating axes, spheres, and rays.
#pragma once

#include "engine/math/Math.h"

namespace bp {

struct Aabb {
  Vector3 min, max;
  Aabb Expanded(float margin) const {
    return {min - Vector3(margin, margin, margin), max + Vector3(margin, margin, margin)};
  }
  static Aabb Union(const Aabb& a, const Aabb& b) { return {Vector3::Min(a.min, b.min), Vector3::Max(a.max, b.max)}; }
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

struct Obb {
  Vector3 center;
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit axes
  Vector3 half;                                          // half extents along the axes
  static Obb FromRotation(Vector3 center, Vector3 half, const Quaternion& rotation);
  Aabb bounds() const;
  Vector3 ClosestPoint(Vector3 p) const;
};

struct Sphere {
  Vector3 center;
  float radius = 0.5f;
  Aabb bounds() const { return {center - Vector3(radius, radius, radius), center + Vector3(radius, radius, radius)}; }
};

// A shape is a box or a sphere.
struct Shape {
  bool isSphere = false;
  Obb box;
  Sphere sphere;
  Aabb bounds() const { return isSphere ? sphere.bounds() : box.bounds(); }
  // The same shape moved by `delta`.
  Shape Translated(Vector3 delta) const;
  // The same shape grown by `margin` on every side (contact tolerance).
  Shape Inflated(float margin) const;
  // The point of the shape nearest to `p` (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const;
};

// A box collider's world box: `center` and `size` in the local space of
// `localToWorld` (rotation, scale and parents included). Shear from
// non-uniform parent scale is dropped: the axes are the matrix's columns made
// unit length. `fallback` turns axes that a zero scale flattened.
Obb BoxFromMatrix(const Matrix4x4& localToWorld, const Quaternion& fallback, Vector3 center, Vector3 size);

// Shapes overlap when they pass into each other by more than `slop`; shapes
// that only touch do not overlap (a negative slop makes touching count).
bool Overlap(const Shape& a, const Shape& b, float slop = 1e-5f);

// How far and along which direction `a` must move to leave `b` (smallest
// push); false when they do not overlap. Between equally small pushes the one
// most against `motion` (how `a` moved into `b`) wins.
bool Penetration(const Shape& a, const Shape& b, Vector3& normal, float& depth, Vector3 motion = {});

// Distance along a unit direction to the first point of the shape, within
// maxDistance; a ray starting inside hits at distance 0.
bool RayCast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance, Vector3& normal);

}  // namespace bp
