// The OpenGL side of the render system: shaders, GPU copies of meshes and
// textures (kept by id, refreshed when their version changes, dropped when
// unused for a while), and the drawing of a FrameDrawList. Internal to
// engine/render; only RenderSystem uses it, with the context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"

namespace bp {

class GlRenderer {
 public:
  explicit GlRenderer(bool gles);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return ok_; }

  // Sets the viewport (pixels, origin bottom-left) and clears as the camera asks.
  void BeginCamera(const Camera& camera, const CameraView& view, int x, int y, int width, int height);
  void Draw(const CameraView& view, const FrameDrawList& list);
  // Back to the whole drawable with default state (before the overlay passes).
  void EndFrame(int drawableWidth, int drawableHeight);

  int drawCalls() const { return drawCalls_; }
  // Seconds spent inside the draw calls themselves this frame. With a software
  // rasteriser (llvmpipe) that is where the emulated GPU shades vertices.
  double drawCallSeconds() const { return drawCallSeconds_; }
  void ResetStats() {
    drawCalls_ = 0;
    drawCallSeconds_ = 0;
  }

 private:
  void DrawMeshes(const CameraView& view, const FrameDrawList& list);
  void DrawFlats(const CameraView& view, const std::vector<FlatBatch>& flats);
  void DrawParticles(const CameraView& view, const std::vector<ParticleBatch>& particles);
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
  };
  struct Program {
    unsigned id = 0;
    int viewProj = -1, camPos = -1, sunDir = -1, sunColor = -1, ambient = -1;
    int fogColor = -1, fog = -1, tex = -1, useTex = -1, softEdge = -1;
    int camRight = -1, camUp = -1, camForward = -1, invViewProj = -1, tint = -1, starTint = -1, time = -1, ortho = -1;
  };
  enum class ShaderFamily : uint8_t { Mesh, Flat, Particle, Sky };

  unsigned Compile(const char* vertex, const char* fragment, const std::string& defines, const char* name);
  // The variant of a family for this shading and the scene's fog, with what
  // it does not need left out (compiled on first use, then kept).
  // `layer`: the family's extra layer, stars over the sky or lines along a lit box's edges.
  const Program& ProgramFor(ShaderFamily family, ShaderKind shader, bool layer);
  // Makes `p` current with the view's and the scene's uniforms; false when it failed to build.
  bool Use(const Program& p, const CameraView& view);
  GpuMesh& MeshFor(const Mesh& mesh);
  unsigned TextureFor(const Texture* texture);
  void DrawSky(const CameraView& view);
  void CollectUnused();

  bool gles_;
  bool ok_ = false;
  bool skyPending_ = false;  // a sky camera began: the sky follows its opaque meshes
  std::unordered_map<uint32_t, Program> programs_;
  const Program* current_ = nullptr;
  unsigned emptyVao_ = 0;
  unsigned instanceVbo_ = 0;
  unsigned flatVao_ = 0, flatVbo_ = 0;
  unsigned particleVao_ = 0, particleQuadVbo_ = 0, particleVbo_ = 0;
  unsigned whiteTexture_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::vector<MeshInstance> instanceScratch_;
  std::vector<FlatVertex> flatScratch_;
  uint64_t frame_ = 0;
  int drawCalls_ = 0;
  double drawCallSeconds_ = 0;
};

}  // namespace bp
