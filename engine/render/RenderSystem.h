// Draws the scene into the window each frame: every enabled camera in depth
// order, each clearing to its sky or colour, then opaque meshes (instanced by
// mesh and shading), then transparent meshes, bands and particles far to
// near, sprites in sorting order, and finally the window's overlay passes
// (the UI). Poses are blended between fixed steps (PoseInterpolator).
//
// Add it after the physics system, so that the poses it records at the end
// of a fixed step include the physics move:
//   engine.AddSystem(std::make_unique<RenderSystem>(window));
// RunWindowed does that itself. Without a window (headless) it is not added
// and every component still works.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/PoseInterpolator.h"

namespace bp {

class Window;
class GlRenderer;

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(Window& window);
  ~RenderSystem() override;

  void OnFixedStep(float dt) override;
  void OnRender(float alpha) override;
  void OnSceneUnloading() override;
  void OnSceneLoaded() override;

  // Draws one frame now (also used by tests and the benchmark).
  void DrawFrame(float alpha);
  // Frees the GL objects and stops drawing (before the window closes).
  void DetachWindow();
  // Draws into another window from now on (its context must be current).
  void AttachWindow(Window& window);

  PoseInterpolator& poses() { return poses_; }
  // Statistics of the last frame.
  int drawCallsLastFrame() const;
  // Wall seconds of the last DrawFrame, and the part spent inside GL draw calls
  // (with a software rasteriser: the emulated GPU's vertex work).
  double frameSecondsLastFrame() const { return frameSeconds_; }
  double drawCallSecondsLastFrame() const;
  int objectsDrawnLastFrame() const { return objectsDrawn_; }
  // Seconds the last DrawFrame spent showing the frame before it (a window
  // that presents late); not part of frameSecondsLastFrame.
  double presentSecondsLastFrame() const { return presentSeconds_; }

 private:
  Window* window_;
  std::unique_ptr<GlRenderer> gl_;
  PoseInterpolator poses_;
  struct CameraPass {
    Camera* camera;
    CameraView view;
    int x, y, width, height;
  };
  FrameBuilder builder_;
  std::vector<CameraPass> passes_;
  std::vector<FrameDrawList> lists_;  // one a pass, kept for their storage
  int objectsDrawn_ = 0;
  double frameSeconds_ = 0;
  double presentSeconds_ = 0;
};

}  // namespace bp
