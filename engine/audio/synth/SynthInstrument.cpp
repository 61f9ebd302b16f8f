#include "engine/audio/synth/SynthInstrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::synth {

SynthPatch SynthPatch::Bass() {
  SynthPatch p;
  p.wave = Waveform::Saw;
  p.wave2 = Waveform::Square;
  p.wave2Level = 0.5f;
  p.wave2Semitones = -12;
  p.amp = {0.003f, 0.12f, 0.6f, 0.05f};
  p.cutoffHz = 350;
  p.resonance = 0.35f;
  p.filterEnvHz = 1400;
  p.filterEnv = {0.001f, 0.15f, 0.0f, 0.05f};
  p.gain = 0.55f;
  return p;
}

SynthPatch SynthPatch::Lead() {
  SynthPatch p;
  p.wave = Waveform::Square;
  p.wave2 = Waveform::Saw;
  p.wave2Level = 0.6f;
  p.detuneCents = 9;
  p.pulseWidth = 0.4f;
  p.amp = {0.008f, 0.2f, 0.65f, 0.12f};
  p.cutoffHz = 2200;
  p.resonance = 0.25f;
  p.filterEnvHz = 2500;
  p.filterEnv = {0.005f, 0.25f, 0.2f, 0.1f};
  p.vibratoHz = 5.5f;
  p.vibratoCents = 12;
  p.gain = 0.3f;
  return p;
}

SynthPatch SynthPatch::Pad() {
  SynthPatch p;
  p.wave = Waveform::Saw;
  p.wave2 = Waveform::Saw;
  p.wave2Level = 0.8f;
  p.detuneCents = 14;
  p.amp = {0.35f, 0.5f, 0.8f, 0.6f};
  p.cutoffHz = 1200;
  p.resonance = 0.1f;
  p.gain = 0.18f;
  return p;
}

SynthPatch SynthPatch::Pluck() {
  SynthPatch p;
  p.wave = Waveform::Square;
  p.wave2 = Waveform::Triangle;
  p.wave2Level = 0.5f;
  p.wave2Semitones = 12;
  p.amp = {0.001f, 0.18f, 0.0f, 0.08f};
  p.cutoffHz = 900;
  p.resonance = 0.4f;
  p.filterEnvHz = 3500;
  p.filterEnv = {0.001f, 0.12f, 0.0f, 0.05f};
  p.gain = 0.3f;
  return p;
}

float SynthInstrument::SoundingSeconds(const NoteEvent& note) const {
  return patch_.amp.SoundingSeconds(std::max(0.0f, note.heldSeconds));
}

void SynthInstrument::Render(const NoteEvent& note, int sampleRate, std::span<float> out) const {
  const SynthPatch& p = patch_;
  const float rate = static_cast<float>(sampleRate);
  const float base = MidiToFrequency(note.midiNote);
  const float spread = std::exp2(p.detuneCents / 2400.0f);
  const float f1 = base / spread;
  const float f2 = base * spread * std::exp2(p.wave2Semitones / 12.0f);
  Oscillator osc1(p.wave, f1, sampleRate, note.seed);
  Oscillator osc2(p.wave2, f2, sampleRate, note.seed * 747796405u + 1u);
  osc1.SetPulseWidth(p.pulseWidth);
  osc2.SetPulseWidth(p.pulseWidth);
  osc2.SetPhase(0.25f);  // two saws in phase would only sum louder
  ResonantFilter filter(p.filterMode, p.cutoffHz, p.resonance, sampleRate);
  const bool vibrato = p.vibratoHz > 0 && p.vibratoCents != 0;
  const bool sweep = p.filterEnvHz != 0;
  const float held = std::max(0.0f, note.heldSeconds);
  const float gain = p.gain * std::clamp(note.velocity, 0.0f, 1.0f);
  constexpr size_t kControlEvery = 32;  // filter and pitch changes per block, not per sample
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    if (i % kControlEvery == 0) {
      if (sweep) filter.Set(p.cutoffHz + p.filterEnvHz * p.filterEnv.Level(t, held), p.resonance);
      if (vibrato) {
        // The vibrato fades in over the first fifth of a second, as a player's would.
        const float depth = p.vibratoCents * std::min(1.0f, t * 5.0f);
        const float bend = std::exp2(depth * std::sin(2.0f * std::numbers::pi_v<float> * p.vibratoHz * t) / 1200.0f);
        osc1.SetFrequency(f1 * bend);
        osc2.SetFrequency(f2 * bend);
      }
    }
    float s = osc1.Next();
    if (p.wave2Level != 0) s += p.wave2Level * osc2.Next();
    out[i] += filter.Process(s) * p.amp.Level(t, held) * gain;
  }
}

}  // namespace bp::synth
