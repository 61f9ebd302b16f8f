// A clip: a set of keyed curves over time that drive the local position and
// Euler angles of a transform (the animator's own or a descendant, by its
// path of names) or any float through a callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"

namespace bp {

class Transform;

enum class AnimatedProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalEulerX, LocalEulerY, LocalEulerZ,
};

class AnimationClip {
 public:
  std::string name;
  // Looping clips wrap round at their end; the others hold the last pose.
  bool loop = false;
  // Length in seconds; 0 means "up to the latest key of any curve".
  float length = 0.0f;

  // `path` names a descendant of the animated object ("Rig/Camera"); an
  // empty path is the object itself.
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
  // A curve whose value is handed to `apply` on every sample.
  void SetFloatCurve(AnimationCurve curve, std::function<void(float)> apply);

  // The clip's length in seconds.
  float duration() const;
  // Poses `root` (and the floats) as at `time` seconds into the clip.
  void SampleAt(Transform* root, float time) const;

 private:
  struct TransformCurve {
    std::string path;
    AnimatedProperty property;
    AnimationCurve curve;
  };
  struct FloatCurve {
    AnimationCurve curve;
    std::function<void(float)> apply;
  };
  std::vector<TransformCurve> transformCurves_;
  std::vector<FloatCurve> floatCurves_;
};

}  // namespace bp
