/*
 * Stores keyed curves and poses a transform tree from them. A transform curve drives one axis of
 * the transform its path finds, while a float curve hands its value to a callback. Sampling uses
 * the time exactly as given, so wrapping a looping clip is left to the caller, with the duration
 * as the period.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace bp {

// A path and property pair has one curve: setting it again replaces the old one in place.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
  for (TransformCurve& c : transformCurves_) {
    if (c.path == path && c.property == property) {
      c.curve = std::move(curve);
      return;
    }
  }
  transformCurves_.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::SetFloatCurve(AnimationCurve curve, std::function<void(float)> apply) {
  floatCurves_.push_back({std::move(curve), std::move(apply)});
}

// A positive length wins even over later keys: with length 1 and a last key at 2 s the result is
// 1. A clip with neither length nor keys lasts 0 s.
float AnimationClip::duration() const {
  if (length > 0.0f) return length;
  float last = 0.0f;
  for (const TransformCurve& c : transformCurves_) last = std::max(last, c.curve.lastKeyTime());
  for (const FloatCurve& c : floatCurves_) last = std::max(last, c.curve.lastKeyTime());
  return last;
}

void AnimationClip::SampleAt(Transform* root, float time) const {
  if (root) {
    // Curves of one transform are gathered first, so its position and
    // angles are each set once.
    std::vector<const TransformCurve*> pending;
    for (const TransformCurve& c : transformCurves_) pending.push_back(&c);
    for (size_t i = 0; i < pending.size(); ++i) {
      if (!pending[i]) continue;
      const std::string& path = pending[i]->path;
      Transform* target = path.empty() ? root : root->Find(path);
      // Starting from the current pose keeps the axes that no curve drives.
      Vector3 position = target ? target->localPosition() : Vector3{};
      Vector3 euler = target ? target->localEulerAngles() : Vector3{};
      bool movesPosition = false;
      bool turns = false;
      for (size_t j = i; j < pending.size(); ++j) {
        if (!pending[j] || pending[j]->path != path) continue;
        const float v = pending[j]->curve.Evaluate(time);
        switch (pending[j]->property) {
          case AnimatedProperty::LocalPositionX: position.x = v; movesPosition = true; break;
          case AnimatedProperty::LocalPositionY: position.y = v; movesPosition = true; break;
          case AnimatedProperty::LocalPositionZ: position.z = v; movesPosition = true; break;
          case AnimatedProperty::LocalEulerX: euler.x = v; turns = true; break;
          case AnimatedProperty::LocalEulerY: euler.y = v; turns = true; break;
          case AnimatedProperty::LocalEulerZ: euler.z = v; turns = true; break;
        }
        // A cleared slot is skipped by the outer loop, so each path is looked up once, even one
        // that finds no transform.
        pending[j] = nullptr;
      }
      if (!target) continue;
      if (movesPosition) target->SetLocalPosition(position);
      if (turns) target->SetLocalEulerAngles(euler);
    }
  }
  for (const FloatCurve& c : floatCurves_)
    if (c.apply) c.apply(c.curve.Evaluate(time));
}

}  // namespace bp
