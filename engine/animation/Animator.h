// Plays named states (clips) on the transform it sits on, one state per
// layer; later layers win where they drive the same property. Time advances
// with the scaled frame time, after every Update (in LateUpdate).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace bp {

class Animator final : public Behaviour {
  BP_COMPONENT(Animator)

 public:
  // Playback rate; 1 is real time.
  float speed = 1.0f;

  // Adds or replaces a state. Clips are shared between copies of the animator.
  void AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip);
  bool HasState(const std::string& name) const { return states_.count(name) != 0; }

  // Starts `state` on `layer` at `normalizedTime` (0 = start, 1 = end of the
  // clip); the pose is applied in this frame's LateUpdate. An unknown state
  // is logged and changes nothing.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
  // The current state's normalised time on a layer: for a looping clip it
  // keeps growing (1.25 is a quarter into the second round), otherwise it
  // stops at 1. 0 when nothing plays on the layer.
  float GetCurrentStateNormalizedTime(int layer = 0) const;
  // The current state's name on a layer ("" when nothing plays).
  const std::string& GetCurrentStateName(int layer = 0) const;
  bool IsPlaying(int layer = 0) const;

  // Moves every playing layer on by `seconds` × `speed` and applies the
  // poses (LateUpdate calls it with the frame time).
  void Advance(float seconds);

  void LateUpdate() override;

 private:
  struct Layer {
    std::string state;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0.0f;         // seconds into the clip
    bool justStarted = false;  // show the start pose before moving on
  };
  const Layer* LayerAt(int layer) const;

  std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> states_;
  std::vector<Layer> layers_;
};

}  // namespace bp
