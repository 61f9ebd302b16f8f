// A keyed float curve: keys of (time, value) joined by smooth cubic
// segments. Tangents are computed automatically from the neighbouring keys
// whenever a key is added. Before the first key the curve yields the first
// value, after the last key the last value, and 0 without keys.
#pragma once

#include <cstddef>
#include <vector>

namespace bp {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;

  // Adds a key in time order and smooths the tangents around it. A key at a
  // time already present (or a time that is not a number) is not added:
  // returns its index, or -1 when it was ignored.
  int AddKey(float time, float value);
  // The curve's value at `time`.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  void Clear() { keys_.clear(); }
  // Time of the last key (0 without keys).
  float lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
  float firstKeyTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }

 private:
  void SmoothTangent(std::size_t index);
  std::vector<Keyframe> keys_;
};

}  // namespace bp
