/*
 * Welds a mesh into interleaved vertices and remapped indices in one pass over its triangles. A
 * table by source index answers repeats of the same vertex, and a hash map keyed on the float bits
 * finds equal vertices stored under other indices. A vertex that no kept triangle uses is left
 * out.
 */
#include "engine/render/MeshPacking.h"

#include <array>
#include <cstring>
#include <unordered_map>

namespace bp {

namespace {

using VertexBits = std::array<uint32_t, PackedMesh::kFloatsPerVertex>;

struct VertexBitsHash {
  size_t operator()(const VertexBits& v) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t word : v) h = (h ^ word) * 1099511628211ull;
    // Multiplying carries changes only towards higher bits, so the shift brings some of them back
    // down.
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace

PackedMesh PackForGpu(const Mesh& mesh) {
  PackedMesh packed;
  const size_t count = mesh.vertices.size();
  // Each source vertex's packed index, filled on first use.
  constexpr uint32_t kUnused = UINT32_MAX;
  std::vector<uint32_t> packedIndex(count, kUnused);
  std::unordered_map<VertexBits, uint32_t, VertexBitsHash> byBits;
  byBits.reserve(count);
  auto indexOf = [&](uint32_t source) {
    uint32_t& slot = packedIndex[source];
    if (slot != kUnused) return slot;
    const Vector3 p = mesh.vertices[source];
    const Vector3 n = source < mesh.normals.size() ? mesh.normals[source] : Vector3::up();
    const float values[PackedMesh::kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z};
    VertexBits bits;
    // Comparing bits keeps 0.0 and -0.0 apart.
    std::memcpy(bits.data(), values, sizeof values);
    auto [it, fresh] = byBits.emplace(bits, static_cast<uint32_t>(packed.vertexCount()));
    if (fresh) packed.vertices.insert(packed.vertices.end(), values, values + PackedMesh::kFloatsPerVertex);
    slot = it->second;
    return slot;
  };
  packed.indices.reserve(mesh.triangles.size());
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const uint32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Checked before indexOf, which indexes its table unchecked; a dropped triangle therefore adds
    // no vertices either.
    if (a >= count || b >= count || c >= count) {
      ++packed.droppedTriangles;
      continue;
    }
    const uint32_t pa = indexOf(a), pb = indexOf(b), pc = indexOf(c);
    packed.indices.insert(packed.indices.end(), {pa, pb, pc});
  }
  return packed;
}

}  // namespace bp
