/*
 * Fixed steps record object poses, and each render call blends them and draws the world. A frame
 * has two halves: the draw lists of all cameras are built on the CPU first, then replayed through
 * the GL renderer, with any late presentation of the previous frame in between. Drawing needs both
 * a window and a GL renderer, which are attached and detached together. Scene changes reset the
 * shared look and drop the recorded poses.
 */
#include "engine/render/RenderSystem.h"

#include <chrono>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"

namespace bp {

RenderSystem::RenderSystem(Window& window) : window_(&window), gl_(std::make_unique<GlRenderer>(window.isGles())) {}

RenderSystem::~RenderSystem() = default;

// Must run while the window's context is still current, because destroying the renderer frees GL
// objects. Afterwards DrawFrame returns at once and the draw call statistics read zero.
void RenderSystem::DetachWindow() {
  gl_.reset();
  window_ = nullptr;
}

void RenderSystem::AttachWindow(Window& window) {
  gl_ = std::make_unique<GlRenderer>(window.isGles());
  window_ = &window;
}

void RenderSystem::OnFixedStep(float) {
  if (World::HasCurrent()) poses_.Capture(World::Current());
}

void RenderSystem::OnRender(float alpha) { DrawFrame(alpha); }

void RenderSystem::OnSceneUnloading() { RenderSettings::Reset(); }

void RenderSystem::OnSceneLoaded() { poses_.Clear(); }

int RenderSystem::drawCallsLastFrame() const { return gl_ ? gl_->drawCalls() : 0; }
double RenderSystem::drawCallSecondsLastFrame() const { return gl_ ? gl_->drawCallSeconds() : 0.0; }

void RenderSystem::DrawFrame(float alpha) {
  if (!window_ || !gl_) return;
  const auto start = std::chrono::steady_clock::now();
  gl_->ResetStats();
  objectsDrawn_ = 0;
  poses_.BeginFrame(alpha);
  const int w = window_->drawableWidth(), h = window_->drawableHeight();
  // Every camera's draw list first: none of it needs GL, so a window that
  // presents late shows the last frame only after this.
  const std::vector<Camera*> cameras = Camera::allCameras();
  passes_.clear();
  for (Camera* camera : cameras) {
    Rect r = camera->pixelRect();
    CameraPass pass{camera, {}, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                    static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    if (pass.width <= 0 || pass.height <= 0) continue;
    const Matrix4x4& world = poses_.WorldMatrix(camera->transform());
    pass.view = FrameBuilder::ViewFor(*camera, world, float(pass.width) / float(pass.height));
    // Lists are matched to passes by index, not to cameras, so a camera skipped for an empty
    // rectangle leaves no gap: of three cameras with the second skipped, the third uses lists_[1].
    if (lists_.size() <= passes_.size()) lists_.emplace_back();
    FrameDrawList& list = lists_[passes_.size()];
    builder_.Build(pass.view, &poses_, list);
    objectsDrawn_ += list.drawnCount;
    passes_.push_back(pass);
  }
  presentSeconds_ = window_->presentsLate() ? window_->PresentDrawnFrame() : 0.0;

  if (cameras.empty()) {
    // Nothing looks at the scene: show the sky colour rather than old pixels.
    Camera fallback;
    fallback.clearFlags = CameraClearFlags::SolidColor;
    fallback.backgroundColor = Color::black();
    CameraView view = FrameBuilder::ViewFor(fallback, Matrix4x4::Identity(), w > 0 && h > 0 ? float(w) / h : 1.0f);
    gl_->BeginCamera(fallback, view, 0, 0, w, h);
  }
  for (size_t i = 0; i < passes_.size(); ++i) {
    const CameraPass& pass = passes_[i];
    gl_->BeginCamera(*pass.camera, pass.view, pass.x, pass.y, pass.width, pass.height);
    gl_->Draw(pass.view, lists_[i]);
  }
  gl_->EndFrame(w, h);
  // Time spent presenting the previous frame is taken out: 12 ms in all with 4 ms of presenting
  // counts as 8 ms.
  frameSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - presentSeconds_;
  window_->RunOverlayPasses();
  // Comes after the overlays so that they belong to the frame that is marked as ready.
  window_->MarkFrameDrawn();
}

}  // namespace bp
