// The spline sampled at an even spacing along its length.
//
// Each vertex has its distance along the path (cumulative length), its time
// (distance / length, 0..1), the unit direction of travel and the unit
// normal. The normal follows a rotation-minimising frame along the curve: it
// starts across the track, pointing to the track's right (world up x
// direction), and is then turned about the direction by the anchors' normal
// angles, interpolated along each segment. Queries between vertices
// interpolate linearly.
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace bp {

class BezierPath;

// How a distance or time outside the path is mapped onto it.
enum class EndOfPathInstruction {
  Loop,     // wraps round; a negative value is first raised by whole lengths
  Reverse,  // runs back and forth
  Stop,     // clamps to the nearest end
};

class VertexPath {
 public:
  static constexpr float kDefaultSpacing = 0.1f;

  // An empty path: no vertices, length 0.
  VertexPath() = default;
  VertexPath(const BezierPath& bezier, float vertexSpacing = kDefaultSpacing);
  // Samples `bezier` again, reusing this path's storage.
  void Rebuild(const BezierPath& bezier, float vertexSpacing = kDefaultSpacing);

  float length() const { return length_; }
  int NumPoints() const { return static_cast<int>(points_.size()); }
  bool empty() const { return points_.empty(); }
  float vertexSpacing() const { return spacing_; }

  // The sample arrays, one entry per vertex.
  const std::vector<Vector3>& localPoints() const { return points_; }
  const std::vector<Vector3>& localTangents() const { return tangents_; }
  const std::vector<Vector3>& localNormals() const { return normals_; }
  const std::vector<float>& cumulativeLengthAtEachVertex() const { return cumulative_; }
  const std::vector<float>& times() const { return times_; }
  Vector3 GetPoint(int index) const { return points_.at(static_cast<size_t>(index)); }

  // Maps a distance (or a time in 0..1) onto the path.
  float MapDistance(float distance, EndOfPathInstruction end) const;
  static float MapTime(float time, EndOfPathInstruction end);

  // Queries by distance along the path, in world units. On an empty path
  // the point is the origin, the direction +x and the normal -z. With
  // Reverse, the way back faces back: direction and normal turn round
  // together, so the track's up (direction x normal) stays up.
  Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetNormalAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Forward = direction of travel, up = the path normal (the track's right).
  Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  // Queries by time, 0 at the start and 1 at the end.
  Vector3 GetPointAtTime(float time, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetDirectionAtTime(float time, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetNormalAtTime(float time, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Quaternion GetRotationAtTime(float time, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  // The nearest point of the path to a world position, its distance along
  // the path and its time. Where the path passes equally near twice, the
  // earlier place wins.
  Vector3 GetClosestPointOnPath(Vector3 worldPoint) const;
  float GetClosestDistanceAlongPath(Vector3 worldPoint) const;
  float GetClosestTimeOnPath(Vector3 worldPoint) const;

  // Re-banks the normals around one anchor after its normal angle changed;
  // the points and the frame stay as they are.
  void UpdateNormalAngle(const BezierPath& bezier, int anchorIndex);

 private:
  struct Sample {
    int index;   // vertex before the position
    float frac;  // 0..1 towards the next vertex
  };
  struct Closest {
    int index;
    float frac;
    float sqrDistance;
  };
  Sample SampleAtDistance(float mappedDistance) const;
  // True on the way back of a Reverse run.
  bool RunsBack(float distance, EndOfPathInstruction end) const;
  Vector3 PointAt(Sample s) const;
  Vector3 DirectionAt(Sample s) const;
  Vector3 NormalAt(Sample s) const;
  Closest FindClosest(Vector3 worldPoint) const;
  void BuildFrames();
  void BankNormals(const BezierPath& bezier, int firstVertex, int endVertex);
  void BuildChunks();

  float spacing_ = kDefaultSpacing;
  float length_ = 0.0f;
  std::vector<Vector3> points_;
  std::vector<Vector3> tangents_;
  std::vector<Vector3> normals_;      // banked by the anchors' angles
  std::vector<Vector3> frameNormals_; // the rotation-minimising frame, unbanked
  std::vector<float> cumulative_;
  std::vector<float> times_;
  std::vector<int> segmentOfVertex_;
  std::vector<float> segmentFraction_;   // share of its segment's length before the vertex
  std::vector<int> segmentFirstVertex_;  // per segment, plus one past the last vertex

  // Groups of vertices with a bounding sphere, to prune closest-point searches.
  static constexpr int kChunkSize = 32;
  struct Chunk {
    Vector3 centre;
    float radius;
  };
  std::vector<Chunk> chunks_;
};

}  // namespace bp
