// Filters for the synthesiser and the drum voices.
#pragma once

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
  float Process(float x);

 private:
  FilterMode mode_;
  float sampleRate_;
  float k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

}  // namespace bp::synth
