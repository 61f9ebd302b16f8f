// Filters for the synthesiser and the drum voices.
#pragma once

#include <cstddef>

namespace bp::synth {

// One-pole low pass: 6 dB per octave above the cutoff.
class OnePoleLowPass {
 public:
  OnePoleLowPass(float cutoffHz, int sampleRate);
  void SetCutoff(float cutoffHz);
  float Process(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  float sampleRate_;
  float a_ = 1;
  float y_ = 0;
};

// One-pole high pass: the input less its low-passed part.
class OnePoleHighPass {
 public:
  OnePoleHighPass(float cutoffHz, int sampleRate) : low_(cutoffHz, sampleRate) {}
  void SetCutoff(float cutoffHz) { low_.SetCutoff(cutoffHz); }
  float Process(float x) { return x - low_.Process(x); }

 private:
  OnePoleLowPass low_;
};

enum class FilterMode { LowPass, BandPass, HighPass };

// A resonant two-pole state-variable filter (trapezoidal form: stable at any
// cutoff and resonance). Resonance 0 is gentle; near 1 it rings.
class ResonantFilter {
 public:
  ResonantFilter(FilterMode mode, float cutoffHz, float resonance, int sampleRate);
  // Costs a tangent: a swept filter should update every few samples.
  void Set(float cutoffHz, float resonance);
  float Process(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (mode_) {
      case FilterMode::LowPass: return v2;
      case FilterMode::BandPass: return v1;
      case FilterMode::HighPass: return x - k_ * v1 - v2;
    }
    return v2;
  }
  // Filters `n` samples in place (the same as Process on each, faster).
  void ProcessBlock(float* data, size_t n);

 private:
  template <FilterMode M>
  void RunBlock(float* data, size_t n);

  FilterMode mode_;
  float sampleRate_;
  float k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

}  // namespace bp::synth
