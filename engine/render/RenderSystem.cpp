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
  std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty()) {
    // Nothing looks at the scene: show the sky colour rather than old pixels.
    Camera fallback;
    fallback.clearFlags = CameraClearFlags::SolidColor;
    fallback.backgroundColor = Color::black();
    CameraView view = FrameBuilder::ViewFor(fallback, Matrix4x4::Identity(), w > 0 && h > 0 ? float(w) / h : 1.0f);
    gl_->BeginCamera(fallback, view, 0, 0, w, h);
  }
  for (Camera* camera : cameras) {
    Rect r = camera->pixelRect();
    int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    int cw = static_cast<int>(std::lround(r.width)), ch = static_cast<int>(std::lround(r.height));
    if (cw <= 0 || ch <= 0) continue;
    const Matrix4x4& world = poses_.WorldMatrix(camera->transform());
    CameraView view = FrameBuilder::ViewFor(*camera, world, float(cw) / float(ch));
    builder_.Build(view, &poses_, list_);
    objectsDrawn_ += list_.drawnCount;
    gl_->BeginCamera(*camera, view, x, y, cw, ch);
    gl_->Draw(view, list_);
  }
  gl_->EndFrame(w, h);
  frameSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  window_->RunOverlayPasses();
}

}  // namespace bp
