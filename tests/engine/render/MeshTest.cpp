/*
 * Checks the ready-made mesh shapes and the packing of a mesh into vertex and index arrays for the
 * GPU. One table of makers drives the shape tests and the welding test, so a shape added there is
 * covered by them without new code. The other tests use the quad, the cube or a small mesh built
 * by hand, where the expected numbers can be worked out on paper. The packing tests compare
 * vertices as raw float bits, so welding has to keep the numbers exactly, not just closely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPacking.h"

using namespace bp;

namespace {
struct Maker {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  bool convex;  // every face points away from the centre
};
// The convex flag decides which shapes get the outward-facing test, so a wrong flag makes that
// test fail or skip a shape. A flat shape has to say false: the quad's triangles lie in the same
// plane as its centre, so the dot product with the normal is 0 and the strict comparison fails.
const Maker kMakers[] = {
    {"Cube", Mesh::Cube, true},           {"Quad", Mesh::Quad, false},
    {"Plane", Mesh::Plane, false},        {"Spike", Mesh::Spike, false},
    {"Pyramid", Mesh::Pyramid, true},     {"Sphere", Mesh::Sphere, true},
    {"Cylinder", Mesh::Cylinder, true},   {"Cone", Mesh::Cone, true},
    {"Ring", Mesh::Ring, false},          {"Disc", Mesh::Disc, false},
    {"Dome", Mesh::Dome, false},          {"Tetrahedron", Mesh::Tetrahedron, true},
    {"Octahedron", Mesh::Octahedron, true}, {"Icosahedron", Mesh::Icosahedron, true},
    {"Dodecahedron", Mesh::Dodecahedron, true}, {"SpikeBall", Mesh::SpikeBall, false},
    {"Sawblade", Mesh::Sawblade, false},  {"Chevron", Mesh::Chevron, false},
    {"Frame", Mesh::Frame, false},
};
}  // namespace

TEST(RenderMesh, EveryShapeIsWellFormedAndFitsTheUnitBox) {
  for (const Maker& m : kMakers) {
    SCOPED_TRACE(m.name);
    auto mesh = m.make();
    // The ASSERT lines guard what follows: the mesh is dereferenced next, and an empty triangle
    // list would let the index loop pass without checking anything. A failed ASSERT leaves the
    // whole test, so later makers are not tried.
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->triangles.empty());
    EXPECT_EQ(mesh->triangles.size() % 3, 0u);
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
    for (uint32_t i : mesh->triangles) ASSERT_LT(i, mesh->vertices.size());
    for (const Vector3& n : mesh->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    Vector3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(lo[a], -0.5f - 1e-4f);
      EXPECT_LE(hi[a], 0.5f + 1e-4f);
    }
    // Its longest side spans the box (no maker comes out tiny).
    float longest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    EXPECT_GT(longest, 0.95f);
  }
}

TEST(RenderMesh, ConvexShapesFaceOutwardsClockwise) {
  // Clockwise seen from outside: cross(b - a, c - a) points out of the shape.
  for (const Maker& m : kMakers) {
    if (!m.convex) continue;
    SCOPED_TRACE(m.name);
    auto mesh = m.make();
    for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
      Vector3 a = mesh->vertices[mesh->triangles[i]], b = mesh->vertices[mesh->triangles[i + 1]],
              c = mesh->vertices[mesh->triangles[i + 2]];
      Vector3 n = Vector3::Cross(b - a, c - a);
      // The cross product is twice the triangle's area long. Near zero its direction is rounding
      // noise, and the sign of the dot products below would mean nothing.
      if (n.magnitude() < 1e-7f) continue;  // a pole's sliver
      // Measured from the middle of the bounds, which works as an inside point because the shape
      // is convex: each face then lies on the side its outward normal points to.
      Vector3 centroid = (a + b + c) / 3.0f - mesh->bounds().center;
      EXPECT_GT(Vector3::Dot(n, centroid), 0) << "triangle " << i / 3;
      // The stored normal agrees with the winding.
      EXPECT_GT(Vector3::Dot(n, mesh->normals[mesh->triangles[i]]), 0) << "triangle " << i / 3;
    }
  }
}

TEST(RenderMesh, QuadFacesACameraLookingAlongPlusZ) {
  auto q = Mesh::Quad();
  for (const Vector3& n : q->normals) EXPECT_EQ(n, (Vector3{0, 0, -1}));
}

TEST(RenderMesh, SharedShapesAreOneInstanceAndCopiesAreNewMeshes) {
  // These are shared pointers, so equality means the same object and not just equal contents.
  EXPECT_EQ(Mesh::Cube(), Mesh::Cube());
  EXPECT_EQ(Mesh::Cube()->id(), Mesh::Cube()->id());
  auto copy = std::make_shared<Mesh>(*Mesh::Cube());
  EXPECT_NE(copy->id(), Mesh::Cube()->id());
  uint64_t before = copy->version();
  // (2, 2, 2) lies beyond the cube's 0.5 on every axis, so it becomes the new maximum whichever
  // corner vertex 0 was. The last check reads the shared cube again to prove that the copy owns
  // its vertices.
  copy->vertices[0] = {2, 2, 2};
  copy->MarkModified();
  EXPECT_GT(copy->version(), before);
  EXPECT_EQ(copy->bounds().max(), (Vector3{2, 2, 2}));
  EXPECT_EQ(Mesh::Cube()->bounds().max(), (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST(RenderMesh, RecalculateNormalsFollowsTheWinding) {
  Mesh m;
  // By hand: b - a = (0, 1, 0) and c - a = (1, 0, 0), whose cross product is (0, 0, -1). It
  // already has length 1, so the exact comparison below holds.
  m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.triangles = {0, 1, 2};  // clockwise seen from -z
  m.RecalculateNormals();
  for (const Vector3& n : m.normals) EXPECT_EQ(n, (Vector3{0, 0, -1}));
}

namespace {
std::array<uint32_t, 6> CornerBits(const Mesh& mesh, uint32_t v) {
  const Vector3 p = mesh.vertices[v];
  const Vector3 n = v < mesh.normals.size() ? mesh.normals[v] : Vector3::up();
  const float f[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
  std::array<uint32_t, 6> bits;
  std::memcpy(bits.data(), f, sizeof f);
  return bits;
}
// Reads 24 bytes from the start of vertex v and checks no range, so callers have to keep v below
// vertexCount().
std::array<uint32_t, 6> PackedBits(const PackedMesh& packed, uint32_t v) {
  std::array<uint32_t, 6> bits;
  std::memcpy(bits.data(), &packed.vertices[v * PackedMesh::kFloatsPerVertex], sizeof bits);
  return bits;
}
}  // namespace

// Every triangle the GPU gets reads exactly the numbers of the mesh's own
// triangle, in the same order, and no two GPU vertices are the same.
TEST(RenderMeshPacking, WeldedVerticesGiveEveryTriangleItsOwnCorners) {
  for (const Maker& m : kMakers) {
    SCOPED_TRACE(m.name);
    auto mesh = m.make();
    const PackedMesh packed = PackForGpu(*mesh);
    EXPECT_EQ(packed.droppedTriangles, 0u);
    // The loop below walks the mesh's triangle list and reads packed.indices at the same place, so
    // the sizes must match before it starts.
    ASSERT_EQ(packed.indices.size(), mesh->triangles.size());
    EXPECT_LE(packed.vertexCount(), mesh->vertices.size());
    for (size_t i = 0; i < mesh->triangles.size(); ++i) {
      ASSERT_LT(packed.indices[i], packed.vertexCount());
      ASSERT_EQ(PackedBits(packed, packed.indices[i]), CornerBits(*mesh, mesh->triangles[i])) << "corner " << i;
    }
    // The set keeps one entry for each bit pattern. Fewer entries than vertices means that welding
    // left a duplicate behind.
    std::set<std::array<uint32_t, 6>> distinct;
    for (uint32_t v = 0; v < packed.vertexCount(); ++v) distinct.insert(PackedBits(packed, v));
    EXPECT_EQ(distinct.size(), packed.vertexCount());
  }
}

TEST(RenderMeshPacking, AFaceByFaceCubeSharesTheCornersOfEachFace) {
  // Welding on position alone would leave 8 vertices and break the flat shading; 6 faces with 4
  // corners each give 24.
  auto cube = Mesh::Cube();
  // Its corners meet three faces with three normals: four corners a face stay.
  EXPECT_EQ(PackForGpu(*cube).vertexCount(), 24u);
}

TEST(RenderMeshPacking, TrianglesPointingPastTheVerticesAreLeftOutAndCounted) {
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  // The middle triangle names vertex 9 while there are 4 vertices, so it goes as a whole. The
  // other two close up: packed indices 0 to 2 hold the first triangle and 3 to 5 hold the third,
  // which is 2, 1, 3.
  mesh.triangles = {0, 1, 2, 1, 9, 2, 2, 1, 3};  // no normals: they default to up
  const PackedMesh packed = PackForGpu(mesh);
  EXPECT_EQ(packed.droppedTriangles, 1u);
  ASSERT_EQ(packed.indices.size(), 6u);
  EXPECT_EQ(PackedBits(packed, packed.indices[3]), CornerBits(mesh, 2));
  EXPECT_EQ(PackedBits(packed, packed.indices[5]), CornerBits(mesh, 3));
  // The first packed vertex starts with x, y, z, so its normal fills floats 3 to 5 and up's 1
  // lands at 4.
  EXPECT_EQ(packed.vertices[4], 1.0f);  // the normal's y
}
