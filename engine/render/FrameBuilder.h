// The CPU side of drawing one camera's view: walks the renderers, culls them
// against the view, and sorts what is left into batches the GPU draws with
// one call each (same mesh and shading: instanced), plus the camera-facing
// geometry of lines, trails, particles and sprites. It makes no GL calls, so
// it is tested and measured headless.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace bp {

class PoseInterpolator;

// One drawn copy of a mesh: its world matrix, colour and shading numbers.
struct MeshInstance {
  float model[16];
  Color color;
  float edgeDarkening;
  float emission;
  float edgeLineWidth;
  float pad;
  Color edgeLineColor;
};

struct MeshBatch {
  const Mesh* mesh = nullptr;
  ShaderKind shader = ShaderKind::Lit;
  bool edgeLines = false;  // its copies draw lines along their box's edges
  std::vector<MeshInstance> instances;
  // Transparent batches: drawn far to near. Opaque ones: the depth of their
  // nearest copy's nearest point, drawn near to far.
  float sortDistance = 0;
  int sortingOrder = 0;
  // Opaque batches: each copy's nearest depth along the view, which orders
  // the copies near to far too.
  std::vector<float> nearDepths;
};

// Vertices of camera-facing bands (lines, trails) and of sprites.
struct FlatVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

struct FlatBatch {
  ShaderKind shader = ShaderKind::Transparent;  // Transparent, Additive or Unlit
  const Texture* texture = nullptr;             // null: plain colour
  bool softEdges = false;                       // bands fade across their width
  std::vector<FlatVertex> vertices;             // triangles, three vertices each
  float sortDistance = 0;
  int sortingOrder = 0;
};

struct ParticleInstance {
  Vector3 position;  // world
  float size;
  Color color;
};

struct ParticleBatch {
  ShaderKind shader = ShaderKind::Additive;
  std::vector<ParticleInstance> particles;
  float sortDistance = 0;
  int sortingOrder = 0;
};

struct CameraView {
  Matrix4x4 view;        // world to camera
  Matrix4x4 projection;  // camera to clip
  Matrix4x4 viewProjection;
  Vector3 position;
  Vector3 forward, right, up;
  bool orthographic = false;
  uint32_t cullingMask = 0xffffffffu;
};

struct FrameDrawList {
  std::vector<MeshBatch> opaque;
  std::vector<MeshBatch> transparent;  // sorted: draw in order
  std::vector<FlatBatch> flats;        // lines, trails, sprites; sorted: draw in order
  std::vector<ParticleBatch> particles;  // sorted: draw in order
  int culledCount = 0;
  int drawnCount = 0;
  void Clear();
};

class FrameBuilder {
 public:
  // The view of a camera drawn with `cameraWorld` (an interpolated pose) at this aspect ratio.
  static CameraView ViewFor(const Camera& camera, const Matrix4x4& cameraWorld, float aspect);

  // Fills `out` with everything the view sees. `poses` gives the matrices
  // (null: the live transforms).
  // Reusing the same `out` every frame keeps the opaque batches' storage.
  // Opaque batches and the copies in each come near to far, so that a
  // rasteriser's early depth test skips the pixels they hide.
  void Build(const CameraView& view, PoseInterpolator* poses, FrameDrawList& out);

 private:
  void SortNearToFar(std::vector<MeshBatch>& opaque);
  std::vector<uint32_t> order_;
  std::vector<MeshInstance> sorted_;
};

}  // namespace bp
