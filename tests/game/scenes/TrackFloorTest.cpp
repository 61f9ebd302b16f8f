// The track is one continuous surface along the path: looked at straight
// down from anywhere over the track, in bends and on slopes, the surface is
// there (no cracks) and exactly where the avatar's feet are (no steps), with
// a light edge along each side; the surface and the sky differ in hue.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/render/Mesh.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/TrackShade.h"
#include "game/scenes/TrackFloor.h"

namespace beatpath {
namespace {

using bp::Vector3;

// Where a ray first meets the mesh, as a distance along the ray.
std::optional<float> Hit(const bp::Mesh& mesh, Vector3 from, Vector3 dir) {
  std::optional<float> best;
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const Vector3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                  c = mesh.vertices[mesh.triangles[t + 2]];
    const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(dir, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) continue;
    const Vector3 s = from - a;
    const float u = Vector3::Dot(s, p) / det;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(dir, q) / det;
    const float d = Vector3::Dot(e2, q) / det;
    if (u < -1e-5f || v < -1e-5f || u + v > 1 + 1e-5f || d < 0) continue;
    if (!best || d < *best) best = d;
  }
  return best;
}

struct BendyTrack {
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  PathFollower* follower = nullptr;
  BendyTrack() {
    bp::World& world = bp::World::Current();
    auto* path = world.CreateGameObject("Path")->AddComponent<bp::PathCreator>();
    // Tight bends both ways, a climb and a drop, and a banked stretch.
    const Vector3 anchors[] = {{0, 0, 0}, {40, 0, 0}, {80, 6, 30}, {100, -4, 70}, {140, 2, 80}, {180, 2, 40}};
    bp::BezierPath spline{std::span<const Vector3>(anchors)};
    spline.SetAnchorNormalAngle(2, 18.0f);
    spline.SetAnchorNormalAngle(3, -15.0f);
    path->SetBezierPath(spline);
    GameObject* root = world.CreateGameObject("Player Root");
    follower = root->AddComponent<PathFollower>();
    follower->splinePath = path;
  }
  using GameObject = bp::GameObject;
};

TEST(TrackFloor, TheSurfaceIsUnbrokenAndLevelWithTheAvatarsFeetInBendsAndOnSlopes) {
  BendyTrack track;
  const float width = 14;
  const TrackSurface piece = SweepTrackSurface(track.follower, 0, 200, width);
  int probes = 0;
  for (float d = 2; d < 198; d += 0.37f) {
    const PathPose pose = PathPoseAt(track.follower, d);
    const bp::Quaternion turned = pose.rotation * bp::Quaternion::Euler(0, 0, 90);
    const Vector3 up = turned * Vector3::up(), right = turned * Vector3::right();
    for (float across : {-6.4f, -3.0f, 0.0f, 2.5f, 6.4f}) {
      SCOPED_TRACE(::testing::Message() << "at " << d << ", " << across << " across");
      // The feet of an avatar standing there are half a unit below the path.
      const Vector3 feet = pose.point + right * across - up * 0.5f;
      const std::optional<float> hit = Hit(*piece.surface, feet + up * 1.0f, up * -1.0f);
      ASSERT_TRUE(hit) << "a crack in the surface";
      EXPECT_NEAR(*hit, 1.0f, 0.03f) << "a step in the surface";
      ++probes;
    }
    // Each side carries its light edge, at the surface's height.
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 edge = pose.point + right * (side * (width * 0.5f - 0.15f)) - up * 0.5f;
      const std::optional<float> hit = Hit(*piece.edges, edge + up * 1.0f, up * -1.0f);
      ASSERT_TRUE(hit) << "no edge at " << d;
      EXPECT_NEAR(*hit, 1.0f, 0.03f);
    }
  }
  EXPECT_GT(probes, 2000);
}

TEST(TrackFloor, FloorAndSkyAreClearlyDifferentHues) {
  for (float hue = 0; hue < 1; hue += 0.05f) {
    const bp::Color level = bp::HSVToRGB(hue, 0.7f, 0.8f);
    const float floorHue = bp::RGBToHSV(TrackShade::SurfaceOf(level)).h;
    float apart = std::fabs(floorHue - hue);
    apart = std::fmin(apart, 1 - apart);
    EXPECT_GT(apart, 0.3f) << "level hue " << hue;
    // The edges stay a light tint of the level colour.
    EXPECT_NEAR(bp::RGBToHSV(TrackShade::EdgeOf(level)).h, hue, 0.02f);
    EXPECT_GT(bp::RGBToHSV(TrackShade::EdgeOf(level)).v, 0.9f);
  }
}

}  // namespace
}  // namespace beatpath
