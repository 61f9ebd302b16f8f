/*
 * Turns the renderers one camera view can see into draw lists: opaque mesh batches, transparent
 * meshes, flat bands and sprites, and particles. Build empties the lists, then FrameWalk hands
 * each renderer that passes the visibility and layer tests to the function for its kind. Meshes
 * and sprites are tested against the view volume; lines, trails and particles are not. World
 * matrices come from the pose interpolator when one is given, otherwise from the live transforms.
 * Sorting follows the walk, and flats are merged only after their sort because only neighbours can
 * join.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace bp {
namespace {

// Columns 0 to 2 of a world matrix are the object's scaled axes, column 3 its position.
Vector3 Column(const Matrix4x4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

// The inner side is where dot(n, p) + d is zero or more.
struct Plane {
  Vector3 n;
  float d;
};

// The six planes of the view volume, normals pointing inwards.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
  auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps -w <= x <= w. The left limit, x + w >= 0, is row 3 plus row 0 applied to the
  // point; the right one is row 3 minus row 0, and y and z follow the same pattern.
  const Vector4 p[6] = {
      {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
      {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
      {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
  };
  for (int i = 0; i < 6; ++i) {
    // With unit normals the plane value is a distance in world units, which SphereVisible can
    // compare with a radius.
    float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
    if (len <= 0) len = 1;
    out[i] = {{p[i].x / len, p[i].y / len, p[i].z / len}, p[i].w / len};
  }
}

bool SphereVisible(const Plane planes[6], Vector3 c, float r) {
  // A sphere is dropped only when it lies wholly behind one plane. One just past a corner of the
  // volume may pass unseen, which costs a draw but loses nothing visible.
  for (int i = 0; i < 6; ++i)
    if (Vector3::Dot(planes[i].n, c) + planes[i].d < -r) return false;
  return true;
}

float MaxScale(const Matrix4x4& m) {
  // The longest axis bounds how far any local sphere stretches: scale (1, 3, 2) gives 3. Comparing
  // squares needs a single root.
  return std::sqrt(std::max({Column(m, 0).sqrMagnitude(), Column(m, 1).sqrMagnitude(), Column(m, 2).sqrMagnitude()}));
}

const Matrix4x4& PoseOf(const Transform* t, PoseInterpolator* poses) {
  return poses ? poses->WorldMatrix(t) : t->localToWorldMatrix();
}

// A flat band through points facing the camera; width and colour per point.
void AddBand(const CameraView& view, const std::vector<Vector3>& pts, const std::vector<float>& widths,
             const std::vector<Color>& colors, std::vector<FlatVertex>& out) {
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<Vector3> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    // The direction at an inner point runs from its previous to its next neighbour, so both
    // segments meeting there share one edge; the ends use their only segment.
    Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
    // An orthographic view has the same direction to the eye everywhere; in perspective it differs
    // per point.
    Vector3 toEye = view.orthographic ? -view.forward : (view.position - pts[i]);
    Vector3 side = Vector3::Cross(tangent, toEye).normalized();
    // Repeated points, or a band running straight at the eye, give no side direction; the view's
    // up keeps the band's width.
    if (side.sqrMagnitude() == 0) side = view.up;
    left[i] = pts[i] - side * (widths[i] * 0.5f);
    right[i] = pts[i] + side * (widths[i] * 0.5f);
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // The texture runs along the band by point count, not length: with 5 points the second segment
    // covers 0.25 to 0.5, however long it is.
    float u0 = float(i) / float(n - 1), u1 = float(i + 1) / float(n - 1);
    FlatVertex a{left[i], colors[i], {u0, 0}}, b{right[i], colors[i], {u0, 1}};
    FlatVertex c{left[i + 1], colors[i + 1], {u1, 0}}, d{right[i + 1], colors[i + 1], {u1, 1}};
    out.insert(out.end(), {a, c, b, b, c, d});
  }
}

ShaderKind FlatShader(const Material& m) {
  // Flat geometry is always blended, so any material that is not additive is drawn as transparent.
  return m.shader == ShaderKind::Additive ? ShaderKind::Additive : ShaderKind::Transparent;
}

}  // namespace

void FrameDrawList::Clear() {
  // Opaque batches stay with their storage for the next walk; those that gain no instance are
  // removed by Build.
  for (MeshBatch& b : opaque) {
    b.instances.clear();
    b.nearDepths.clear();
  }
  transparent.clear();
  flats.clear();
  particles.clear();
  culledCount = 0;
  drawnCount = 0;
}

CameraView FrameBuilder::ViewFor(const Camera& camera, const Matrix4x4& world, float aspect) {
  CameraView v;
  // Normalising drops the object's scale, so it does not affect the view.
  v.right = Column(world, 0).normalized();
  v.up = Column(world, 1).normalized();
  v.forward = Column(world, 2).normalized();
  v.position = Column(world, 3);
  Matrix4x4 view;
  const Vector3 axes[3] = {v.right, v.up, v.forward};
  // The inverse of a rotation and a move, written out directly: the axes become rows, and the last
  // column is minus the position measured along each axis. This holds because the axes are unit
  // length and taken as perpendicular.
  for (int r = 0; r < 3; ++r) {
    view.at(r, 0) = axes[r].x;
    view.at(r, 1) = axes[r].y;
    view.at(r, 2) = axes[r].z;
    view.at(r, 3) = -Vector3::Dot(axes[r], v.position);
  }
  v.view = view;
  v.projection = camera.ProjectionFor(aspect);
  v.viewProjection = v.projection * v.view;
  v.orthographic = camera.orthographic;
  v.cullingMask = camera.cullingMask;
  return v;
}

namespace {

// One walk over the renderers for one view: one function per kind of
// renderer, each adding what it draws to the list or counting it culled.
class FrameWalk {
 public:
  FrameWalk(const CameraView& view, PoseInterpolator* poses, FrameDrawList& out)
      : view_(view), poses_(poses), out_(out) {
    FrustumPlanes(view.viewProjection, planes_);
  }

  void Add(Renderer* r) {
    // The casts are unchecked, so kind() must match the renderer's real class.
    switch (r->kind()) {
      case Renderer::Kind::Mesh: AddMesh(*static_cast<MeshRenderer*>(r)); break;
      case Renderer::Kind::Line: AddLine(*static_cast<LineRenderer*>(r)); break;
      case Renderer::Kind::Trail: AddTrail(*static_cast<TrailRenderer*>(r)); break;
      case Renderer::Kind::Particles: AddParticles(*static_cast<ParticleSystem*>(r)); break;
      case Renderer::Kind::Sprite: AddSprite(*static_cast<SpriteRenderer*>(r)); break;
    }
  }

 private:
  const Matrix4x4& WorldOf(const Renderer& r) const { return PoseOf(r.gameObject()->transform(), poses_); }

  // Opaque batches are found by (mesh, shading) and kept across frames, so their storage is reused.
  MeshBatch& OpaqueBatchFor(const Mesh* mesh, ShaderKind shader, bool edgeLines) {
    for (MeshBatch& b : out_.opaque)
      if (b.mesh == mesh && b.shader == shader && b.edgeLines == edgeLines) return b;
    out_.opaque.push_back({mesh, shader, edgeLines, {}, 0, 0, {}});
    // The reference lasts only until the next batch is added, since growing the vector may move
    // its elements.
    return out_.opaque.back();
  }

  void AddFlat(FlatBatch b, float sortDistance, int sortingOrder) {
    b.sortDistance = sortDistance;
    b.sortingOrder = sortingOrder;
    out_.flats.push_back(std::move(b));
    ++out_.drawnCount;
  }

  // A camera-facing band through the points, its width and colour per point.
  void AddBandOf(const Material& mat, const std::vector<Vector3>& pts, const std::vector<float>& widths,
                 const std::vector<Color>& colors, float sortDistance, int sortingOrder) {
    FlatBatch b;
    b.shader = FlatShader(mat);
    b.softEdges = true;
    AddBand(view_, pts, widths, colors, b.vertices);
    AddFlat(std::move(b), sortDistance, sortingOrder);
  }

  void AddMesh(MeshRenderer& mr) {
    const Mesh* mesh = mr.mesh.get();
    // Nothing to draw, so this counts neither as drawn nor as culled.
    if (!mesh || mesh->triangles.empty()) return;
    const Material& mat = mr.sharedMaterial() ? *mr.sharedMaterial() : *DefaultMaterials::Lit();
    const Matrix4x4& world = WorldOf(mr);
    Vector3 centre = world.MultiplyPoint3x4(mesh->bounds().center);
    // The length of the extents reaches the corners of the bounds: extents (1, 1, 1) give 1.73,
    // and a largest scale of 2 makes it 3.46.
    float radius = mesh->bounds().extents.magnitude() * MaxScale(world);
    if (!SphereVisible(planes_, centre, radius)) {
      ++out_.culledCount;
      return;
    }
    MeshInstance inst;
    std::memcpy(inst.model, world.m, sizeof(inst.model));
    inst.color = mat.EffectiveColor();
    inst.edgeDarkening = mat.edgeDarkening;
    inst.emission = mat.emission;
    const bool edgeLines = mat.HasEdgeLines();
    inst.edgeLineWidth = edgeLines ? mat.edgeLineWidth : 0.0f;
    inst.pad = 0;
    inst.edgeLineColor = mat.edgeLineColor;
    ShaderKind shader = mat.shader;
    // The sky shaders are not used for meshes in this list; such materials fall back to unlit.
    if (shader == ShaderKind::Sky || shader == ShaderKind::Stars) shader = ShaderKind::Unlit;
    if (mat.IsTransparent()) {
      // Each transparent mesh gets a batch of its own, because blending needs every one sorted by
      // its own distance.
      MeshBatch b{mesh, shader, false, {inst}, Vector3::Distance(view_.position, centre), mr.sortingOrder, {}};
      out_.transparent.push_back(std::move(b));
    } else {
      // Consecutive renderers often share a batch.
      if (!last_ || last_->mesh != mesh || last_->shader != shader || last_->edgeLines != edgeLines)
        last_ = &OpaqueBatchFor(mesh, shader, edgeLines);
      // Instances and nearDepths grow together; SortNearToFar uses one index for both.
      last_->instances.push_back(inst);
      // The nearest the bounding sphere comes along the view direction: a centre 10 ahead with
      // radius 2 gives 8. It turns negative when the sphere reaches behind the eye.
      const float depth = Vector3::Dot(centre - view_.position, view_.forward) - radius;
      last_->nearDepths.push_back(std::isnan(depth) ? 0.0f : depth);  // NaN would break the sort's order
    }
    ++out_.drawnCount;
  }

  void AddLine(LineRenderer& lr) {
    int n = lr.positionCount();
    if (n < 2) return;
    const Material& mat = lr.sharedMaterial ? *lr.sharedMaterial : *DefaultMaterials::Line();
    const Matrix4x4& world = WorldOf(lr);
    std::vector<Vector3> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    Color tint = mat.EffectiveColor();
    // A loop repeats its first point at the end: 4 points are visited as 0, 1, 2, 3, 0 through the
    // modulo below, and f then steps by 0.25.
    int total = lr.loop ? n + 1 : n;
    for (int i = 0; i < total; ++i) {
      Vector3 p = lr.positions()[static_cast<size_t>(i % n)];
      pts.push_back(lr.useWorldSpace ? p : world.MultiplyPoint3x4(p));
      float f = total > 1 ? float(i) / float(total - 1) : 0.0f;
      widths.push_back(Mathf::LerpUnclamped(lr.startWidth, lr.endWidth, f) * lr.widthMultiplier);
      colors.push_back(Color::LerpUnclamped(lr.startColor, lr.endColor, f) * tint);
    }
    // The whole line is sorted by its middle point, as it can have only one distance.
    AddBandOf(mat, pts, widths, colors, Vector3::Distance(view_.position, pts[pts.size() / 2]), lr.sortingOrder);
  }

  void AddTrail(TrailRenderer& tr) {
    if (tr.time <= 0 || tr.points().empty()) return;
    const Material& mat = tr.sharedMaterial ? *tr.sharedMaterial : *DefaultMaterials::Line();
    Color tint = mat.EffectiveColor();
    // The head uses the pose the object is drawn with, so the trail stays attached to it between
    // recorded points.
    Vector3 head = Column(WorldOf(tr), 3);
    // Ages are counted from the newest recorded point, not from a clock, so the head and that
    // point both have age 0.
    double newest = tr.points().back().time;
    std::vector<Vector3> pts{head};
    std::vector<float> ages{0.0f};
    // Walks from newest to oldest, so the band runs from the head to the tail.
    for (auto it = tr.points().rbegin(); it != tr.points().rend(); ++it) {
      // Points almost on top of the last one kept give no usable direction. Comparing with the
      // kept point lets small steps add up until one counts.
      if (Vector3::Distance(it->position, pts.back()) < 1e-4f) continue;
      pts.push_back(it->position);
      ages.push_back(static_cast<float>(newest - it->time));
    }
    if (pts.size() < 2) return;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (float age : ages) {
      // The time check at the top keeps this from dividing by zero. With time 2, a point of age
      // 0.5 is a quarter of the way to the end width and colour.
      float f = Mathf::Clamp01(age / tr.time);
      widths.push_back(Mathf::LerpUnclamped(tr.startWidth, tr.endWidth, f) * tr.widthMultiplier);
      colors.push_back(Color::LerpUnclamped(tr.startColor, tr.endColor, f) * tint);
    }
    AddBandOf(mat, pts, widths, colors, Vector3::Distance(view_.position, head), tr.sortingOrder);
  }

  void AddParticles(ParticleSystem& ps) {
    if (ps.particles().empty()) return;
    const Material& mat = ps.sharedMaterial ? *ps.sharedMaterial : *DefaultMaterials::Particle();
    Color tint = mat.EffectiveColor();
    const Matrix4x4& world = WorldOf(ps);
    bool local = ps.simulationSpace == ParticleSpace::Local;
    // Local particles take the object's size and position; world-space ones are already placed and
    // keep their own size.
    float scale = local ? MaxScale(world) : 1.0f;
    ParticleBatch b;
    b.shader = mat.shader == ShaderKind::Transparent ? ShaderKind::Transparent : ShaderKind::Additive;
    b.particles.reserve(ps.particles().size());
    for (const Particle& p : ps.particles()) {
      float f = Mathf::Clamp01(p.age / p.lifetime);
      Color c = p.color * Color::LerpUnclamped(Color::white(), ps.endColorMultiplier, f) * tint;
      // The multiplier starts at 1 and reaches its end value with the lifetime: size 2 with an end
      // multiplier of 0.5 is 2 * 0.75 = 1.5 halfway through.
      float size = p.size * Mathf::LerpUnclamped(1.0f, ps.endSizeMultiplier, f) * scale;
      b.particles.push_back({local ? world.MultiplyPoint3x4(p.position) : p.position, size, c});
    }
    // The system sorts as one item by its object's position, even when its particles have drifted
    // away in world space.
    b.sortDistance = Vector3::Distance(view_.position, Column(world, 3));
    b.sortingOrder = ps.sortingOrder;
    out_.particles.push_back(std::move(b));
    ++out_.drawnCount;
  }

  void AddSprite(SpriteRenderer& sr) {
    const Matrix4x4& world = WorldOf(sr);
    float hx = sr.size.x * 0.5f, hy = sr.size.y * 0.5f;
    Vector3 c = world.MultiplyPoint3x4({0, 0, 0});
    // The radius is half the diagonal, so it covers the sprite at any turn: half sizes 1.5 and 2
    // give 2.5 before scaling.
    if (!SphereVisible(planes_, c, std::hypot(hx, hy) * MaxScale(world))) {
      ++out_.culledCount;
      return;
    }
    // Flipping swaps texture coordinates and leaves the corners alone, so the triangles keep their
    // winding.
    float u0 = sr.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = sr.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    FlatVertex bl{world.MultiplyPoint3x4({-hx, -hy, 0}), sr.color, {u0, v0}};
    FlatVertex tl{world.MultiplyPoint3x4({-hx, hy, 0}), sr.color, {u0, v1}};
    FlatVertex tr{world.MultiplyPoint3x4({hx, hy, 0}), sr.color, {u1, v1}};
    FlatVertex br{world.MultiplyPoint3x4({hx, -hy, 0}), sr.color, {u1, v0}};
    FlatBatch b;
    b.shader = ShaderKind::Transparent;
    b.texture = sr.sprite.get();
    b.vertices = {bl, tl, tr, bl, tr, br};
    AddFlat(std::move(b), Vector3::Distance(view_.position, c), sr.sortingOrder);
  }

  // The view and the list are held by reference and must outlive the walk.
  const CameraView& view_;
  PoseInterpolator* poses_;
  FrameDrawList& out_;
  Plane planes_[6];
  // Points into out_.opaque. Adding a batch may move the others, but that happens only in
  // OpaqueBatchFor, whose result replaces this pointer at once.
  MeshBatch* last_ = nullptr;
};

// Blended things: lower sorting order first, then far to near.
void SortBackToFront(FrameDrawList& out) {
  auto backToFront = [](const auto& a, const auto& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.sortDistance > b.sortDistance;
  };
  // Each list is sorted on its own. The stable sort keeps renderer order for equal keys, so ties
  // do not swap from the sort itself.
  std::stable_sort(out.transparent.begin(), out.transparent.end(), backToFront);
  std::stable_sort(out.flats.begin(), out.flats.end(), backToFront);
  std::stable_sort(out.particles.begin(), out.particles.end(), backToFront);
}

// Neighbouring flat batches with the same look draw as one.
void MergeNeighbouringFlats(std::vector<FlatBatch>& flats) {
  if (flats.size() <= 1) return;
  // w is the last batch kept. Looks A, A, B, B, A end as three batches A, B, A: the last A must
  // not join the first, as that would draw it before B.
  size_t w = 0;
  for (size_t i = 1; i < flats.size(); ++i) {
    FlatBatch& into = flats[w];
    FlatBatch& next = flats[i];
    if (next.shader == into.shader && next.texture == into.texture && next.softEdges == into.softEdges) {
      into.vertices.insert(into.vertices.end(), next.vertices.begin(), next.vertices.end());
    } else if (++w != i) {
      // Reached only when earlier merges left a gap, so a batch is never moved onto itself.
      flats[w] = std::move(next);
    }
  }
  flats.resize(w + 1);
}

}  // namespace

void FrameBuilder::Build(const CameraView& view, PoseInterpolator* poses, FrameDrawList& out) {
  out.Clear();
  FrameWalk walk(view, poses, out);
  for (Renderer* r : Renderer::All()) {
    if (!r->isVisible()) continue;
    // The mask limits the shift to 0 to 31, the bits of cullingMask; layer 5 tests bit 5.
    if (!((view.cullingMask >> (r->gameObject()->layer & 31)) & 1u)) continue;
    walk.Add(r);
  }

  // Empty opaque batches (a mesh no longer drawn) go.
  out.opaque.erase(std::remove_if(out.opaque.begin(), out.opaque.end(),
                                  [](const MeshBatch& b) { return b.instances.empty(); }),
                   out.opaque.end());
  // Must follow the removal above: an empty batch has no smallest depth to read.
  SortNearToFar(out.opaque);
  SortBackToFront(out);
  MergeNeighbouringFlats(out.flats);
}

void FrameBuilder::SortNearToFar(std::vector<MeshBatch>& opaque) {
  for (MeshBatch& b : opaque) {
    const std::vector<float>& depth = b.nearDepths;
    // A batch is placed by its nearest copy.
    b.sortDistance = *std::min_element(depth.begin(), depth.end());
    if (std::is_sorted(depth.begin(), depth.end())) continue;
    // Copies at the same depth keep the order of their renderers.
    order_.resize(depth.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Sorts indices, so instances and depths can follow one order: depths 5, 2, 2 give 1, 2, 0.
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t c) { return depth[a] < depth[c]; });
    sorted_.clear();
    for (uint32_t i : order_) sorted_.push_back(b.instances[i]);
    // Swapping hands the batch's old storage to sorted_, where the next batch reuses it.
    b.instances.swap(sorted_);
    // Sorting the depths by themselves still matches the instances, since equal depths are
    // interchangeable.
    std::sort(b.nearDepths.begin(), b.nearDepths.end());
  }
  std::stable_sort(opaque.begin(), opaque.end(),
                   [](const MeshBatch& a, const MeshBatch& c) { return a.sortDistance < c.sortDistance; });
}

}  // namespace bp
