#include "engine/audio/synth/Envelope.h"

#include <algorithm>

namespace bp::synth {
namespace {

float HeldLevel(const Adsr& e, float t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) return 1.0f + (e.sustain - 1.0f) * (t / e.decay);
  return e.sustain;
}

}  // namespace

float Adsr::Level(float t, float heldSeconds) const {
  if (t < 0) return 0;
  if (t < heldSeconds) return HeldLevel(*this, t);
  const float atRelease = HeldLevel(*this, heldSeconds);
  if (release <= 0) return 0;
  const float f = 1.0f - (t - heldSeconds) / release;
  return f > 0 ? atRelease * f : 0;
}

}  // namespace bp::synth
