#include "game/scenes/TrackFloor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/TrackShade.h"

namespace beatpath {

using bp::Mesh;
using bp::Vector3;

namespace {

constexpr float kThickness = 0.5f;   // as deep as the tiles
constexpr float kEdgeBand = 0.35f;   // the light band along each side of the top
constexpr float kSweepStep = 0.5f;   // path units between cross-sections
constexpr float kChunk = 48.0f;      // path units per drawn piece, so the far track is culled

// One cross-section of the track: its frame at a distance along the path.
struct Section {
  Vector3 top;    // the middle of the top face
  Vector3 right;  // across the track, to its right
  Vector3 up;     // the track's up
};

Section SectionAt(const PathFollower* follower, float d) {
  const PathPose pose = PathPoseAt(follower, d);
  const bp::Quaternion turned = pose.rotation * bp::Quaternion::Euler(0, 0, 90);
  Section s;
  s.right = turned * Vector3::right();
  s.up = turned * Vector3::up();
  // The top face lies half a unit below the path, where the avatar's feet are.
  s.top = pose.point - s.up * 0.5f;
  return s;
}

// Adds the strip between two rows of points (one per section) facing `outward`
// at each section; the triangles' fronts face outwards.
void Strip(Mesh& mesh, const std::vector<Vector3>& a, const std::vector<Vector3>& b,
           const std::vector<Vector3>& outward) {
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t i = 0; i < a.size(); ++i) {
    mesh.vertices.push_back(a[i]);
    mesh.vertices.push_back(b[i]);
    mesh.normals.push_back(outward[i]);
    mesh.normals.push_back(outward[i]);
    mesh.uv.push_back({0, static_cast<float>(i)});
    mesh.uv.push_back({1, static_cast<float>(i)});
  }
  auto triangle = [&](uint32_t p, uint32_t q, uint32_t r, Vector3 out) {
    const Vector3 n = Vector3::Cross(mesh.vertices[q] - mesh.vertices[p], mesh.vertices[r] - mesh.vertices[p]);
    if (Vector3::Dot(n, out) < 0) std::swap(q, r);
    mesh.triangles.insert(mesh.triangles.end(), {p, q, r});
  };
  for (uint32_t i = 0; i + 1 < a.size(); ++i) {
    const uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
    triangle(a0, b0, b1, outward[i]);
    triangle(a0, b1, a1, outward[i]);
  }
}

}  // namespace

TrackSurface SweepTrackSurface(const PathFollower* follower, float from, float to, float width) {
  std::vector<Section> sections;
  const int count = std::max(2, static_cast<int>(std::ceil((to - from) / kSweepStep)) + 1);
  for (int i = 0; i < count; ++i)
    sections.push_back(SectionAt(follower, from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1)));

  // Rows of points across the track at every section, from the left edge to the right.
  const float half = width * 0.5f;
  auto row = [&](float across, float down) {
    std::vector<Vector3> points;
    for (const Section& s : sections) points.push_back(s.top + s.right * across - s.up * down);
    return points;
  };
  auto directions = [&](auto pick) {
    std::vector<Vector3> out;
    for (const Section& s : sections) out.push_back(pick(s));
    return out;
  };
  const auto up = directions([](const Section& s) { return s.up; });
  const auto down = directions([](const Section& s) { return s.up * -1.0f; });
  const auto right = directions([](const Section& s) { return s.right; });
  const auto left = directions([](const Section& s) { return s.right * -1.0f; });

  TrackSurface out{std::make_shared<Mesh>(), std::make_shared<Mesh>()};
  out.surface->name = "Track Surface";
  out.edges->name = "Track Edges";
  const float inner = half - kEdgeBand;
  Strip(*out.surface, row(-inner, 0), row(inner, 0), up);
  Strip(*out.surface, row(-half, kThickness), row(half, kThickness), down);
  // The bands sit a hair above the surface, so the two never flicker.
  Strip(*out.edges, row(-half, -0.005f), row(-inner, -0.005f), up);
  Strip(*out.edges, row(inner, -0.005f), row(half, -0.005f), up);
  Strip(*out.edges, row(-half, -0.005f), row(-half, kThickness), left);
  Strip(*out.edges, row(half, -0.005f), row(half, kThickness), right);
  out.surface->MarkModified();
  out.edges->MarkModified();
  return out;
}

void BuildTrackFloor(const PathFollower* follower, std::shared_ptr<bp::Material> material, const TrackFloor& spec) {
  bp::World& world = bp::World::Current();
  bp::GameObject* floor = world.CreateGameObject("Floor");
  const bp::Vector3 size{spec.width, 0.5f, spec.tile + spec.overlap};
  for (float d = -12.0f; d < spec.length; d += spec.tile) {
    const PathPose pose = PathPoseAt(follower, d + spec.tile * 0.5f);
    bp::GameObject* go = world.CreateGameObject("Ground", floor->transform());
    go->SetTag("Ground");
    go->layer = kGroundLayer;
    bp::Transform* t = go->transform();
    t->SetPositionAndRotation(pose.point, pose.rotation);
    t->Rotate(bp::Vector3{0, 0, 90}, bp::Space::Self);
    t->SetPosition(t->position() - t->up() * 0.75f);
    go->AddComponent<bp::BoxCollider>()->size = size;
  }

  auto* shade = floor->AddComponent<TrackShade>();
  shade->ground = material;
  // The surface keeps the floor material's way of shading (glowing, flat, edged).
  shade->surface = std::make_shared<bp::Material>(*material);
  shade->surface->name = material->name + " Surface";
  shade->edges = bp::Material::Create(bp::ShaderKind::Unlit, material->color, "Track Edges");
  shade->decorations = DecorationMaterial();
  shade->glows = PulserMaterial();
  shade->Refresh();
  // The swept surface is only ever seen: with nothing drawn, the tiles'
  // colliders are the whole floor.
  if (bp::App::isHeadless()) return;
  const float end = spec.length + spec.tile;
  for (float from = -12.0f; from < end; from += kChunk) {
    const TrackSurface piece = SweepTrackSurface(follower, from, std::min(end, from + kChunk), spec.width);
    bp::GameObject* look = world.CreateGameObject("Track", floor->transform());
    look->AddComponent<bp::MeshRenderer>(piece.surface, shade->surface);
    world.CreateGameObject("Track Edges", look->transform())->AddComponent<bp::MeshRenderer>(piece.edges, shade->edges);
  }
}

}  // namespace beatpath
