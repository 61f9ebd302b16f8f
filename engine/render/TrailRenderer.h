// A band of light left behind a moving object. Every frame (LateUpdate) it
// drops the points older than `time` seconds of game time and, while
// `emitting`, adds the object's position when it has moved at least
// `minVertexDistance` since the last point. The newest end of the band is
// drawn at the object itself. Headless, where nothing is drawn, it keeps none.
#pragma once

#include <deque>
#include <memory>

#include "engine/render/Renderer.h"

namespace bp {

struct TrailPoint {
  Vector3 position;
  double time = 0;  // game time when it was added
};

class TrailRenderer final : public Renderer {
  BP_COMPONENT(TrailRenderer)

 public:
  TrailRenderer();

  std::shared_ptr<Material> sharedMaterial;  // transparent white when not set
  // How long a point lives, in seconds of game time (0 hides the trail).
  float time = 5.0f;
  bool emitting = true;
  float startWidth = 0.5f;  // at the object
  float endWidth = 0.0f;    // at the oldest point
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;

  // Removes every point.
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  const std::deque<TrailPoint>& points() const { return points_; }

  // The per-frame step, with the current game time and world position.
  void Advance(double now, Vector3 position);
  void LateUpdate() override;

  Kind kind() const override { return Kind::Trail; }

 private:
  std::deque<TrailPoint> points_;
};

}  // namespace bp
