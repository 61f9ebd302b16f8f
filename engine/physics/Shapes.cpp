/*
 * Builds oriented boxes and answers overlap, push-out and ray queries on boxes and spheres.
 * Overlap and Penetration both go through Contact, which picks the pair test by shape kind. The
 * pair tests count bare touching as a hit of depth zero, and the two callers then apply their own
 * depth limit. Nothing is kept between calls.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bp {

Obb Obb::FromRotation(Vector3 center, Vector3 half, const Quaternion& rotation) {
  Obb b;
  b.center = center;
  b.half = half;
  b.axis[0] = rotation * Vector3::right();
  b.axis[1] = rotation * Vector3::up();
  b.axis[2] = rotation * Vector3::forward();
  return b;
}

Aabb Obb::bounds() const {
  Vector3 ext;
  // Each world extent adds up the three half sizes as seen along that world axis: half (1, 1, 1)
  // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and z, and 1 along y.
  for (int i = 0; i < 3; ++i)
    ext[i] = std::fabs(axis[0][i]) * half.x + std::fabs(axis[1][i]) * half.y + std::fabs(axis[2][i]) * half.z;
  return {center - ext, center + ext};
}

Vector3 Obb::ClosestPoint(Vector3 p) const {
  Vector3 d = p - center;
  Vector3 q = center;
  for (int i = 0; i < 3; ++i) {
    // Clamping per axis leaves an inside point where it is and pulls an outside one to the
    // surface: 3 along an axis of half size 1 becomes 1.
    float dist = Mathf::Clamp(Vector3::Dot(d, axis[i]), -half[i], half[i]);
    q += axis[i] * dist;
  }
  return q;
}

Obb BoxFromMatrix(const Matrix4x4& m, const Quaternion& fallback, Vector3 center, Vector3 size) {
  Obb b;
  b.center = m.MultiplyPoint3x4(center);
  const Vector3 unit[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int i = 0; i < 3; ++i) {
    Vector3 column = m.MultiplyVector(unit[i]);
    float length = column.magnitude();
    // A flattened axis has no direction to normalise, so the fallback rotation supplies one and
    // the half size becomes 0; the axes stay unit length, which the tests below rely on.
    if (length > 1e-12f) {
      b.axis[i] = column / length;
    } else {
      b.axis[i] = fallback * unit[i];
      length = 0;
    }
    // A size of 2 under a column of length 3 gives a half size of 3. The absolute value lets
    // negative sizes through as positive extents.
    b.half[i] = std::fabs(size[i]) * 0.5f * length;
  }
  return b;
}

Shape Shape::Translated(Vector3 delta) const {
  Shape s = *this;
  s.box.center += delta;
  s.sphere.center += delta;
  return s;
}

Shape Shape::Inflated(float margin) const {
  Shape s = *this;
  s.box.half += Vector3(margin, margin, margin);
  s.sphere.radius += margin;
  return s;
}

Vector3 Shape::ClosestPoint(Vector3 p) const {
  if (!isSphere) return box.ClosestPoint(p);
  Vector3 d = p - sphere.center;
  float dist = d.magnitude();
  // With a radius of zero or more this also catches p at the centre, before the division by dist.
  if (dist <= sphere.radius) return p;
  return sphere.center + d * (sphere.radius / dist);
}

namespace {

// Depths closer together than this count as equal in BoxBox.
constexpr float kTie = 1e-5f;

// Separating-axis test of two boxes; on overlap gives the axis of least
// penetration (pointing from b to a) and its depth.
bool BoxBox(const Obb& a, const Obb& b, Vector3* normal, float* depth, Vector3 motion) {
  const Vector3 t = a.center - b.center;
  float best = std::numeric_limits<float>::max();
  Vector3 bestAxis;
  auto test = [&](Vector3 axis) {
    float len2 = axis.sqrMagnitude();
    if (len2 < 1e-6f) return true;  // (nearly) parallel edges: no new axis
    axis = axis / std::sqrt(len2);
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::fabs(Vector3::Dot(a.axis[i], axis));
      rb += b.half[i] * std::fabs(Vector3::Dot(b.axis[i], axis));
    }
    float dist = Vector3::Dot(t, axis);
    // Two boxes of half size 1 with centres 1.5 apart along the axis overlap by 1 + 1 - 1.5 = 0.5.
    // Exactly 0 is touching and goes on.
    float overlap = ra + rb - std::fabs(dist);
    if (overlap < 0) return false;
    // Face axes win ties, so resting contacts push straight out of faces;
    // between equal pushes the one against the motion wins (a body moving
    // diagonally onto a block's corner lands on it).
    const Vector3 oriented = dist < 0 ? -axis : axis;
    // A later axis wins by being clearly shallower, or by tying and pointing more against the
    // motion. With motion (1, -2, 0), tied pushes along -x and +y score -1 and -2, so +y wins.
    // With no motion the scores are equal and the earlier axis stays.
    if (overlap < best - kTie ||
        (overlap < best + kTie && Vector3::Dot(oriented, motion) < Vector3::Dot(bestAxis, motion) - 1e-9f)) {
      // The winner of a tie may be slightly deeper; taking the minimum stops a run of ties from
      // creeping upwards.
      best = std::min(best, overlap);
      bestAxis = oriented;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axis[i])) return false;
  // Boxes can be apart edge to edge while all six face axes overlap, so the edge pairs are needed
  // too. They come last so that faces win ties.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(Vector3::Cross(a.axis[i], b.axis[j]))) return false;
  if (normal) *normal = bestAxis;
  if (depth) *depth = best;
  return true;
}

bool SphereBox(const Sphere& s, const Obb& b, Vector3* normal, float* depth) {
  Vector3 closest = b.ClosestPoint(s.center);
  Vector3 d = s.center - closest;
  float dist2 = d.sqrMagnitude();
  if (dist2 > s.radius * s.radius) return false;
  // Below this the centre is in or on the box and d is too short to give a direction.
  if (dist2 > 1e-12f) {
    float dist = std::sqrt(dist2);
    if (normal) *normal = d / dist;
    if (depth) *depth = s.radius - dist;
    return true;
  }
  // Centre inside the box: leave through the nearest face.
  Vector3 local = s.center - b.center;
  float bestDepth = std::numeric_limits<float>::max();
  Vector3 bestNormal = Vector3::up();
  for (int i = 0; i < 3; ++i) {
    float p = Vector3::Dot(local, b.axis[i]);
    float face = b.half[i] - std::fabs(p);
    if (face < bestDepth) {
      bestDepth = face;
      bestNormal = p >= 0 ? b.axis[i] : -b.axis[i];
    }
  }
  if (normal) *normal = bestNormal;
  // The sphere must clear the face with its whole body: a centre 0.2 inside with radius 0.5 needs
  // a push of 0.7.
  if (depth) *depth = bestDepth + s.radius;
  return true;
}

bool SphereSphere(const Sphere& a, const Sphere& b, Vector3* normal, float* depth) {
  Vector3 d = a.center - b.center;
  float r = a.radius + b.radius;
  float dist2 = d.sqrMagnitude();
  if (dist2 > r * r) return false;
  float dist = std::sqrt(dist2);
  // Coinciding centres give no direction, so up is used, with the full sum of radii as depth.
  if (normal) *normal = dist > 1e-6f ? d / dist : Vector3::up();
  if (depth) *depth = r - dist;
  return true;
}

bool Contact(const Shape& a, const Shape& b, Vector3* normal, float* depth, Vector3 motion = {}) {
  if (!a.isSphere && !b.isSphere) return BoxBox(a.box, b.box, normal, depth, motion);
  if (a.isSphere && b.isSphere) return SphereSphere(a.sphere, b.sphere, normal, depth);
  if (a.isSphere) return SphereBox(a.sphere, b.box, normal, depth);
  // SphereBox gives the push for the sphere, which is b here, so the normal is turned round to
  // push a.
  bool hit = SphereBox(b.sphere, a.box, normal, depth);
  if (hit && normal) *normal = -*normal;
  return hit;
}

}  // namespace

bool Overlap(const Shape& a, const Shape& b, float slop) {
  float depth = 0;
  if (!Contact(a, b, nullptr, &depth)) return false;
  return depth > slop;
}

bool Penetration(const Shape& a, const Shape& b, Vector3& normal, float& depth, Vector3 motion) {
  return Contact(a, b, &normal, &depth, motion) && depth > 0.0f;
}

bool RayCast(const Shape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  if (s.isSphere) {
    Vector3 m = origin - s.sphere.center;
    float b = Vector3::Dot(m, dir);
    // For a unit dir, the hit solves t * t + 2bt + c = 0. Starting 5 before the centre of a sphere
    // of radius 1: b = -5, c = 24, disc = 1, so t = 4.
    float c = m.sqrMagnitude() - s.sphere.radius * s.sphere.radius;
    if (c <= 0) {
      distance = 0;
      normal = -dir;
      return true;
    }
    // The start is outside and the ray leads away from the centre.
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = t;
    normal = (origin + dir * t - s.sphere.center).normalized();
    return true;
  }
  const Obb& box = s.box;
  Vector3 p = origin - box.center;
  float tMin = 0, tMax = maxDistance;
  Vector3 enterNormal = -dir;
  for (int i = 0; i < 3; ++i) {
    float e = Vector3::Dot(box.axis[i], p);
    float f = Vector3::Dot(box.axis[i], dir);
    // A ray parallel to this pair of faces is either outside them for its whole length or not
    // limited by them.
    if (std::fabs(f) < 1e-9f) {
      if (e < -box.half[i] || e > box.half[i]) return false;
      continue;
    }
    float t1 = (-box.half[i] - e) / f;
    float t2 = (box.half[i] - e) / f;
    Vector3 n1 = -box.axis[i];
    if (t1 > t2) {
      std::swap(t1, t2);
      n1 = box.axis[i];
    }
    // The latest entry over the three axes is the hit. A start inside or exactly on a face leaves
    // tMin at 0 and the normal at -dir.
    if (t1 > tMin) {
      tMin = t1;
      enterNormal = n1;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  distance = tMin;
  normal = enterNormal;
  return true;
}

}  // namespace bp
