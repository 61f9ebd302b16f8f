/*
 * Edits and evaluates a cubic spline kept as two arrays: anchors and controls in curve order, and
 * one normal angle per anchor. An edit brings both arrays, and in automatic mode the computed
 * controls, to their final state before it calls Changed(), which bumps the version and tells the
 * listener. A non-empty spline holds 3k + 1 points and k + 1 angles, and the index arithmetic
 * rests on that. Construction and assignment do not call the listener, so an owner has to react to
 * those itself.
 */
#include "engine/path/BezierPath.h"

#include <algorithm>

namespace bp {

namespace {

// Interpolates angles the short way round, so 350 -> 10 turns by 20 degrees.
float LerpAngleShort(float a, float b, float t) { return a + Mathf::DeltaAngle(a, b) * t; }

}  // namespace

BezierPath::BezierPath(std::span<const Vector3> anchors) {
  if (anchors.empty()) return;
  points_.push_back(anchors[0]);
  normalAngles_.push_back(0.0f);
  for (size_t i = 1; i < anchors.size(); ++i) {
    // Provisional controls on the chord; automatic mode places them below.
    const Vector3 from = anchors[i - 1];
    const Vector3 to = anchors[i];
    points_.push_back(Vector3::LerpUnclamped(from, to, 1.0f / 3.0f));
    points_.push_back(Vector3::LerpUnclamped(from, to, 2.0f / 3.0f));
    points_.push_back(to);
    normalAngles_.push_back(0.0f);
  }
  AutoSetAllControlPoints();
}

// listener_ is left empty, since a callback bound to the source's owner would otherwise fire for
// edits of the copy. Declaring the copy operations also suppresses implicit moves, so moving a
// spline copies it.
BezierPath::BezierPath(const BezierPath& other)
    : points_(other.points_),
      normalAngles_(other.normalAngles_),
      controlMode_(other.controlMode_),
      version_(other.version_) {}

// The target keeps its own listener without calling it. Its version counts on from its own value,
// so a version comparison shows the change whatever number the source carries.
BezierPath& BezierPath::operator=(const BezierPath& other) {
  if (this == &other) return *this;
  points_ = other.points_;
  normalAngles_ = other.normalAngles_;
  controlMode_ = other.controlMode_;
  ++version_;
  return *this;
}

// Segment 1 reads points 3 to 6. at() throws for an index outside the spline, while the two
// evaluators below index unchecked.
std::array<Vector3, 4> BezierPath::GetPointsInSegment(int segmentIndex) const {
  const size_t i = static_cast<size_t>(segmentIndex) * 3;
  return {points_.at(i), points_.at(i + 1), points_.at(i + 2), points_.at(i + 3)};
}

Vector3 BezierPath::EvaluateSegment(int segmentIndex, float t) const {
  const size_t i = static_cast<size_t>(segmentIndex) * 3;
  const Vector3& a = points_[i];
  const Vector3& b = points_[i + 1];
  const Vector3& c = points_[i + 2];
  const Vector3& d = points_[i + 3];
  const float u = 1.0f - t;
  return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

Vector3 BezierPath::DerivativeOfSegment(int segmentIndex, float t) const {
  const size_t i = static_cast<size_t>(segmentIndex) * 3;
  const Vector3& a = points_[i];
  const Vector3& b = points_[i + 1];
  const Vector3& c = points_[i + 2];
  const Vector3& d = points_[i + 3];
  const float u = 1.0f - t;
  // The derivative is by t, not by distance, so its length varies along the segment. At t = 0 it
  // is 3 (b - a), which is zero when the first control sits on its anchor.
  return (b - a) * (3.0f * u * u) + (c - b) * (6.0f * u * t) + (d - c) * (3.0f * t * t);
}

void BezierPath::SetControlMode(ControlMode mode) {
  if (mode == controlMode_) return;
  controlMode_ = mode;
  // Switching to Aligned or Mirrored moves nothing yet; those rules take effect when a control is
  // next moved.
  if (mode == ControlMode::Automatic) AutoSetAllControlPoints();
  Changed();
}

void BezierPath::MovePoint(int index, Vector3 position) {
  if (index < 0 || index >= NumPoints()) return;
  const bool isAnchor = IsAnchorPoint(index);
  if (controlMode_ == ControlMode::Automatic && !isAnchor) return;
  const size_t i = static_cast<size_t>(index);
  const Vector3 delta = position - points_[i];
  points_[i] = position;

  if (controlMode_ == ControlMode::Automatic) {
    AutoSetAffectedControlPoints(index);
  } else if (isAnchor) {
    if (index - 1 >= 0) points_[i - 1] += delta;
    if (index + 1 < NumPoints()) points_[i + 1] += delta;
  } else if (controlMode_ != ControlMode::Free) {
    // The control's anchor and the anchor's other control.
    const bool afterAnchor = index % 3 == 1;
    // Control 4 follows anchor 3, so its partner is control 2; control 2 comes before anchor 3, so
    // its partner is control 4.
    const int anchorIndex = afterAnchor ? index - 1 : index + 1;
    const int otherIndex = afterAnchor ? index - 2 : index + 2;
    if (otherIndex >= 0 && otherIndex < NumPoints()) {
      const Vector3 anchor = points_[static_cast<size_t>(anchorIndex)];
      Vector3& other = points_[static_cast<size_t>(otherIndex)];
      // Mirrored takes over the moved control's length; Aligned reads the partner's old length
      // before the assignment below overwrites it.
      const float length = controlMode_ == ControlMode::Mirrored ? (anchor - position).magnitude()
                                                                 : (anchor - other).magnitude();
      other = anchor + (anchor - position).normalized() * length;
    }
  }
  Changed();
}

void BezierPath::AddSegmentToEnd(Vector3 anchorPosition) {
  if (points_.empty()) {
    points_.push_back(anchorPosition);
    normalAngles_.push_back(0.0f);
    Changed();
    return;
  }
  const Vector3 last = points_.back();
  // Mirror the last anchor's incoming control for a smooth continuation.
  const Vector3 controlAfterLast = points_.size() >= 2 ? last * 2.0f - points_[points_.size() - 2]
                                                       : Vector3::LerpUnclamped(last, anchorPosition, 1.0f / 3.0f);
  const Vector3 controlBeforeNew = (controlAfterLast + anchorPosition) * 0.5f;
  points_.push_back(controlAfterLast);
  points_.push_back(controlBeforeNew);
  points_.push_back(anchorPosition);
  normalAngles_.push_back(0.0f);
  if (controlMode_ == ControlMode::Automatic) AutoSetAffectedControlPoints(NumPoints() - 1);
  Changed();
}

void BezierPath::SplitSegment(Vector3 anchorPosition, int segmentIndex, float t) {
  if (segmentIndex < 0 || segmentIndex >= NumSegments()) return;
  t = Mathf::Clamp01(t);
  const size_t s = static_cast<size_t>(segmentIndex) * 3;
  // Blended from the old neighbours before the insertion shifts the array: 350 and 10 degrees at t
  // = 0.25 give 355.
  const float newAngle = LerpAngleShort(normalAngles_[static_cast<size_t>(segmentIndex)],
                                        normalAngles_[static_cast<size_t>(segmentIndex) + 1], t);

  // De Casteljau: the two halves of the segment, so that manual modes keep
  // the shape; the new anchor's controls follow it if it is placed off the curve.
  const auto [a, b, c, d] = GetPointsInSegment(segmentIndex);
  // a to d are copies, so overwriting and growing points_ below does not disturb them. With
  // heights 0, 4, 4, 0 and t = 0.5, ab, bc and cd are 2, 4 and 2, and abc, bcd and the point on
  // the curve are 3.
  const Vector3 ab = Vector3::LerpUnclamped(a, b, t);
  const Vector3 bc = Vector3::LerpUnclamped(b, c, t);
  const Vector3 cd = Vector3::LerpUnclamped(c, d, t);
  const Vector3 abc = Vector3::LerpUnclamped(ab, bc, t);
  const Vector3 bcd = Vector3::LerpUnclamped(bc, cd, t);
  const Vector3 onCurve = Vector3::LerpUnclamped(abc, bcd, t);
  const Vector3 offset = anchorPosition - onCurve;

  // The outer controls are replaced first and the three new points go in between them, which
  // leaves a, ab, abc, new anchor, bcd, cd, d.
  points_[s + 1] = ab;
  points_[s + 2] = cd;
  const Vector3 inserted[3] = {abc + offset, anchorPosition, bcd + offset};
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(s + 2), inserted, inserted + 3);
  normalAngles_.insert(normalAngles_.begin() + segmentIndex + 1, newAngle);

  if (controlMode_ == ControlMode::Automatic) AutoSetAffectedControlPoints(static_cast<int>(s) + 3);
  Changed();
}

void BezierPath::SplitSegment(Vector3 anchorPosition, int segmentIndex) {
  if (segmentIndex < 0 || segmentIndex >= NumSegments()) return;
  SplitSegment(anchorPosition, segmentIndex, ClosestParameterOnSegment(segmentIndex, anchorPosition));
}

// A coarse scan, then a few rounds of narrowing around the best sample.
float BezierPath::ClosestParameterOnSegment(int segmentIndex, Vector3 worldPoint) const {
  if (segmentIndex < 0 || segmentIndex >= NumSegments()) return 0.0f;
  constexpr int kSamples = 64;
  float best = 0.0f;
  float bestD2 = (EvaluateSegment(segmentIndex, 0.0f) - worldPoint).sqrMagnitude();
  for (int i = 1; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    const float d2 = (EvaluateSegment(segmentIndex, t) - worldPoint).sqrMagnitude();
    if (d2 < bestD2) {
      bestD2 = d2;
      best = t;
    }
  }
  float step = 1.0f / kSamples;
  // The steps shrink from 1/128 and add up to less than 1/64, so the result stays next to the best
  // sample. Both candidates of a round are computed from best as it stood when the round began.
  for (int round = 0; round < 20; ++round) {
    step *= 0.5f;
    for (float t : {best - step, best + step}) {
      if (t < 0.0f || t > 1.0f) continue;
      const float d2 = (EvaluateSegment(segmentIndex, t) - worldPoint).sqrMagnitude();
      if (d2 < bestD2) {
        bestD2 = d2;
        best = t;
      }
    }
  }
  return best;
}

void BezierPath::DeleteSegment(int anchorIndex) {
  const int anchors = NumAnchorPoints();
  if (anchors <= 2 || anchorIndex < 0 || anchorIndex >= anchors) return;
  const auto begin = points_.begin();
  if (anchorIndex == 0) {
    points_.erase(begin, begin + 3);
  } else if (anchorIndex == anchors - 1) {
    points_.erase(points_.end() - 3, points_.end());
  } else {
    const std::ptrdiff_t i = anchorIndex * 3;
    // An inner anchor takes its own two controls with it; the neighbours' controls facing it
    // remain and shape the merged segment. Anchor 2 erases points 5, 6 and 7.
    points_.erase(begin + i - 1, begin + i + 2);
  }
  normalAngles_.erase(normalAngles_.begin() + anchorIndex);
  if (controlMode_ == ControlMode::Automatic) AutoSetAllControlPoints();
  Changed();
}

void BezierPath::SetAnchorNormalAngle(int anchorIndex, float degrees) {
  if (anchorIndex < 0 || anchorIndex >= NumAnchorPoints()) return;
  normalAngles_[static_cast<size_t>(anchorIndex)] = degrees;
  Changed(Change::NormalAngle, anchorIndex);
}

void BezierPath::AutoSetAllControlPoints() {
  // The end controls come last because they read the neighbouring controls that this loop places.
  for (int i = 0; i < NumPoints(); i += 3) AutoSetAnchorControlPoints(i);
  AutoSetStartAndEndControls();
}

void BezierPath::AutoSetAffectedControlPoints(int anchorPointIndex) {
  for (int i = anchorPointIndex - 3; i <= anchorPointIndex + 3; i += 3)
    if (i >= 0 && i < NumPoints()) AutoSetAnchorControlPoints(i);
  AutoSetStartAndEndControls();
}

// The anchor's controls lie along the bisector of the directions to its
// neighbours, each reaching out a share of the distance to its neighbour.
void BezierPath::AutoSetAnchorControlPoints(int anchorPointIndex) {
  const size_t i = static_cast<size_t>(anchorPointIndex);
  const Vector3 anchor = points_[i];
  // dir points back along the path, so the negative reach[1] sends the following control forward.
  // With neighbours at 0 and 30 and the anchor at 10, dir is -1 and the controls land at 7 and 16.
  Vector3 dir{};
  float reach[2] = {0.0f, 0.0f};
  if (anchorPointIndex - 3 >= 0) {
    const Vector3 offset = points_[i - 3] - anchor;
    const float dist = offset.magnitude();
    // A neighbour on the same spot has no direction to give, and its zero reach leaves that
    // control on the anchor.
    if (dist > 0.0f) dir += offset / dist;
    reach[0] = dist;
  }
  if (anchorPointIndex + 3 < NumPoints()) {
    const Vector3 offset = points_[i + 3] - anchor;
    const float dist = offset.magnitude();
    if (dist > 0.0f) dir -= offset / dist;
    reach[1] = -dist;
  }
  dir = dir.normalized();
  if (anchorPointIndex - 1 >= 0) points_[i - 1] = anchor + dir * (reach[0] * kAutoControlLength);
  if (anchorPointIndex + 1 < NumPoints()) points_[i + 1] = anchor + dir * (reach[1] * kAutoControlLength);
}

// The end anchors have one neighbour: their control points half way to the
// neighbouring control, which bends the end segments naturally.
void BezierPath::AutoSetStartAndEndControls() {
  const size_t n = points_.size();
  if (n < 4) return;
  points_[1] = (points_[0] + points_[2]) * 0.5f;
  // With a single segment points_[n - 3] is the control set just above, so the order matters:
  // anchors at 0 and 9 start with controls at 2.7 and 6.3 and end with 3.15 and 6.075.
  points_[n - 2] = (points_[n - 1] + points_[n - 3]) * 0.5f;
}

void BezierPath::Changed(Change change, int anchorIndex) {
  ++version_;
  if (listener_) listener_(change, anchorIndex);
}

}  // namespace bp
