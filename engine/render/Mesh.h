// Triangle meshes built by code. The makers without arguments return one
// shared instance each (so that renderers using it draw in one batch); copy
// it before editing: std::make_shared<Mesh>(*Mesh::Cube()).
//
// Every maker centres the shape on the origin in a unit box (-0.5..0.5 on
// each axis) unless it says otherwise; pointed shapes point along +y.
// Polyhedra have one flat normal per face, so their edges read clearly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/RenderId.h"

namespace bp {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
};

class Mesh {
 public:
  std::string name = "Mesh";
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<uint32_t> triangles;  // three indices per triangle, clockwise seen from outside

  // Call after editing the arrays: recomputes the bounds and lets the GPU copy refresh.
  void MarkModified();
  // Smooth normals averaged over the triangles sharing each vertex.
  void RecalculateNormals();
  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_.value(); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

  // Shared shapes.
  static std::shared_ptr<Mesh> Cube();
  static std::shared_ptr<Mesh> Quad();        // 1x1 in the xy plane, facing -z (towards a camera looking along +z)
  static std::shared_ptr<Mesh> Plane();       // 1x1 in the xz plane, facing +y
  static std::shared_ptr<Mesh> Spike();       // a tall four-sided spike: base 1x1, tip at y = +0.5
  static std::shared_ptr<Mesh> Pyramid();     // square base, apex at y = +0.5
  static std::shared_ptr<Mesh> Sphere();      // smooth, diameter 1
  static std::shared_ptr<Mesh> Cylinder();    // diameter 1, height 1 along y
  static std::shared_ptr<Mesh> Cone();        // base diameter 1, apex at y = +0.5
  static std::shared_ptr<Mesh> Ring();        // a torus in the xy plane, outer diameter 1, tube 0.1
  static std::shared_ptr<Mesh> Disc();        // a flat disc in the xz plane facing +y, diameter 1
  static std::shared_ptr<Mesh> Dome();        // the upper half of a sphere, flat side down
  static std::shared_ptr<Mesh> Tetrahedron();
  static std::shared_ptr<Mesh> Octahedron();
  static std::shared_ptr<Mesh> Icosahedron();
  static std::shared_ptr<Mesh> Dodecahedron();
  static std::shared_ptr<Mesh> SpikeBall();   // icosahedron with a spike on every face
  static std::shared_ptr<Mesh> Sawblade();    // a flat toothed disc in the xy plane
  static std::shared_ptr<Mesh> Chevron();     // a flat arrowhead pointing +x, in the xy plane, 0.2 deep
  static std::shared_ptr<Mesh> Frame();       // a square frame in the xy plane, bars 0.1 wide, 0.1 deep

  // Shapes with settings (each call makes a new mesh).
  static std::shared_ptr<Mesh> MakeSphere(int segments, int rings);
  static std::shared_ptr<Mesh> MakeCylinder(int segments);
  static std::shared_ptr<Mesh> MakeRing(float outerRadius, float tubeRadius, int segments, int sides);
  static std::shared_ptr<Mesh> MakeSawblade(int teeth, float innerRadius, float thickness);
  static std::shared_ptr<Mesh> MakeFrame(float width, float height, float bar, float depth);

 private:
  RenderId id_;
  Bounds bounds_;
  uint64_t version_ = 0;
};

}  // namespace bp
