/*
 * Turns a spline into vertices a fixed arc length apart and answers queries by distance, time or
 * nearest point. Rebuild walks the curve to fill parallel arrays of points, tangents and running
 * lengths, then BuildFrames, BankNormals and BuildChunks derive the rest. Distance queries are
 * mapped into the path's range, turned into a vertex index plus a fraction, and interpolated; time
 * queries are scaled to distances first. Nearest-point queries use bounding spheres to skip vertex
 * pairs. The unbanked frames are kept apart from the banked normals, so an angle change needs no
 * new walk.
 */
#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/path/BezierPath.h"

namespace bp {

namespace {

// Parametric steps per vertex spacing when measuring the curve's length.
constexpr float kStepsPerSpacing = 2.0f;
// Most parametric steps for one segment, so a huge segment stays affordable.
constexpr int kMaxStepsPerSegment = 1 << 20;
// The default direction of travel of a path without length: +x, whose right
// (world up x direction) is -z.
constexpr Vector3 kDefaultDirection{1, 0, 0};
constexpr Vector3 kDefaultNormal{0, 0, -1};

float LerpAngleShort(float a, float b, float t) { return a == b ? a : a + Mathf::DeltaAngle(a, b) * t; }

// Unit length, or zero for a vector too short to have a direction.
inline Vector3 Unit(Vector3 v) {
  const float m2 = v.x * v.x + v.y * v.y + v.z * v.z;
  // The negated comparison sends NaN to the zero vector too. The limit applies to the squared
  // length, so vectors up to about 1e-5 count as having no direction.
  if (!(m2 > 1e-10f)) return {};
  const float inv = 1.0f / std::sqrt(m2);
  return {v.x * inv, v.y * inv, v.z * inv};
}

// One segment in polynomial form, for cheap evaluation while sampling.
struct CubicSegment {
  Vector3 c0, c1, c2, c3;  // point(t) = c0 + t (c1 + t (c2 + t c3))
  explicit CubicSegment(const std::array<Vector3, 4>& p)
      : c0(p[0]),
        c1((p[1] - p[0]) * 3.0f),
        c2((p[0] - p[1] * 2.0f + p[2]) * 3.0f),
        c3(p[3] - p[0] + (p[1] - p[2]) * 3.0f) {}
  Vector3 Point(float t) const { return c0 + (c1 + (c2 + c3 * t) * t) * t; }
  Vector3 Derivative(float t) const { return c1 + (c2 * 2.0f + c3 * (3.0f * t)) * t; }
};

inline Vector3 MinOf(Vector3 a, Vector3 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z}; }
inline Vector3 MaxOf(Vector3 a, Vector3 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z}; }

// Across the direction, pointing to the track's right: world up x direction,
// or for a vertical direction world forward x direction.
Vector3 InitialNormal(Vector3 direction) {
  Vector3 n = Vector3::Cross(Vector3::up(), direction);
  if (n.sqrMagnitude() < 1e-8f) n = Vector3::Cross(Vector3::forward(), direction);
  return n.normalized();
}

}  // namespace

VertexPath::VertexPath(const BezierPath& bezier, float vertexSpacing) { Rebuild(bezier, vertexSpacing); }

void VertexPath::Rebuild(const BezierPath& bezier, float vertexSpacing) {
  // Zero, negative, tiny, infinite and NaN spacings fall back to the default; the walk below
  // divides by the spacing and would not advance with zero.
  spacing_ = std::isfinite(vertexSpacing) && vertexSpacing > 1e-4f ? vertexSpacing : kDefaultSpacing;
  length_ = 0.0f;
  for (auto* v : {&points_, &tangents_, &normals_, &frameNormals_}) v->clear();
  cumulative_.clear();
  times_.clear();
  segmentOfVertex_.clear();
  segmentFraction_.clear();
  segmentFirstVertex_.clear();
  chunks_.clear();
  const int segments = bezier.NumSegments();
  if (bezier.NumPoints() == 0) return;

  // The control polygon is never shorter than the curve, so its length
  // reserves the arrays once.
  double guess = 0.0;
  for (int s = 0; s < segments; ++s) {
    const auto p = bezier.GetPointsInSegment(s);
    guess += (p[1] - p[0]).magnitude() + (p[2] - p[1]).magnitude() + (p[3] - p[2]).magnitude();
  }
  const size_t reserve = static_cast<size_t>(guess / spacing_) + 8;
  points_.reserve(reserve);
  tangents_.reserve(reserve);
  cumulative_.reserve(reserve);
  segmentOfVertex_.reserve(reserve);
  segmentFraction_.reserve(reserve);

  // Grows the five arrays together so that an index means the same vertex in each. Tangents are
  // still raw derivatives here and localArc is still a length; BuildFrames and the end of each
  // segment's walk normalise them.
  auto emit = [&](Vector3 point, Vector3 tangent, double distance, int segment, float localArc) {
    points_.push_back(point);
    tangents_.push_back(tangent);
    cumulative_.push_back(static_cast<float>(distance));
    segmentOfVertex_.push_back(segment);
    segmentFraction_.push_back(localArc);
  };

  const Vector3 start = bezier.GetPoint(0);
  emit(start, segments > 0 ? bezier.DerivativeOfSegment(0, 0.0f) : Vector3{}, 0.0, 0, 0.0f);
  // One start per segment plus a closing entry, so segment s owns the vertices from entry s up to,
  // but not including, entry s + 1.
  segmentFirstVertex_.assign(static_cast<size_t>(segments) + 1, 0);

  // Walk each segment in small parametric steps, measuring arc length, and
  // drop a vertex on the curve every `spacing_` of it.
  double total = 0.0;      // arc length up to the last vertex
  // Carried across segment joins, so the spacing does not restart at an anchor and an inner anchor
  // need not be a vertex. A segment shorter than the spacing may own no vertex, and its start then
  // equals the next one's.
  double sinceLast = 0.0;  // arc length walked since the last vertex
  for (int s = 0; s < segments; ++s) {
    if (s > 0) segmentFirstVertex_[static_cast<size_t>(s)] = static_cast<int>(points_.size());
    const size_t firstOfSegment = points_.size();
    const auto p = bezier.GetPointsInSegment(s);
    const CubicSegment cubic(p);
    const float polygon = (p[1] - p[0]).magnitude() + (p[2] - p[1]).magnitude() + (p[3] - p[2]).magnitude();
    const float chord = (p[3] - p[0]).magnitude();
    const float estimate = (polygon + chord) * 0.5f;
    // A nearly straight segment (such as the long run past the last anchor)
    // needs fewer steps for the same accuracy.
    const float stepsPerSpacing = polygon - chord <= chord * 1e-4f ? 1.0f : kStepsPerSpacing;
    // With an estimate of 10 and spacing 0.5, a curved segment gets 40 steps and a nearly straight
    // one 20. The lower limit gives a zero-length segment one step and avoids dividing by zero in
    // t.
    const int steps = std::clamp(static_cast<int>(std::ceil(estimate / spacing_ * stepsPerSpacing)), 1,
                                 kMaxStepsPerSegment);
    double segmentArc = 0.0;
    Vector3 prev = p[0];
    float prevT = 0.0f;
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      const Vector3 cur = cubic.Point(t);
      double stepLength = (cur - prev).magnitude();
      const double fromArc = segmentArc;
      const double fullStep = stepLength;
      // One step can cross several vertex places. With spacing 1, 0.75 already walked and a step
      // of 2.5, vertices fall 0.25, 1.25 and 2.25 into the step, and 0.25 is carried over to the
      // next.
      while (stepLength > 0.0 && sinceLast + stepLength >= spacing_) {
        const double need = spacing_ - sinceLast;
        const double along = fullStep - stepLength + need;  // into this step
        // t is interpolated by the share of the step's length and the cubic is evaluated there, so
        // the vertex lies on the curve and not on the chord between steps.
        const float tt = prevT + static_cast<float>((t - prevT) * (along / fullStep));
        total += spacing_;
        const double localArc = fromArc + along;
        emit(cubic.Point(tt), cubic.Derivative(tt), total, s, static_cast<float>(localArc));
        stepLength -= need;
        sinceLast = 0.0;
      }
      sinceLast += stepLength;
      segmentArc += fullStep;
      prev = cur;
      prevT = t;
    }
    // Vertex fractions within their segment, for the bank interpolation.
    for (size_t v = firstOfSegment; v < points_.size(); ++v)
      segmentFraction_[v] = segmentArc > 0.0 ? static_cast<float>(segmentFraction_[v] / segmentArc) : 0.0f;
  }

  if (segments > 0) {
    const int last = segments - 1;
    const Vector3 end = bezier.GetPoint(bezier.NumPoints() - 1);
    // A remainder worth a vertex makes the last gap shorter than the others; a smaller one is
    // added to the last gap instead, which avoids a near-zero interval at the end.
    if (sinceLast > spacing_ * 1e-3) {
      total += sinceLast;
      emit(end, bezier.DerivativeOfSegment(last, 1.0f), total, last, 1.0f);
    } else if (points_.size() > 1) {
      // The walk ended on a vertex: make that vertex the exact end.
      total += sinceLast;
      points_.back() = end;
      cumulative_.back() = static_cast<float>(total);
    }
  }
  segmentFirstVertex_.back() = static_cast<int>(points_.size());
  length_ = points_.size() > 1 ? cumulative_.back() : 0.0f;

  times_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) times_[i] = length_ > 0.0f ? cumulative_[i] / length_ : 0.0f;

  // Order matters: the frames need the raw tangents, and banking needs the frames and a fully
  // sized normals_.
  BuildFrames();
  normals_.resize(points_.size());
  BankNormals(bezier, 0, NumPoints());
  BuildChunks();
}

// Unit tangents (a zero derivative takes the chord) and the rotation-
// minimising frame by double reflection (Wang et al. 2008).
void VertexPath::BuildFrames() {
  const size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    Vector3 t = Unit(tangents_[i]);
    // A derivative vanishes at an end whose control sits on its anchor. The last vertex has no
    // successor and looks back instead.
    if (t.sqrMagnitude() == 0.0f && n > 1) {
      const Vector3 chord = i + 1 < n ? points_[i + 1] - points_[i] : points_[i] - points_[i - 1];
      t = Unit(chord);
    }
    if (t.sqrMagnitude() == 0.0f) t = i > 0 ? tangents_[i - 1] : kDefaultDirection;
    tangents_[i] = t;
  }
  frameNormals_.resize(n);
  if (n == 0) return;
  frameNormals_[0] = InitialNormal(tangents_[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vector3 r = frameNormals_[i];
    const Vector3 v1 = points_[i + 1] - points_[i];
    const float c1 = Vector3::Dot(v1, v1);
    Vector3 next = r;
    if (c1 > 1e-12f) {
      // The first reflection is across the plane midway between the two vertices; the second turns
      // the reflected tangent into the next vertex's tangent and takes the normal along. On a
      // straight run tL is the tangent reversed, v2 is twice the tangent, and the normal comes out
      // unchanged.
      const Vector3 rL = r - v1 * (2.0f / c1 * Vector3::Dot(v1, r));
      const Vector3 tL = tangents_[i] - v1 * (2.0f / c1 * Vector3::Dot(v1, tangents_[i]));
      const Vector3 v2 = tangents_[i + 1] - tL;
      const float c2 = Vector3::Dot(v2, v2);
      next = c2 > 1e-12f ? rL - v2 * (2.0f / c2 * Vector3::Dot(v2, rL)) : rL;
    }
    // Reflections keep length and right angles; rounding drifts a little,
    // so square the frame up again every few vertices.
    if ((i & 15) == 15 || i + 2 == n) {
      const Vector3 t = tangents_[i + 1];
      // Removes the part along the tangent, then restores unit length; a normal that collapses
      // here starts afresh from the world axes.
      next = Unit(next - t * Vector3::Dot(next, t));
      if (next.sqrMagnitude() == 0.0f) next = InitialNormal(t);
    }
    frameNormals_[i + 1] = next;
  }
}

// Starts from the unbanked frame each time, so repeated angle changes do not add up. normals_ must
// already have its full size.
void VertexPath::BankNormals(const BezierPath& bezier, int firstVertex, int endVertex) {
  const auto& angles = bezier.anchorNormalAngles();
  if (std::all_of(angles.begin(), angles.end(), [](float a) { return a == 0.0f; })) {
    std::copy(frameNormals_.begin() + firstVertex, frameNormals_.begin() + endVertex, normals_.begin() + firstVertex);
    return;
  }
  for (int v = firstVertex; v < endVertex; ++v) {
    const size_t i = static_cast<size_t>(v);
    const size_t seg = static_cast<size_t>(segmentOfVertex_[i]);
    float angle = 0.0f;
    // A vertex a quarter of the way from an anchor at 0 degrees to one at 40 is turned by 10 about
    // its tangent. The other branch serves a spline with a single anchor.
    if (seg + 1 < angles.size()) angle = LerpAngleShort(angles[seg], angles[seg + 1], segmentFraction_[i]);
    else if (seg < angles.size()) angle = angles[seg];
    normals_[i] = angle == 0.0f ? frameNormals_[i] : (Quaternion::AngleAxis(angle, tangents_[i]) * frameNormals_[i]);
  }
}

void VertexPath::UpdateNormalAngle(const BezierPath& bezier, int anchorIndex) {
  const int segments = static_cast<int>(segmentFirstVertex_.size()) - 1;
  if (empty() || anchorIndex < 0) return;
  if (segments <= 0) {
    BankNormals(bezier, 0, NumPoints());
    return;
  }
  // Anchor k influences segments k - 1 and k, as the angle is blended between neighbouring
  // anchors. With 4 segments, anchor 2 re-banks segments 1 and 2; anchors 0 and 4 clamp to one
  // segment each.
  const int firstSegment = std::clamp(anchorIndex - 1, 0, segments);
  const int endSegment = std::clamp(anchorIndex + 1, 0, segments);
  BankNormals(bezier, segmentFirstVertex_[static_cast<size_t>(firstSegment)],
              segmentFirstVertex_[static_cast<size_t>(endSegment)]);
}

void VertexPath::BuildChunks() {
  chunks_.clear();
  const int n = NumPoints();
  for (int first = 0; first < n; first += kChunkSize) {
    // A chunk covers the vertex pairs starting in it, so it reaches one
    // vertex into the next chunk.
    const int last = std::min(first + kChunkSize, n - 1);
    Vector3 lo = points_[static_cast<size_t>(first)];
    Vector3 hi = lo;
    for (int i = first; i <= last; ++i) {
      lo = MinOf(lo, points_[static_cast<size_t>(i)]);
      hi = MaxOf(hi, points_[static_cast<size_t>(i)]);
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    float radius2 = 0.0f;
    for (int i = first; i <= last; ++i)
      radius2 = std::max(radius2, (points_[static_cast<size_t>(i)] - centre).sqrMagnitude());
    // The radius reaches the vertex farthest from the box centre and is padded a little against
    // rounding, since a vertex left outside could make FindClosest skip a chunk it needs.
    chunks_.push_back({centre, std::sqrt(radius2) * 1.0001f + 1e-5f});
  }
}

// Time 1.25 becomes 0.25 with Loop, 0.75 with Reverse and 1 with Stop. Loop sends exactly 1 to 0,
// so the end counts as the start of the next lap.
float VertexPath::MapTime(float time, EndOfPathInstruction end) {
  if (!std::isfinite(time)) return 0.0f;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      const float t = Mathf::Repeat(time, 1.0f);
      return t >= 1.0f ? 0.0f : t;
    }
    case EndOfPathInstruction::Reverse: return Mathf::PingPong(time, 1.0f);
    case EndOfPathInstruction::Stop: return Mathf::Clamp01(time);
  }
  return Mathf::Clamp01(time);
}

float VertexPath::MapDistance(float distance, EndOfPathInstruction end) const {
  if (!(length_ > 0.0f) || !std::isfinite(distance)) return 0.0f;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      float d = std::fmod(distance, length_);
      // fmod keeps the sign: on a length of 10, -3 stays -3 and becomes 7 here. A tiny negative
      // distance can round up to the length itself, hence the check below.
      if (d < 0.0f) d += length_;
      return d >= length_ ? 0.0f : d;
    }
    case EndOfPathInstruction::Reverse: return Mathf::PingPong(distance, length_);
    case EndOfPathInstruction::Stop: return Mathf::Clamp(distance, 0.0f, length_);
  }
  return Mathf::Clamp(distance, 0.0f, length_);
}

VertexPath::Sample VertexPath::SampleAtDistance(float d) const {
  const int n = NumPoints();
  if (n < 2) return {0, 0.0f};
  // Vertices are evenly spaced, so the index is nearly d / spacing.
  int i = std::clamp(static_cast<int>(d / spacing_), 0, n - 2);
  while (i > 0 && cumulative_[static_cast<size_t>(i)] > d) --i;
  while (i < n - 2 && cumulative_[static_cast<size_t>(i) + 1] <= d) ++i;
  // The loops above settle the index where the guess is off by rounding or by an uneven last gap.
  // With running lengths 0, 1, 2, 2.4 the distance 2.4 gives index 2 and fraction 1, so index + 1
  // is still a vertex.
  const float a = cumulative_[static_cast<size_t>(i)];
  const float b = cumulative_[static_cast<size_t>(i) + 1];
  const float frac = b > a ? Mathf::Clamp01((d - a) / (b - a)) : 0.0f;
  return {i, frac};
}

Vector3 VertexPath::PointAt(Sample s) const {
  if (empty()) return Vector3::zero();
  const size_t i = static_cast<size_t>(s.index);
  if (i + 1 >= points_.size()) return points_[i];
  return Vector3::LerpUnclamped(points_[i], points_[i + 1], s.frac);
}

Vector3 VertexPath::DirectionAt(Sample s) const {
  if (empty()) return kDefaultDirection;
  const size_t i = static_cast<size_t>(s.index);
  if (i + 1 >= tangents_.size()) return tangents_[i];
  const Vector3 d = Unit(Vector3::LerpUnclamped(tangents_[i], tangents_[i + 1], s.frac));
  return d.sqrMagnitude() > 0.0f ? d : tangents_[i];
}

Vector3 VertexPath::NormalAt(Sample s) const {
  if (empty()) return kDefaultNormal;
  const size_t i = static_cast<size_t>(s.index);
  if (i + 1 >= normals_.size()) return normals_[i];
  const Vector3 n = Unit(Vector3::LerpUnclamped(normals_[i], normals_[i + 1], s.frac));
  return n.sqrMagnitude() > 0.0f ? n : normals_[i];
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
  return PointAt(SampleAtDistance(MapDistance(distance, end)));
}

bool VertexPath::RunsBack(float distance, EndOfPathInstruction end) const {
  if (end != EndOfPathInstruction::Reverse || !(length_ > 0.0f) || !std::isfinite(distance)) return false;
  // On a length of 10, distances 13 and -3 are on the way back; exactly 10 still counts as
  // forward.
  return Mathf::Repeat(distance, length_ * 2.0f) > length_;
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
  const Vector3 d = DirectionAt(SampleAtDistance(MapDistance(distance, end)));
  return RunsBack(distance, end) ? -d : d;
}

Vector3 VertexPath::GetNormalAtDistance(float distance, EndOfPathInstruction end) const {
  const Vector3 n = NormalAt(SampleAtDistance(MapDistance(distance, end)));
  // Flipped along with the direction, so the normal stays on the same side relative to travel.
  return RunsBack(distance, end) ? -n : n;
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
  const Sample s = SampleAtDistance(MapDistance(distance, end));
  if (RunsBack(distance, end)) return Quaternion::LookRotation(-DirectionAt(s), -NormalAt(s));
  return Quaternion::LookRotation(DirectionAt(s), NormalAt(s));
}

// Times become distances; a Reverse run keeps its direction of travel.
Vector3 VertexPath::GetPointAtTime(float time, EndOfPathInstruction end) const {
  return GetPointAtDistance(MapTime(time, end) * length_, EndOfPathInstruction::Stop);
}

Vector3 VertexPath::GetDirectionAtTime(float time, EndOfPathInstruction end) const {
  // Reverse passes the unfolded distance so that RunsBack can see which leg it is on. On a length
  // of 10, time 1.25 becomes 12.5, which lies at 7.5 running back; folding first would give 7.5
  // running forward.
  return GetDirectionAtDistance(end == EndOfPathInstruction::Reverse ? time * length_ : MapTime(time, end) * length_,
                                end == EndOfPathInstruction::Reverse ? end : EndOfPathInstruction::Stop);
}

Vector3 VertexPath::GetNormalAtTime(float time, EndOfPathInstruction end) const {
  return GetNormalAtDistance(end == EndOfPathInstruction::Reverse ? time * length_ : MapTime(time, end) * length_,
                             end == EndOfPathInstruction::Reverse ? end : EndOfPathInstruction::Stop);
}

Quaternion VertexPath::GetRotationAtTime(float time, EndOfPathInstruction end) const {
  return GetRotationAtDistance(end == EndOfPathInstruction::Reverse ? time * length_ : MapTime(time, end) * length_,
                               end == EndOfPathInstruction::Reverse ? end : EndOfPathInstruction::Stop);
}

VertexPath::Closest VertexPath::FindClosest(Vector3 p) const {
  const int n = NumPoints();
  Closest best{0, 0.0f, std::numeric_limits<float>::infinity()};
  if (n == 0) return best;
  if (n == 1) {
    best.sqrDistance = (points_[0] - p).sqrMagnitude();
    return best;
  }
  auto testChunk = [&](int chunk) {
    const int first = chunk * kChunkSize;
    const int last = std::min(first + kChunkSize, n - 1);
    for (int i = first; i < last; ++i) {
      const Vector3 a = points_[static_cast<size_t>(i)];
      const Vector3 ab = points_[static_cast<size_t>(i) + 1] - a;
      const float len2 = Vector3::Dot(ab, ab);
      const float t = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
      const float d2 = (a + ab * t - p).sqrMagnitude();
      // Ties go to the earlier place on the path.
      if (d2 < best.sqrDistance || (d2 == best.sqrDistance && i < best.index)) best = {i, t, d2};
    }
  };
  // Start in the chunk whose sphere is nearest, then visit only chunks that
  // could still hold something nearer.
  const int chunkCount = static_cast<int>(chunks_.size());
  int nearest = 0;
  float nearestBound = std::numeric_limits<float>::infinity();
  for (int c = 0; c < chunkCount; ++c) {
    // A lower bound for the chunk, because a line between two points of a sphere stays inside the
    // sphere. It is negative when p itself is inside.
    const float bound = (chunks_[static_cast<size_t>(c)].centre - p).magnitude() - chunks_[static_cast<size_t>(c)].radius;
    if (bound < nearestBound) {
      nearestBound = bound;
      nearest = c;
    }
  }
  testChunk(nearest);
  for (int c = 0; c < chunkCount; ++c) {
    if (c == nearest) continue;
    const float bound = (chunks_[static_cast<size_t>(c)].centre - p).magnitude() - chunks_[static_cast<size_t>(c)].radius;
    // A negative bound would square to a misleading positive value, so it is tested apart. The <=
    // lets a chunk at equal distance be visited, which the tie rule needs because the nearest
    // chunk is tested out of order.
    if (bound <= 0.0f || bound * bound <= best.sqrDistance) testChunk(c);
  }
  return best;
}

Vector3 VertexPath::GetClosestPointOnPath(Vector3 worldPoint) const {
  const Closest c = FindClosest(worldPoint);
  return PointAt({c.index, c.frac});
}

float VertexPath::GetClosestDistanceAlongPath(Vector3 worldPoint) const {
  // Below two vertices there is no cumulative_[i + 1] to read; with two or more, FindClosest
  // returns an index that has a successor.
  if (NumPoints() < 2) return 0.0f;
  const Closest c = FindClosest(worldPoint);
  const size_t i = static_cast<size_t>(c.index);
  return cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * c.frac;
}

float VertexPath::GetClosestTimeOnPath(Vector3 worldPoint) const {
  return length_ > 0.0f ? GetClosestDistanceAlongPath(worldPoint) / length_ : 0.0f;
}

}  // namespace bp
