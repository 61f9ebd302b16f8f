#include "engine/render/TrailRenderer.h"

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace bp {

TrailRenderer::TrailRenderer() = default;

void TrailRenderer::Advance(double now, Vector3 position) {
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  if (!emitting) return;
  if (points_.empty() || Vector3::Distance(points_.back().position, position) >= minVertexDistance)
    points_.push_back({position, now});
}

void TrailRenderer::LateUpdate() {
  // Its points serve only the picture, and nothing is ever drawn headless.
  if (App::isHeadless()) return;
  if (Transform* t = transform()) Advance(Time::time(), t->position());
}

}  // namespace bp
