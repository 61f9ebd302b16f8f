#include "engine/audio/synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::synth {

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

}  // namespace bp::synth
