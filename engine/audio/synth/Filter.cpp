#include "engine/audio/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::synth {
namespace {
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
  k_ = 2.0f - 1.96f * std::clamp(resonance, 0.0f, 1.0f);
  a1_ = 1.0f / (1.0f + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

float ResonantFilter::Process(float x) {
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

}  // namespace bp::synth
