#include "engine/audio/synth/Envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

EnvelopeRun::EnvelopeRun(const Adsr& envelope, float heldSeconds, int sampleRate)
    : e_(envelope), rate_(static_cast<float>(sampleRate)), held_(std::max(0.0f, heldSeconds)) {
  // The first sample at or after a moment, in the same arithmetic as Level.
  auto at = [&](float seconds) {
    int64_t i = static_cast<int64_t>(std::ceil(seconds * rate_));
    while (i > 0 && static_cast<float>(i - 1) / rate_ >= seconds) --i;
    while (static_cast<float>(i) / rate_ < seconds) ++i;
    return i;
  };
  edges_[0] = at(std::min(e_.attack, held_));
  edges_[1] = at(std::min(e_.attack + e_.decay, held_));
  edges_[2] = at(held_);
  edges_[3] = at(held_ + std::max(0.0f, e_.release));
}

// The level is linear between the edges: it is computed exactly at the start
// of each segment and stepped by the segment's own slope from there.
void EnvelopeRun::StartSegment() {
  level_ = e_.Level(static_cast<float>(sample_) / rate_, held_);
  segmentStart_ = sample_;
  boundary_ = std::numeric_limits<int64_t>::max();
  for (int64_t edge : edges_)
    if (edge > sample_) {
      boundary_ = edge;
      break;
    }
  if (boundary_ == std::numeric_limits<int64_t>::max() || boundary_ == sample_ + 1) {
    step_ = 0;
    return;
  }
  // Slope from this segment's first to its last sample (both inside it).
  const int64_t last = boundary_ - 1;
  step_ = (e_.Level(static_cast<float>(last) / rate_, held_) - level_) / static_cast<float>(last - sample_);
}

}  // namespace bp::synth
