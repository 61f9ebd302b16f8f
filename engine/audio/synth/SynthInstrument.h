// A subtractive synthesiser voice: two oscillators, a resonant filter swept
// by its own envelope, and an amplitude ADSR. Patches for the usual parts of
// a song are ready (bass, lead, pad, pluck); change any field to taste.
#pragma once

#include "engine/audio/synth/Envelope.h"
#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Instrument.h"
#include "engine/audio/synth/Oscillator.h"

namespace bp::synth {

struct SynthPatch {
  Waveform wave = Waveform::Saw;
  Waveform wave2 = Waveform::Saw;
  float wave2Level = 0;          // 0 = one oscillator only
  float wave2Semitones = 0;      // interval of the second oscillator
  float detuneCents = 0;         // spread between the two, for width
  float pulseWidth = 0.5f;       // squares only
  Adsr amp{};
  FilterMode filterMode = FilterMode::LowPass;
  float cutoffHz = 4000;
  float resonance = 0.2f;
  float filterEnvHz = 0;         // added to the cutoff at the filter envelope's peak
  Adsr filterEnv{0.002f, 0.2f, 0.0f, 0.1f};
  float vibratoHz = 0;
  float vibratoCents = 0;
  float gain = 0.5f;

  static SynthPatch Bass();      // round, punchy saw bass
  static SynthPatch Lead();      // bright detuned square lead with vibrato
  static SynthPatch Pad();       // slow, soft detuned saws
  static SynthPatch Pluck();     // short filtered blip for arpeggios
};

class SynthInstrument : public Instrument {
 public:
  explicit SynthInstrument(SynthPatch patch = {}) : patch_(patch) {}
  const SynthPatch& patch() const { return patch_; }

  float SoundingSeconds(const NoteEvent& note) const override;
  void Render(const NoteEvent& note, int sampleRate, std::span<float> out) const override;
  // The chord's oscillators share one filter and one envelope (the filter is
  // linear, so this sounds the same as separate notes at a fraction of the cost).
  void RenderChord(std::span<const float> midiNotes, const NoteEvent& note, int sampleRate,
                   std::span<float> out) const override;
  bool Describe(SoundDescription& out) const override;

 private:
  template <Waveform W1, Waveform W2>
  void RenderWith(std::span<const float> midiNotes, const NoteEvent& note, int sampleRate,
                  std::span<float> out) const;

  SynthPatch patch_;
};

}  // namespace bp::synth
