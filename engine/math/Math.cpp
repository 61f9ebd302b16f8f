/*
 * Holds the out-of-line half of the math types: scalar helpers, vectors, rotations, matrices and
 * colour conversion. The functions keep no state and return new values, so they can be called in
 * any order. Scalar helpers feed the rest: clamped blends limit t and hand over to their unclamped
 * forms, and angle results pass through WrapAngle360. Rotations are built from an axis and angle
 * or from three basis vectors, and most results are normalized again to stop rounding drift.
 * Degenerate input such as a zero axis or a singular matrix gives a neutral value, usually zero or
 * identity, instead of an error.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cstdio>

namespace bp {

// ---------------------------------------------------------------- Mathf
namespace Mathf {

// The floor and the distance above it decide the result, which also works below zero: -2.5 has
// floor -3 and distance 0.5, fmod(-3, 2) is -1, so -3 counts as odd and -2 is returned.
float RoundHalfEven(float value) {
  float floor = std::floor(value);
  float diff = value - floor;
  if (diff > 0.5f) return floor + 1.0f;
  if (diff < 0.5f) return floor;
  // Exactly half way: take the even neighbour.
  return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

// The rounded value must fit an int, as the cast is undefined for anything larger or for NaN.
int RoundToInt(float value) { return static_cast<int>(RoundHalfEven(value)); }

float Repeat(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  // Taking off whole lengths by floor, not by truncation, brings negative input up into range: -30
  // with length 360 gives floor -1, so 330. The clamp then catches a rounding error just outside
  // the range.
  float r = t - std::floor(t / length) * length;
  return Clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  // One bounce there and back is two lengths long. With t 3 and length 2, Repeat keeps 3 and the
  // result is 2 - |3 - 2| = 1.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw difference -340 wraps to 20. From 10 to 350 it is 340, which becomes
  // -20 below. Exactly half a turn stays +180.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float WrapAngle360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float, so this keeps the upper end
  // out of the result.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

float MoveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target prevents overshoot and jitter around it. A negative maxDelta
  // moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic 3t² - 2t³ has zero slope at both ends; t 0.25 becomes 0.1875 - 0.03125 = 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

}  // namespace Mathf

// ---------------------------------------------------------------- vectors
Vector2 Vector2::normalized() const {
  float m = magnitude();
  // Uses the same length limit as Vector3::normalized; anything shorter gives zero, so callers can
  // test for zero instead of meeting a division by almost nothing.
  return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  // The zero test matters when maxDistance is negative: the first test then fails even at the
  // target, and the division below would be by zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d / dist * maxDistance;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
  float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = onNormal.sqrMagnitude();
  // Dividing by the squared length lets onNormal have any length. One that is practically zero
  // projects to zero, so ProjectOnPlane then returns v unchanged.
  if (sq < Mathf::Epsilon) return {};
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

std::string ToString(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
  return buf;
}

// ---------------------------------------------------------------- Quaternion
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  // A quaternion stores half the turn: 180 degrees about up gives a sine of 1 and a cosine of
  // about 0, so (0, 1, 0, 0).
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  Quaternion qx = AngleAxis(ex, Vector3::right());
  Quaternion qy = AngleAxis(ey, Vector3::up());
  Quaternion qz = AngleAxis(ez, Vector3::forward());
  // eulerAngles reads its matrix entries on the assumption of this product order, so the two must
  // change together.
  return qy * qx * qz;
}

// Turns three perpendicular unit axes into a quaternion. Each branch solves first for a component
// known to be large, with s being four times that component, and divides the others by it.
// Dividing by a component near zero would magnify rounding errors.
static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
  // Rotation matrix with columns right, up, forward.
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  // For a rotation matrix the trace is 4w² - 1, so a positive trace means w is above one half in
  // size and fit to divide by.
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // A half turn about x has m00 = 1 and m11 = m22 = -1, so the trace is -1, s is 4 and x comes
    // out as 1 with w at 0.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // When up is parallel to forward, or zero, there is no right axis to derive, so the shortest
  // turn onto forward is used and up is ignored.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r = r.normalized();
  // The given up need not be perpendicular to forward; it is replaced here by one that is, as
  // FromBasis requires.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return identity();
  // For opposite directions the cross product vanishes and every perpendicular axis serves. The
  // axis is taken from right, or from up when the direction itself lies along x.
  if (d <= -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product with 1 + dot is an unnormalized half-angle quaternion, which saves the
  // trigonometry. From right to up it is (0, 0, 1, 1), normalized to a quarter turn about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // Differences below about 0.16 degrees read as exactly 0, since acos is imprecise near 1.
  // RotateTowards relies on that zero to finish.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // Negating one end leaves its rotation unchanged but makes the blend take the shorter way round.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Close rotations make the sine below approach zero, so a straight blend stands in; over a few
  // degrees the difference is negligible.
  if (cosTheta > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  // The weights are 1 and 0 at t 0, and 0 and 1 at t 1, with constant turning speed between. A t
  // outside that range carries on past the ends.
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Follows the same shorter arc as Slerp without trigonometry, but the turning speed is not
// constant along it.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = Dot(a, bIn) < 0.0f ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Returns the exact target and also keeps the division below from being by zero.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is one third; the cap at 1 prevents overshoot.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

// Works from the entries of the matrix that Rotate would build. The x angle comes from asin, so
// before wrapping it lies in -90..90: Euler(100, 0, 0) reads back as about (80, 180, 180), a
// different triple for the same rotation.
Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float ex, ey, ez;
  float s = Mathf::Clamp(-m12, -1.0f, 1.0f);
  ex = std::asin(s);
  // The four entries used here all carry the cosine of x as a factor. Within about a quarter
  // degree of vertical that is too close to zero for atan2 to give steady angles.
  if (std::fabs(m12) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {Mathf::WrapAngle360(ex * Mathf::Rad2Deg), Mathf::WrapAngle360(ey * Mathf::Rad2Deg),
          Mathf::WrapAngle360(ez * Mathf::Rad2Deg)};
}

std::string ToString(const Quaternion& q) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.4f, %.4f, %.4f, %.4f)", q.x, q.y, q.z, q.w);
  return buf;
}

// ---------------------------------------------------------------- Matrix4x4
Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& qIn) {
  // The entry formulas hold for unit quaternions only; another length would distort the matrix.
  Quaternion q = qIn.normalized();
  Matrix4x4 r;
  r.at(0, 0) = 1 - 2 * (q.y * q.y + q.z * q.z);
  r.at(0, 1) = 2 * (q.x * q.y - q.w * q.z);
  r.at(0, 2) = 2 * (q.x * q.z + q.w * q.y);
  r.at(1, 0) = 2 * (q.x * q.y + q.w * q.z);
  r.at(1, 1) = 1 - 2 * (q.x * q.x + q.z * q.z);
  r.at(1, 2) = 2 * (q.y * q.z - q.w * q.x);
  r.at(2, 0) = 2 * (q.x * q.z - q.w * q.y);
  r.at(2, 1) = 2 * (q.y * q.z + q.w * q.x);
  r.at(2, 2) = 1 - 2 * (q.x * q.x + q.y * q.y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Gives Translate * Rotate * Scale without the two multiplications: scaling on the right
// multiplies the columns, and the translation fills the last one. A point is therefore scaled
// first, then turned, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  Matrix4x4 r;
  float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  // Depth runs from -1 at the near plane to 1 at the far one after the divide. With n 1 and f 3
  // the terms are 2 and -3: z 1 gives -1 / 1, z 3 gives 3 / 3. The planes must differ.
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  r.at(3, 2) = 1.0f;
  // The matrix starts as identity, so this 1 must be cleared for w to equal z alone.
  r.at(3, 3) = 0.0f;
  return r;
}

Matrix4x4 Matrix4x4::Orthographic(float halfHeight, float aspect, float n, float f) {
  Matrix4x4 r;
  // With halfHeight 5 and aspect 2, x 10 and y 5 land on the edge at 1. The last row stays that of
  // the identity, so w remains 1.
  r.at(0, 0) = 1.0f / (halfHeight * aspect);
  r.at(1, 1) = 1.0f / halfHeight;
  r.at(2, 2) = 2.0f / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// The right operand acts on a vector first. The result is built in a separate matrix, so an
// operand may be assigned from it.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
      r.at(rw, c) = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // A point with w 0 has no finite projection; it is returned undivided.
  float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Ignores the bottom row, so it suits matrices such as TRS; a perspective matrix needs
// MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) r.at(rw, c) = at(c, rw);
  return r;
}

// Computes the cofactors, already transposed, and divides them by the determinant. The index
// pattern is the same for row and column storage, because transposing a matrix transposes its
// inverse.
Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A singular matrix, such as one with a zero scale, yields identity, and the caller gets no
  // other sign of it. Only an exact zero is caught.
  if (det == 0.0f) return r;
  float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

// ---------------------------------------------------------------- Color
Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

std::string ToString(Color c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

Color HSVToRGB(float h, float s, float v) {
  if (s == 0.0f) return {v, v, v, 1.0f};
  if (v == 0.0f) return {0, 0, 0, 1.0f};
  // The hue circle has six sectors, and f is the position within one. For h 0.25 with s and v at
  // 1, h6 is 1.5, sector 1, f 0.5, giving (0.5, 1, 0).
  float h6 = h * 6.0f;
  int sector = static_cast<int>(std::floor(h6));
  float f = h6 - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  // The double remainder wraps hues outside 0..1, negative ones included: h -0.25 gives sector -2,
  // which becomes 4, the same as h 0.75.
  switch (((sector % 6) + 6) % 6) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

// The offset is the dominant channel's place on the circle in sixths: red 0, green 2, blue 4. The
// other two channels, in the order given, shift the hue up to one sixth either way.
static HSV HsvFromDominant(float offset, float dominant, float c1, float c2) {
  HSV out;
  out.v = dominant;
  // Black leaves early with hue and saturation 0, which avoids dividing by zero below.
  if (dominant == 0.0f) return out;
  float smallest = std::fmin(c1, c2);
  float diff = dominant - smallest;
  if (diff != 0.0f) {
    out.s = diff / dominant;
    out.h = offset + (c1 - c2) / diff;
  } else {
    out.s = 0.0f;
    out.h = offset + (c1 - c2);
  }
  out.h /= 6.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
  // 0.917.
  if (out.h < 0.0f) out.h += 1.0f;
  return out;
}

HSV RGBToHSV(Color c) {
  // The strict comparisons send greys to the red case, whose offset 0 gives them hue 0. Ties still
  // agree: cyan goes to green and gets (2 + 1) / 6 = 0.5.
  if (c.b > c.g && c.b > c.r) return HsvFromDominant(4.0f, c.b, c.r, c.g);
  if (c.g > c.r) return HsvFromDominant(2.0f, c.g, c.b, c.r);
  return HsvFromDominant(0.0f, c.r, c.g, c.b);
}

}  // namespace bp
