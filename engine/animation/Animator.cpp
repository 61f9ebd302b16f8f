/*
 * Gives each layer a clip and a clock, and poses the transform from them. Play puts a state's clip
 * on a layer, and Advance moves the clocks and samples the layers in index order. A layer without
 * a clip is idle, and queries answer for it as for an index out of range.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace bp {

void Animator::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    Log::Write("Animator: state \"" + name + "\" has no clip");
    return;
  }
  // A playing layer holds its own clip pointer, so a replaced state is heard of only at the next
  // Play.
  states_[name] = std::move(clip);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Log::Write("Animator: no state named \"" + state + "\"");
    return;
  }
  if (layer < 0) {
    Log::Write("Animator: no layer " + std::to_string(layer));
    return;
  }
  // Playing on layer 2 of a new animator also creates layers 0 and 1, both idle.
  if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
  Layer& l = layers_[static_cast<size_t>(layer)];
  l.state = state;
  l.clip = it->second;
  const float duration = l.clip->duration();
  float nt = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  if (!l.clip->loop) nt = std::min(nt, 1.0f);
  l.time = nt * duration;
  l.justStarted = true;
}

const Animator::Layer* Animator::LayerAt(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
  const Layer& l = layers_[static_cast<size_t>(layer)];
  return l.clip ? &l : nullptr;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  const Layer* l = LayerAt(layer);
  if (!l) return 0.0f;
  const float duration = l->clip->duration();
  // Avoids dividing by zero; without a length, a clip that does not loop counts as finished.
  if (!(duration > 0.0f)) return l->clip->loop ? 0.0f : 1.0f;
  const float nt = l->time / duration;
  return l->clip->loop ? nt : std::min(nt, 1.0f);
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string kNone;
  const Layer* l = LayerAt(layer);
  return l ? l->state : kNone;
}

bool Animator::IsPlaying(int layer) const { return LayerAt(layer) != nullptr; }

void Animator::Advance(float seconds) {
  for (Layer& l : layers_) {
    if (!l.clip) continue;
    const float duration = l.clip->duration();
    if (l.justStarted) {
      l.justStarted = false;
    } else {
      l.time += seconds * speed;
      if (!l.clip->loop) l.time = std::clamp(l.time, 0.0f, duration);
    }
    // The layer's own time stays unwrapped, so the normalised time can count rounds.
    float sampleTime = l.time;
    if (l.clip->loop && duration > 0.0f) {
      sampleTime = std::fmod(l.time, duration);
      // fmod keeps the sign when playing backwards: -0.5 s in a 2 s clip becomes 1.5 s.
      if (sampleTime < 0.0f) sampleTime += duration;
    }
    l.clip->SampleAt(transform(), sampleTime);
  }
}

void Animator::LateUpdate() { Advance(Time::deltaTime()); }

}  // namespace bp
