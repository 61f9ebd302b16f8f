#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace bp {

int AnimationCurve::AddKey(float time, float value) {
  if (!std::isfinite(time)) return -1;
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == time) return -1;
  const size_t index = static_cast<size_t>(it - keys_.begin());
  keys_.insert(it, Keyframe{time, value, 0.0f, 0.0f});
  // The new key and its neighbours get smooth tangents again.
  for (size_t i = index == 0 ? 0 : index - 1; i <= index + 1 && i < keys_.size(); ++i) SmoothTangent(i);
  return static_cast<int>(index);
}

// Interior keys take the slope between their neighbours (a smooth curve
// through every key); the end keys are flat, so the curve settles on its
// first and last values without overshooting them.
void AnimationCurve::SmoothTangent(size_t i) {
  Keyframe& k = keys_[i];
  if (i == 0 || i + 1 >= keys_.size()) {
    k.inTangent = k.outTangent = 0.0f;
    return;
  }
  const Keyframe& prev = keys_[i - 1];
  const Keyframe& next = keys_[i + 1];
  const float slope = (next.value - prev.value) / (next.time - prev.time);
  k.inTangent = k.outTangent = slope;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (std::isnan(time)) return keys_.front().value;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  // Cubic Hermite between the two keys.
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace bp
