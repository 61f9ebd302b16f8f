// A mesh as the GPU gets it: positions and normals interleaved, and vertices
// that agree bit for bit in both welded into one, so that a vertex shared by
// several triangles is shaded once. Shapes built face by face repeat every
// corner of a face; welding them changes nothing in the picture, since each
// triangle still reads the very same numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace bp {

struct PackedMesh {
  static constexpr int kFloatsPerVertex = 6;  // position, normal
  std::vector<float> vertices;
  std::vector<uint32_t> indices;  // three per triangle, in the mesh's order
  size_t droppedTriangles = 0;    // triangles pointing past the vertices, left out
  size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
};

// Vertices keep the order of their first use; a mesh without normals gets up.
PackedMesh PackForGpu(const Mesh& mesh);

}  // namespace bp
