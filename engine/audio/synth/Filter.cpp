/*
 * Computes filter coefficients and runs the resonant filter over whole buffers. SetCutoff and Set
 * replace coefficients and leave the running state alone, so a cutoff can move in the middle of a
 * sound. ProcessBlock picks the mode once, outside the loop; the arithmetic in RunBlock has to
 * match Process in the header for the two to stay interchangeable.
 */
#include "engine/audio/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::synth {
namespace {
// The upper limit, 21600 Hz at a rate of 48000, keeps the tangent in Set finite: it grows without
// bound towards half the rate.
float ClampCutoff(float hz, float rate) { return std::clamp(hz, 1.0f, rate * 0.45f); }
}  // namespace

OnePoleLowPass::OnePoleLowPass(float cutoffHz, int sampleRate)
    : sampleRate_(static_cast<float>(std::max(1, sampleRate))) {
  SetCutoff(cutoffHz);
}

void OnePoleLowPass::SetCutoff(float cutoffHz) {
  a_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * ClampCutoff(cutoffHz, sampleRate_) / sampleRate_);
}

ResonantFilter::ResonantFilter(FilterMode mode, float cutoffHz, float resonance, int sampleRate)
    : mode_(mode), sampleRate_(static_cast<float>(std::max(1, sampleRate))) {
  Set(cutoffHz, resonance);
}

void ResonantFilter::Set(float cutoffHz, float resonance) {
  const float g = std::tan(std::numbers::pi_v<float> * ClampCutoff(cutoffHz, sampleRate_) / sampleRate_);
  // Damping runs from 2 at resonance 0 down to 0.04 at 1, so it does not reach zero.
  k_ = 2.0f - 1.96f * std::clamp(resonance, 0.0f, 1.0f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// The state and coefficients live in locals for the loop, so they stay in
// registers whatever `data` points at.
template <FilterMode M>
void ResonantFilter::RunBlock(float* data, size_t n) {
  const float k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
  float ic1 = ic1_, ic2 = ic2_;
  for (size_t i = 0; i < n; ++i) {
    const float x = data[i];
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    if constexpr (M == FilterMode::LowPass) data[i] = v2;
    else if constexpr (M == FilterMode::BandPass) data[i] = v1;
    else data[i] = x - k * v1 - v2;
  }
  // Carries the state over, so the next block continues without a jump.
  ic1_ = ic1;
  ic2_ = ic2;
}

void ResonantFilter::ProcessBlock(float* data, size_t n) {
  switch (mode_) {
    case FilterMode::LowPass: RunBlock<FilterMode::LowPass>(data, n); break;
    case FilterMode::BandPass: RunBlock<FilterMode::BandPass>(data, n); break;
    case FilterMode::HighPass: RunBlock<FilterMode::HighPass>(data, n); break;
  }
}

}  // namespace bp::synth
