// An open cubic Bezier spline in 3D through a list of anchors.
//
// Points are stored anchor, control, control, anchor, ...: anchor i sits at
// point index 3 * i, its control before it at 3 * i - 1 and after it at
// 3 * i + 1. Segment i runs from anchor i to anchor i + 1.
//
// In ControlMode::Automatic the control points are placed by the spline
// itself so that the curve runs smoothly through every anchor; in the other
// modes they are kept and moved with their anchors. Each anchor carries a
// normal angle in degrees that banks the sampled path about its direction.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace bp {

enum class ControlMode {
  Aligned,    // the two controls of an anchor stay on one line, each keeps its length
  Mirrored,   // the two controls stay on one line at equal lengths
  Free,       // controls move independently
  Automatic,  // controls are computed from the anchors (a smooth curve)
};

class BezierPath {
 public:
  // Share of the distance to a neighbouring anchor that an automatic control
  // point reaches out.
  static constexpr float kAutoControlLength = 0.3f;

  BezierPath() = default;
  // A spline through `anchors` in order, in automatic mode.
  explicit BezierPath(std::span<const Vector3> anchors);
  BezierPath(std::initializer_list<Vector3> anchors)
      : BezierPath(std::span<const Vector3>(anchors.begin(), anchors.size())) {}

  // Copies carry the shape but not the change listener.
  BezierPath(const BezierPath& other);
  BezierPath& operator=(const BezierPath& other);

  int NumPoints() const { return static_cast<int>(points_.size()); }
  int NumAnchorPoints() const { return points_.empty() ? 0 : NumPoints() / 3 + 1; }
  int NumSegments() const { return points_.size() < 4 ? 0 : (NumPoints() - 1) / 3; }
  Vector3 GetPoint(int index) const { return points_.at(static_cast<size_t>(index)); }
  Vector3 GetAnchor(int anchorIndex) const { return GetPoint(anchorIndex * 3); }
  const std::vector<Vector3>& points() const { return points_; }
  static bool IsAnchorPoint(int index) { return index % 3 == 0; }

  // The four points of a segment: anchor, control, control, anchor.
  std::array<Vector3, 4> GetPointsInSegment(int segmentIndex) const;
  // The curve and its derivative at parameter t in 0..1 of a segment.
  Vector3 EvaluateSegment(int segmentIndex, float t) const;
  Vector3 DerivativeOfSegment(int segmentIndex, float t) const;

  ControlMode controlMode() const { return controlMode_; }
  // Switching to Automatic places every control point at once.
  void SetControlMode(ControlMode mode);

  // Moves a point. An anchor takes its controls along (in automatic mode the
  // controls around it are placed again); a control keeps its opposite
  // control in line as the mode asks. Controls cannot be moved by hand in
  // automatic mode: such a move is ignored.
  void MovePoint(int index, Vector3 position);
  // Appends an anchor after the last one.
  void AddSegmentToEnd(Vector3 anchorPosition);
  // Inserts an anchor into segment `segmentIndex` at its parameter t (0..1),
  // keeping the curve's shape where the mode allows.
  void SplitSegment(Vector3 anchorPosition, int segmentIndex, float t);
  // The same at the segment's parameter nearest to `anchorPosition`.
  void SplitSegment(Vector3 anchorPosition, int segmentIndex);
  // The parameter (0..1) of a segment's point nearest to `worldPoint`.
  float ClosestParameterOnSegment(int segmentIndex, Vector3 worldPoint) const;
  // Removes an anchor; a spline keeps at least two anchors.
  void DeleteSegment(int anchorIndex);

  // Normal angle of an anchor, in degrees.
  float GetAnchorNormalAngle(int anchorIndex) const { return normalAngles_.at(static_cast<size_t>(anchorIndex)); }
  void SetAnchorNormalAngle(int anchorIndex, float degrees);
  const std::vector<float>& anchorNormalAngles() const { return normalAngles_; }

  // Bumped on every change.
  uint64_t version() const { return version_; }
  // What a change touched: the shape (points or mode), or only the normal
  // angle of one anchor (the sampled path then only re-banks its normals).
  enum class Change { Shape, NormalAngle };
  using ChangeListener = std::function<void(Change change, int anchorIndex)>;
  // Called after every change (the path component rebuilds its sampled path).
  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }

 private:
  void AutoSetAllControlPoints();
  void AutoSetAnchorControlPoints(int anchorPointIndex);
  void AutoSetAffectedControlPoints(int anchorPointIndex);
  void AutoSetStartAndEndControls();
  void Changed(Change change = Change::Shape, int anchorIndex = -1);

  std::vector<Vector3> points_;
  std::vector<float> normalAngles_;
  ControlMode controlMode_ = ControlMode::Automatic;
  uint64_t version_ = 0;
  ChangeListener listener_;
};

}  // namespace bp
