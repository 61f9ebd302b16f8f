#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

using namespace bp;

namespace {

// A winding level path of `count` anchors about 6 units apart, with the
// extra point 2000 units beyond the last, as the path setter builds it.
std::vector<Vector3> LevelAnchors(int count) {
  std::vector<Vector3> anchors;
  for (int i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    anchors.push_back({f * 5.0f, std::sin(f * 0.3f) * 4.0f, std::sin(f * 0.17f) * 12.0f});
  }
  const Vector3 dir = (anchors.back() - anchors[anchors.size() - 2]).normalized();
  anchors.push_back(anchors.back() + dir * 2000.0f);
  return anchors;
}

BezierPath BuildLikeThePathSetter(int count) {
  BezierPath path(LevelAnchors(count));
  path.SetControlMode(ControlMode::Aligned);
  path.SetControlMode(ControlMode::Automatic);
  return path;
}

// The path component rebuilds its sampled path in place after each change.
void BM_RebuildPath500Anchors(benchmark::State& state) {
  const BezierPath bezier = BuildLikeThePathSetter(500);
  VertexPath path(bezier);
  for (auto _ : state) {
    path.Rebuild(bezier);
    benchmark::DoNotOptimize(path.length());
  }
  state.counters["vertices"] = static_cast<double>(path.NumPoints());
}
BENCHMARK(BM_RebuildPath500Anchors)->Unit(benchmark::kMillisecond);

// The same into a fresh path (first build, new storage).
void BM_BuildNewPath500Anchors(benchmark::State& state) {
  const BezierPath bezier = BuildLikeThePathSetter(500);
  for (auto _ : state) {
    VertexPath path(bezier);
    benchmark::DoNotOptimize(path.length());
  }
}
BENCHMARK(BM_BuildNewPath500Anchors)->Unit(benchmark::kMillisecond);

void BM_PointAtDistance(benchmark::State& state) {
  const VertexPath path(BuildLikeThePathSetter(500));
  float d = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.GetPointAtDistance(d));
    d += 7.31f;
    if (d > 5000.0f) d -= 5000.0f;
  }
}
BENCHMARK(BM_PointAtDistance);

void BM_RotationAtDistance(benchmark::State& state) {
  const VertexPath path(BuildLikeThePathSetter(500));
  float d = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.GetRotationAtDistance(d));
    d += 7.31f;
    if (d > 5000.0f) d -= 5000.0f;
  }
}
BENCHMARK(BM_RotationAtDistance);

// A path of about 3,000 units (without the long tail).
void BM_ClosestDistance3000Units(benchmark::State& state) {
  std::vector<Vector3> anchors = LevelAnchors(600);
  anchors.pop_back();
  const VertexPath path{BezierPath(anchors)};
  state.counters["length"] = path.length();
  float d = 0.0f;
  for (auto _ : state) {
    const Vector3 p = path.GetPointAtDistance(d) + Vector3{0.5f, 1.0f, -0.7f};
    benchmark::DoNotOptimize(path.GetClosestDistanceAlongPath(p));
    d += 13.7f;
    if (d > path.length()) d -= path.length();
  }
}
BENCHMARK(BM_ClosestDistance3000Units)->Unit(benchmark::kMicrosecond);

}  // namespace
