// Oscillators for the synthesiser: a phase accumulator per voice. Saw and
// square are band-limited at their edges (polyBLEP) so high notes do not
// whistle; noise is a seeded white noise, so a render is the same every time.
#pragma once

#include <cstdint>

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
  float Next();

 private:
  float NextNoise();

  Waveform waveform_;
  float sampleRate_;
  float phase_ = 0;
  float increment_ = 0;
  float pulseWidth_ = 0.5f;
  uint32_t noise_;
};

}  // namespace bp::synth
