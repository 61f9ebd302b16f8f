/*
 * Builds the stock shapes in code and keeps a mesh's derived data in step with its vertices. The
 * makers give corners and an outward direction or normals; MeshBuilder settles the winding, adds
 * flat triangles with their own vertices or smooth ones with shared vertices, and hands the mesh
 * over through Finish or FinishFitted. Both end in MarkModified, which refreshes the bounds, fills
 * in missing normals and uvs and raises the version. The fixed shapes are built on first use and
 * then shared, while the Make functions return a new mesh on each call.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace bp {
namespace {

// Collects triangles. Every triangle is turned so that its front (clockwise
// seen from outside, the engine's convention) faces the given direction, so
// the makers below only have to say which way is out.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name) { mesh_ = std::make_shared<Mesh>(); mesh_->name = std::move(name); }

  // A triangle with its own flat normal, front facing `outward`.
  void FlatTri(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Vector2 ua = {}, Vector2 ub = {}, Vector2 uc = {}) {
    // Only the sign of the dot product matters, so `outward` may be rough and of any length, but
    // not square to the normal. Example: (0,0,0), (1,0,0), (0,1,0) give n = (0,0,1); with outward
    // (0,0,-1) the dot product is -1, so b and c trade places and n flips. The uvs are swapped
    // too, so that each stays with its corner.
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, outward) < 0) {
      std::swap(b, c);
      std::swap(ub, uc);
      n = -n;
    }
    n = n.normalized();
    // Three new vertices per triangle, even where corners coincide with a neighbour's: a shared
    // vertex could hold only one normal and the edge would look rounded.
    uint32_t base = static_cast<uint32_t>(mesh_->vertices.size());
    for (auto [p, u] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
      mesh_->vertices.push_back(p);
      mesh_->normals.push_back(n);
      mesh_->uv.push_back(u);
    }
    mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
  }

  // A convex polygon (points in order around it) as a fan.
  void FlatPoly(const std::vector<Vector3>& points, Vector3 outward, const std::vector<Vector2>& uvs = {}) {
    // Four points give the triangles 0-1-2 and 0-2-3; fewer than three give nothing. When uvs are
    // passed there must be one for each point.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      Vector2 u0 = uvs.empty() ? Vector2{} : uvs[0];
      Vector2 u1 = uvs.empty() ? Vector2{} : uvs[i];
      Vector2 u2 = uvs.empty() ? Vector2{} : uvs[i + 1];
      FlatTri(points[0], points[i], points[i + 1], outward, u0, u1, u2);
    }
  }

  // A box with flat faces.
  void Box(Vector3 center, Vector3 half, const Quaternion& rotation = Quaternion::identity()) {
    const Vector3 axes[3] = {rotation * Vector3{1, 0, 0}, rotation * Vector3{0, 1, 0}, rotation * Vector3{0, 0, 1}};
    const float h[3] = {half.x, half.y, half.z};
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-1.0f, 1.0f}) {
        Vector3 n = axes[axis] * side;
        // u and v are the two half edges lying in the face, found by cycling the axes: for axis 1
        // (y) they run along z and x. The corners go round the face in the same order for both
        // sides, and FlatTri turns the ones that come out backwards.
        Vector3 u = axes[(axis + 1) % 3] * h[(axis + 1) % 3];
        Vector3 v = axes[(axis + 2) % 3] * h[(axis + 2) % 3];
        Vector3 c = center + n * h[axis];
        FlatPoly({c - u - v, c - u + v, c + u + v, c + u - v}, n, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      }
  }

  // Shared vertices for smooth shapes.
  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 u = {}) {
    mesh_->vertices.push_back(p);
    mesh_->normals.push_back(n.normalized());
    mesh_->uv.push_back(u);
    return static_cast<uint32_t>(mesh_->vertices.size() - 1);
  }
  // A triangle of shared vertices, front facing the first vertex's normal.
  void SmoothTri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_->vertices;
    Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    // The sum of the three normals stands for "outwards", so the caller may pass the corners in
    // either order as long as the vertex normals point out of the shape.
    Vector3 want = mesh_->normals[a] + mesh_->normals[b] + mesh_->normals[c];
    if (Vector3::Dot(n, want) < 0) std::swap(b, c);
    mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c});
  }

  std::shared_ptr<Mesh> Finish() {
    mesh_->MarkModified();
    return mesh_;
  }

  // Scales the shape evenly and centres it so that its longest side spans -0.5..0.5.
  std::shared_ptr<Mesh> FinishFitted() {
    // Called first for the bounds that the fitting reads, and again below because moving the
    // vertices makes those bounds stale. The normals can stay, since an even scale and a shift do
    // not turn them.
    mesh_->MarkModified();
    const Bounds b = mesh_->bounds();
    // Extents are half sizes, hence the 2: extents (2, 1, 1) give 4, and x then runs from -0.5 to
    // 0.5. A mesh without size is left alone instead of being divided by zero.
    float longest = 2 * std::max({b.extents.x, b.extents.y, b.extents.z});
    if (longest > 0)
      for (Vector3& v : mesh_->vertices) v = (v - b.center) / longest;
    mesh_->MarkModified();
    return mesh_;
  }

 private:
  // Finish returns this same object, not a copy, so triangles added afterwards would appear in the
  // mesh without new bounds or a new version.
  std::shared_ptr<Mesh> mesh_;
};

constexpr float kTau = 6.28318530718f;

// Points of the unit icosahedron and its 20 faces (index triples).
void Icosahedron(std::vector<Vector3>& points, std::vector<std::array<int, 3>>& faces) {
  // With the golden ratio, neighbouring points such as (0,-1,phi) and (0,1,phi) are exactly 2
  // apart and the next nearest about 3.24, so the loose tolerance in the edge test cannot mix them
  // up.
  const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
  points.clear();
  for (float a : {-1.0f, 1.0f})
    for (float b : {-phi, phi}) {
      points.push_back({0, a, b});
      points.push_back({a, b, 0});
      points.push_back({b, 0, a});
    }
  // The edges are exactly the pairs at distance 2.
  auto edge = [&](int i, int j) { return std::fabs((points[i] - points[j]).magnitude() - 2.0f) < 1e-3f; };
  faces.clear();
  // Three points that are neighbours of each other form a face, and i < j < k finds each one once.
  // The winding is arbitrary; FlatTri sorts it out later.
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 12; ++j)
      for (int k = j + 1; k < 12; ++k)
        if (edge(i, j) && edge(j, k) && edge(i, k)) faces.push_back({i, j, k});
  // Must come after the face search, which relies on the edge length of 2.
  for (auto& p : points) p = p.normalized();
}

std::shared_ptr<Mesh> MakeSphereShape(const char* name, int segments, int rings, bool upperHalfOnly) {
  MeshBuilder b(name);
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  const int firstRing = 0;
  // The dome's 16 rings stop at row 8, where the polar angle is 8/16 of a half turn, so the last
  // row lies on the equator and meets the flat cap.
  const int lastRing = upperHalfOnly ? rings / 2 : rings;
  std::vector<std::vector<uint32_t>> grid;
  for (int r = firstRing; r <= lastRing; ++r) {
    float polar = Mathf::PI * r / rings;  // from the top
    std::vector<uint32_t> row;
    // One column more than there are segments: the last repeats the first position with u = 1, so
    // the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float az = kTau * s / segments;
      Vector3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
      row.push_back(b.Vertex(n * 0.5f, n, {float(s) / segments, 1.0f - float(r) / rings}));
    }
    grid.push_back(std::move(row));
  }
  for (size_t r = 0; r + 1 < grid.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = grid[r][s], c = grid[r][s + 1], d = grid[r + 1][s], e = grid[r + 1][s + 1];
      // Row 0 is the pole repeated, so a and c coincide there and this triangle would have no
      // area.
      if (r > 0) b.SmoothTri(a, c, d);
      b.SmoothTri(c, e, d);
    }
  if (upperHalfOnly) {
    std::vector<Vector3> cap;
    for (int s = 0; s < segments; ++s) {
      float az = kTau * s / segments;
      cap.push_back({0.5f * std::cos(az), 0, 0.5f * std::sin(az)});
    }
    b.FlatPoly(cap, {0, -1, 0});
  }
  return b.Finish();
}

// A solid of revolution about y: radius at the bottom (y = -0.5) and at the top (y = +0.5).
std::shared_ptr<Mesh> MakeTaper(const char* name, int segments, float bottomRadius, float topRadius) {
  MeshBuilder b(name);
  std::vector<Vector3> bottom, top;
  // For the cone the slope is 0.5: the side runs by (-0.5, 1) in radius and height, and the normal
  // (1, 0.5) is square to it. Equal radii give 0 and level normals.
  float slope = bottomRadius - topRadius;  // outward normal tilts up by this over height 1
  for (int s = 0; s <= segments; ++s) {
    float az = kTau * s / segments;
    Vector3 dir{std::cos(az), 0, std::sin(az)};
    Vector3 n = Vector3{dir.x, slope, dir.z}.normalized();
    uint32_t lo = b.Vertex(dir * bottomRadius + Vector3{0, -0.5f, 0}, n, {float(s) / segments, 0});
    uint32_t hi = b.Vertex(dir * topRadius + Vector3{0, 0.5f, 0}, n, {float(s) / segments, 1});
    if (s > 0) {
      // Vertices go in as bottom and top pairs, so minus 2 reaches the same end of the previous
      // column. That is why the caps, which add vertices of their own, wait until the loop is
      // done.
      b.SmoothTri(lo - 2, lo, hi - 2);
      // With a pointed top, hi and hi - 2 are the same place, so the second half of the quad is
      // dropped.
      if (topRadius > 0) b.SmoothTri(lo, hi, hi - 2);
    }
    if (s < segments) {
      bottom.push_back(dir * bottomRadius + Vector3{0, -0.5f, 0});
      top.push_back(dir * topRadius + Vector3{0, 0.5f, 0});
    }
  }
  b.FlatPoly(bottom, {0, -1, 0});
  if (topRadius > 0) b.FlatPoly(top, {0, 1, 0});
  return b.Finish();
}

// An outline in the xy plane (star-shaped around the origin) pulled out to
// a slab of the given thickness along z.
std::shared_ptr<Mesh> Extrude(const char* name, const std::vector<Vector2>& outline, float thickness) {
  MeshBuilder b(name);
  float hz = thickness * 0.5f;
  size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 p = outline[i], q = outline[(i + 1) % n];
    // Both faces are fanned from the origin, not from a corner, which lets the outline have
    // notches as long as each edge can be seen from the middle.
    for (float side : {-1.0f, 1.0f})
      b.FlatTri({0, 0, side * hz}, {p.x, p.y, side * hz}, {q.x, q.y, side * hz}, {0, 0, side});
    // The middle of the edge serves as the way out, which again needs the outline to wind around
    // the origin.
    Vector2 mid = (p + q) * 0.5f;
    b.FlatPoly({{p.x, p.y, -hz}, {p.x, p.y, hz}, {q.x, q.y, hz}, {q.x, q.y, -hz}}, {mid.x, mid.y, 0});
  }
  return b.Finish();
}

}  // namespace

// Has to run after any edit of the vertices or triangles, since the renderer refreshes its GPU
// copy only when the version changes.
void Mesh::MarkModified() {
  if (!vertices.empty()) {
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  } else {
    bounds_ = {};
  }
  // Only a differing count triggers this. Moving vertices without adding any keeps the old
  // normals, so they have to be recalculated separately if the shape has bent.
  if (normals.size() != vertices.size()) RecalculateNormals();
  if (uv.size() != vertices.size()) uv.resize(vertices.size());
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  // The cross product is left at its full length, twice the triangle's area, so large triangles
  // weigh more in a shared vertex's normal. Triangles with an index past the end are skipped, as
  // is an incomplete triple at the end.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
}

std::shared_ptr<Mesh> Mesh::Cube() {
  // Callers get the same object, so editing its vertices would change every cube; the other fixed
  // shapes work the same way.
  static auto mesh = [] {
    MeshBuilder b("Cube");
    b.Box({}, {0.5f, 0.5f, 0.5f});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  static auto mesh = [] {
    MeshBuilder b("Quad");
    // Visible from the -z side only, as there is no back face.
    b.FlatPoly({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, {0, 0, -1},
               {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  static auto mesh = [] {
    MeshBuilder b("Plane");
    b.FlatPoly({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, {0, 1, 0},
               {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Pyramid() {
  static auto mesh = [] {
    MeshBuilder b("Pyramid");
    Vector3 apex{0, 0.5f, 0};
    Vector3 c[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
      Vector3 mid = (c[i] + c[(i + 1) % 4]) * 0.5f;
      // For the first side mid is (0,-0.5,-0.5), which gives (0,0.25,-0.5), square to the slope
      // (0,1,0.5) that climbs to the apex.
      b.FlatTri(c[i], c[(i + 1) % 4], apex, Vector3{mid.x, 0.25f, mid.z});
    }
    b.FlatPoly({c[0], c[1], c[2], c[3]}, {0, -1, 0});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Spike() {
  static auto mesh = [] {
    MeshBuilder b("Spike");
    // A pyramid whose sides cave in, so the point looks sharp from any side.
    Vector3 apex{0, 0.5f, 0};
    auto ring = [](float half, float y, int i) {
      const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
      return Vector3{sx[i % 4] * half, y, sz[i % 4] * half};
    };
    for (int i = 0; i < 4; ++i) {
      Vector3 b0 = ring(0.5f, -0.5f, i), b1 = ring(0.5f, -0.5f, i + 1);
      // A straight pyramid would be 0.3 wide from the axis at height -0.1; 0.2 pulls the sides in.
      // The index wraps in ring, so i + 1 = 4 is corner 0 again.
      Vector3 m0 = ring(0.2f, -0.1f, i), m1 = ring(0.2f, -0.1f, i + 1);
      Vector3 out = (b0 + b1) * 0.5f;
      out.y = 0;
      b.FlatPoly({b0, b1, m1, m0}, out + Vector3{0, 0.6f, 0});
      b.FlatTri(m0, m1, apex, out + Vector3{0, 0.2f, 0});
    }
    b.FlatPoly({ring(0.5f, -0.5f, 0), ring(0.5f, -0.5f, 1), ring(0.5f, -0.5f, 2), ring(0.5f, -0.5f, 3)}, {0, -1, 0});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere() {
  static auto mesh = MakeSphere(24, 16);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(int segments, int rings) { return MakeSphereShape("Sphere", segments, rings, false); }

std::shared_ptr<Mesh> Mesh::Dome() {
  static auto mesh = MakeSphereShape("Dome", 24, 16, true);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder() {
  static auto mesh = MakeCylinder(24);
  return mesh;
}

// The clamp is here because MakeTaper does not check its segment count.
std::shared_ptr<Mesh> Mesh::MakeCylinder(int segments) { return MakeTaper("Cylinder", std::max(3, segments), 0.5f, 0.5f); }

std::shared_ptr<Mesh> Mesh::Cone() {
  static auto mesh = MakeTaper("Cone", 24, 0.5f, 0.0f);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Disc() {
  static auto mesh = [] {
    MeshBuilder b("Disc");
    std::vector<Vector3> rim;
    for (int s = 0; s < 32; ++s) {
      float az = kTau * s / 32;
      rim.push_back({0.5f * std::cos(az), 0, 0.5f * std::sin(az)});
    }
    b.FlatPoly(rim, {0, 1, 0});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Ring() {
  static auto mesh = MakeRing(0.5f, 0.05f, 40, 10);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeRing(float outerRadius, float tubeRadius, int segments, int sides) {
  MeshBuilder b("Ring");
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  // The radius of the tube's centre line: 0.5 - 0.05 = 0.45 for the stock ring, whose tube then
  // covers 0.4 to 0.5. The ring lies in the xy plane with its hole along z.
  float major = outerRadius - tubeRadius;
  std::vector<std::vector<uint32_t>> grid(segments + 1);
  for (int s = 0; s <= segments; ++s) {
    float a = kTau * s / segments;
    Vector3 dir{std::cos(a), std::sin(a), 0};
    for (int t = 0; t <= sides; ++t) {
      float bAngle = kTau * t / sides;
      Vector3 n = dir * std::cos(bAngle) + Vector3{0, 0, std::sin(bAngle)};
      grid[s].push_back(b.Vertex(dir * major + n * tubeRadius, n, {float(s) / segments, float(t) / sides}));
    }
  }
  for (int s = 0; s < segments; ++s)
    for (int t = 0; t < sides; ++t) {
      b.SmoothTri(grid[s][t], grid[s + 1][t], grid[s][t + 1]);
      b.SmoothTri(grid[s + 1][t], grid[s + 1][t + 1], grid[s][t + 1]);
    }
  return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Tetrahedron() {
  static auto mesh = [] {
    MeshBuilder b("Tetrahedron");
    const float k = 0.5f / std::sqrt(3.0f);
    // Every other corner of a cube, at distance 0.5 from the centre; the fitting then moves them
    // out to coordinates of plus or minus 0.5.
    Vector3 p[4] = {Vector3{1, 1, 1} * k, Vector3{1, -1, -1} * k, Vector3{-1, 1, -1} * k, Vector3{-1, -1, 1} * k};
    for (int skip = 0; skip < 4; ++skip) {
      Vector3 f[3];
      int n = 0;
      for (int i = 0; i < 4; ++i)
        if (i != skip) f[n++] = p[i];
      // The four corners add up to zero, so the middle of a face points directly away from the
      // corner it skips.
      b.FlatTri(f[0], f[1], f[2], (f[0] + f[1] + f[2]) * (1.0f / 3.0f));
    }
    return b.FinishFitted();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Octahedron() {
  static auto mesh = [] {
    MeshBuilder b("Octahedron");
    // One face per octant, and the signs of the octant give its exact normal. The shape already
    // spans -0.5..0.5, so it needs no fitting.
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) b.FlatTri({sx, 0, 0}, {0, sy, 0}, {0, 0, sz}, {sx, sy, sz});
    return b.Finish();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Icosahedron() {
  static auto mesh = [] {
    MeshBuilder b("Icosahedron");
    std::vector<Vector3> p;
    std::vector<std::array<int, 3>> faces;
    // The bp:: is needed because inside this method the plain name means the member function.
    bp::Icosahedron(p, faces);
    for (auto& f : faces) b.FlatTri(p[f[0]] * 0.5f, p[f[1]] * 0.5f, p[f[2]] * 0.5f, p[f[0]] + p[f[1]] + p[f[2]]);
    return b.FinishFitted();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Dodecahedron() {
  static auto mesh = [] {
    // The dual of the icosahedron: one corner per icosahedron face, one face per icosahedron vertex.
    MeshBuilder b("Dodecahedron");
    std::vector<Vector3> p;
    std::vector<std::array<int, 3>> faces;
    bp::Icosahedron(p, faces);
    std::vector<Vector3> centres;
    for (auto& f : faces) centres.push_back((p[f[0]] + p[f[1]] + p[f[2]]).normalized() * 0.5f);
    for (int v = 0; v < 12; ++v) {
      Vector3 axis = p[v];
      // u and w span the plane of the face, for measuring angles in it. A cross product with a
      // parallel vector would be zero, so a nearly upright axis uses right instead of up.
      Vector3 u = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
      Vector3 w = Vector3::Cross(axis, u);
      std::vector<std::pair<float, Vector3>> ring;
      for (size_t f = 0; f < faces.size(); ++f)
        if (faces[f][0] == v || faces[f][1] == v || faces[f][2] == v)
          ring.push_back({std::atan2(Vector3::Dot(centres[f], w), Vector3::Dot(centres[f], u)), centres[f]});
      // The five centres around a vertex are found in face order, but FlatPoly needs them in order
      // around the polygon, or its fan would fold over itself.
      std::sort(ring.begin(), ring.end(), [](auto& a, auto& c) { return a.first < c.first; });
      std::vector<Vector3> poly;
      for (auto& r : ring) poly.push_back(r.second);
      b.FlatPoly(poly, axis);
    }
    return b.FinishFitted();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::SpikeBall() {
  static auto mesh = [] {
    MeshBuilder b("SpikeBall");
    std::vector<Vector3> p;
    std::vector<std::array<int, 3>> faces;
    bp::Icosahedron(p, faces);
    const float core = 0.28f;
    for (auto& f : faces) {
      // The feet of the spikes sit at radius 0.28 and the tips at 0.5. Neighbouring spikes share
      // their foot edges, so the 60 sides close the ball and the faces under the spikes can be
      // left out.
      Vector3 a = p[f[0]] * core, c = p[f[1]] * core, d = p[f[2]] * core;
      Vector3 centre = (a + c + d) * (1.0f / 3.0f);
      Vector3 tip = centre.normalized() * 0.5f;
      // Each side of the spike faces away from the spike's axis.
      for (auto [x, y] : {std::pair{a, c}, std::pair{c, d}, std::pair{d, a}}) {
        Vector3 out = (x + y) * 0.5f - centre;
        b.FlatTri(x, y, tip, out);
      }
    }
    return b.FinishFitted();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Sawblade() {
  static auto mesh = MakeSawblade(12, 0.36f, 0.08f);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeSawblade(int teeth, float innerRadius, float thickness) {
  teeth = std::max(3, teeth);
  std::vector<Vector2> outline;
  for (int i = 0; i < teeth; ++i) {
    // A tooth rises steeply and falls back slowly, so the blade looks like it cuts one way.
    float a0 = kTau * i / teeth;
    // With 12 teeth a step is 30 degrees: the root is at 0, the tip at 4.5 and the next root at
    // 30. The angles only grow, which keeps the outline in the form Extrude needs.
    float a1 = kTau * (i + 0.15f) / teeth;
    outline.push_back({innerRadius * std::cos(a0), innerRadius * std::sin(a0)});
    outline.push_back({0.5f * std::cos(a1), 0.5f * std::sin(a1)});
  }
  return Extrude("Sawblade", outline, thickness);
}

std::shared_ptr<Mesh> Mesh::Chevron() {
  static auto mesh = [] {
    MeshBuilder b("Chevron");
    // Two bars meeting at the tip (+x).
    for (float side : {-1.0f, 1.0f}) {
      Vector3 from{-0.35f, side * 0.45f, 0}, to{0.3f, 0, 0};
      Vector3 mid = (from + to) * 0.5f;
      // The bar is about 0.79 long; the extra 0.12 adds 0.06 at each end, so the two bars overlap
      // at the tip instead of leaving a notch.
      float len = (to - from).magnitude() + 0.12f;
      float angle = std::atan2(to.y - from.y, to.x - from.x) * Mathf::Rad2Deg;
      b.Box(mid, {len * 0.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 0, angle));
    }
    return b.FinishFitted();
  }();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Frame() {
  static auto mesh = MakeFrame(1, 1, 0.1f, 0.1f);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeFrame(float width, float height, float bar, float depth) {
  MeshBuilder b("Frame");
  float hw = width * 0.5f, hh = height * 0.5f, hb = bar * 0.5f, hd = depth * 0.5f;
  b.Box({0, hh - hb, 0}, {hw, hb, hd});
  b.Box({0, -hh + hb, 0}, {hw, hb, hd});
  // The uprights fit between the top and bottom bars: with height 1 and bar 0.1 they run from -0.4
  // to 0.4, where the others begin, so no faces overlap in the corners.
  b.Box({-hw + hb, 0, 0}, {hb, hh - bar, hd});
  b.Box({hw - hb, 0, 0}, {hb, hh - bar, hd});
  return b.Finish();
}

}  // namespace bp
