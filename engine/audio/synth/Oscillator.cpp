#include "engine/audio/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::synth {
namespace {

// Smooths the jump of a saw or square edge over one sample either side;
// t is the phase, dt the phase increment.
float PolyBlep(float t, float dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0;
}

}  // namespace

float MidiToFrequency(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

Oscillator::Oscillator(Waveform waveform, float frequency, int sampleRate, uint32_t noiseSeed)
    : waveform_(waveform), sampleRate_(static_cast<float>(std::max(1, sampleRate))), noise_(noiseSeed ? noiseSeed : 1) {
  SetFrequency(frequency);
}

void Oscillator::SetFrequency(float frequency) {
  // Above half the rate a tone folds back into noise; hold it just below.
  increment_ = std::clamp(frequency / sampleRate_, 0.0f, 0.49f);
}

void Oscillator::SetPulseWidth(float width) { pulseWidth_ = std::clamp(width, 0.05f, 0.95f); }

float Oscillator::NextNoise() {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<float>(noise_) * (2.0f / 4294967295.0f) - 1.0f;
}

float Oscillator::Next() {
  const float t = phase_;
  const float dt = increment_;
  phase_ += dt;
  if (phase_ >= 1.0f) phase_ -= 1.0f;
  switch (waveform_) {
    case Waveform::Sine:
      return std::sin(2.0f * std::numbers::pi_v<float> * t);
    case Waveform::Saw:
      return 2.0f * t - 1.0f - PolyBlep(t, dt);
    case Waveform::Square: {
      float s = t < pulseWidth_ ? 1.0f : -1.0f;
      s += PolyBlep(t, dt);
      float falling = t - pulseWidth_;
      if (falling < 0) falling += 1.0f;
      s -= PolyBlep(falling, dt);
      return s;
    }
    case Waveform::Triangle:
      return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    case Waveform::Noise:
      return NextNoise();
  }
  return 0;
}

}  // namespace bp::synth
