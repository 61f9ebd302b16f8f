// Oscillators for the synthesiser: a phase accumulator per voice. Saw and
// square are band-limited at their edges (polyBLEP) so high notes do not
// whistle; noise is a seeded white noise, so a render is the same every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace bp::synth {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// Equal temperament, note 69 (A4) = 440 Hz; 60 is middle C.
float MidiToFrequency(float midiNote);

class Oscillator {
 public:
  Oscillator(Waveform waveform, float frequency, int sampleRate, uint32_t noiseSeed = 0x9E3779B9u);

  void SetFrequency(float frequency);
  // Fraction of the period spent high for the square (0.05..0.95; 0.5 by default).
  void SetPulseWidth(float width);
  // Starting point in the period (0..1).
  void SetPhase(float phase) { phase_ = phase; }

  // The next sample, -1..1.
  float Next() {
    switch (waveform_) {
      case Waveform::Sine: return NextOf<Waveform::Sine>();
      case Waveform::Saw: return NextOf<Waveform::Saw>();
      case Waveform::Square: return NextOf<Waveform::Square>();
      case Waveform::Triangle: return NextOf<Waveform::Triangle>();
      case Waveform::Noise: return NextOf<Waveform::Noise>();
    }
    return 0;
  }

  // Next() for a waveform known when compiling (the synthesiser's inner loops
  // pick it once per note); W must be this oscillator's waveform.
  template <Waveform W>
  float NextOf() {
    const float t = phase_;
    const float dt = increment_;
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    if constexpr (W == Waveform::Sine) {
      return std::sin(2.0f * std::numbers::pi_v<float> * t);
    } else if constexpr (W == Waveform::Saw) {
      return 2.0f * t - 1.0f - PolyBlep(t, dt);
    } else if constexpr (W == Waveform::Square) {
      float falling = t - pulseWidth_;
      if (falling < 0) falling += 1.0f;
      return (t < pulseWidth_ ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(falling, dt);
    } else if constexpr (W == Waveform::Triangle) {
      return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
    } else {
      return NextNoise();
    }
  }
  Waveform waveform() const { return waveform_; }

 private:
  // Smooths the jump of a saw or square edge over one sample either side;
  // t is the phase, dt the phase increment.
  static float PolyBlep(float t, float dt) {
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
  float NextNoise() {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) * (2.0f / 4294967295.0f) - 1.0f;
  }

  Waveform waveform_;
  float sampleRate_;
  float phase_ = 0;
  float increment_ = 0;
  float pulseWidth_ = 0.5f;
  uint32_t noise_;
};

}  // namespace bp::synth
