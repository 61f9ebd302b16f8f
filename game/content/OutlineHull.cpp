/*
 * Builds and caches the enlarged, inside-out copies of meshes that serve as outlines, and attaches
 * them to objects. Of first sums the normals of vertices that share a corner, then moves each
 * vertex along its corner's sum and reverses the faces. Add calls it with the body's current local
 * scale, so that scale must be set first and must not be zero on any axis, as the offsets are
 * divided by it.
 */
#include "game/content/OutlineHull.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/content/Palette.h"

namespace beatpath::OutlineHull {

using bp::Mesh;
using bp::Vector3;

namespace {

// Corners closer than this (in mesh units) are one corner.
constexpr float kWeld = 1e-4f;

std::tuple<long, long, long> CornerKey(Vector3 p) {
  // Rounds to whole steps of kWeld, so copies of a corner that differ just in their normals get
  // one key.
  return {std::lround(p.x / kWeld), std::lround(p.y / kWeld), std::lround(p.z / kWeld)};
}

}  // namespace

std::shared_ptr<Mesh> Of(const std::shared_ptr<Mesh>& mesh, Vector3 scale, float thickness) {
  using Key = std::tuple<uint64_t, float, float, float, float>;
  static std::map<Key, std::shared_ptr<Mesh>> cache;
  // Creates an empty slot when the key is new. Map references stay valid, so the finished hull can
  // be stored through it at the end.
  auto& slot = cache[Key{mesh->id(), scale.x, scale.y, scale.z, thickness}];
  if (slot) return slot;

  // Normals as seen after the scale (a normal scales by the inverse), summed
  // per corner over the faces that meet there.
  auto scaledNormal = [&](size_t i) {
    // A vertex without a normal of its own counts as facing up.
    const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up();
    return Vector3{n.x / scale.x, n.y / scale.y, n.z / scale.z}.normalized();
  };
  std::map<std::tuple<long, long, long>, Vector3> corners;
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    Vector3& sum = corners[CornerKey(mesh->vertices[i])];
    sum = sum + scaledNormal(i);
  }

  auto hull = std::make_shared<Mesh>();
  hull->name = mesh->name + " Outline";
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    const Vector3 p = mesh->vertices[i];
    // At a cube's corner three face normals add up to (1, 1, 1), so a thickness of 0.07 moves it
    // about 0.04 along each axis. With a scale of 2 that is stored as 0.02, which the drawing
    // doubles again.
    const Vector3 out = corners[CornerKey(p)].normalized() * thickness;
    // Grown in drawn units, then brought back into the mesh's own units.
    hull->vertices.push_back({p.x + out.x / scale.x, p.y + out.y / scale.y, p.z + out.z / scale.z});
    hull->normals.push_back(scaledNormal(i) * -1.0f);
  }
  for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
    hull->triangles.push_back(mesh->triangles[t]);
    // Swapping the last two indices reverses the winding, which turns the face round.
    hull->triangles.push_back(mesh->triangles[t + 2]);
    hull->triangles.push_back(mesh->triangles[t + 1]);
  }
  hull->MarkModified();
  slot = hull;
  return slot;
}

bp::GameObject* Add(bp::GameObject* body, const std::shared_ptr<Mesh>& mesh, float thickness,
                    std::shared_ptr<bp::Material> material) {
  static const std::shared_ptr<bp::Material> dark = Palette::Glow("Avatar Outline", Palette::kOutline);
  bp::GameObject* outline = bp::World::Current().CreateGameObject("Outline", body->transform());
  outline->layer = body->layer;
  // Takes the local scale as it is now; a later change of scale stretches the rim with the body.
  outline->AddComponent<bp::MeshRenderer>(Of(mesh, body->transform()->localScale(), thickness),
                                          material ? std::move(material) : dark);
  return outline;
}

}  // namespace beatpath::OutlineHull
