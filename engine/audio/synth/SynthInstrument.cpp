/*
 * Synthesises notes by sending two oscillators per pitch through one filter shared by the chord,
 * then shaping the sum with an amplitude envelope. A single note is rendered as a chord of one;
 * RenderChord splits large chords and picks the loop, and RenderWith adds the sound to the output.
 * Oscillators, filter and envelope are made afresh for each call and the patch is only read, so no
 * state passes from one note to the next.
 */
#include "engine/audio/synth/SynthInstrument.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bp::synth {

// The square plays an octave below the saw at half its level: A1 at 55 Hz gets 27.5 Hz beneath it.
// The filter envelope lifts the cutoff from 350 to at most 1750 Hz and falls back to 350, its
// sustain being zero.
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

// The cutoff peaks at 2200 + 2500 = 4700 Hz and settles at 2200 + 0.2 * 2500 = 2700 Hz while the
// note is held.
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

// Two saws 14 cents apart beat slowly against each other, about 3.6 times a second at 440 Hz. A
// note held for less than 0.35 s is let go before its attack ends.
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

// With no sustain the note dies away after about 0.18 s, however long it is held.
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

// A new patch field that alters the sound must be added here too; otherwise two different patches
// would describe themselves alike and could share a kept clip. Changing the order changes the
// description as well.
bool SynthInstrument::Describe(SoundDescription& out) const {
  const SynthPatch& p = patch_;
  auto adsr = [&](const Adsr& e) { out.Add(e.attack).Add(e.decay).Add(e.sustain).Add(e.release); };
  out.Add(std::string("synth")).Add(p.wave).Add(p.wave2).Add(p.wave2Level).Add(p.wave2Semitones);
  out.Add(p.detuneCents).Add(p.pulseWidth);
  adsr(p.amp);
  out.Add(p.filterMode).Add(p.cutoffHz).Add(p.resonance).Add(p.filterEnvHz);
  adsr(p.filterEnv);
  out.Add(p.vibratoHz).Add(p.vibratoCents).Add(p.gain);
  return true;
}

// A negative hold counts as zero, as it does in RenderWith, so the length and the sound agree.
float SynthInstrument::SoundingSeconds(const NoteEvent& note) const {
  return patch_.amp.SoundingSeconds(std::max(0.0f, note.heldSeconds));
}

// RenderChord takes pitches from the span alone, so the note's own pitch has to be passed that
// way.
void SynthInstrument::Render(const NoteEvent& note, int sampleRate, std::span<float> out) const {
  const float pitch = note.midiNote;
  RenderChord(std::span<const float>(&pitch, 1), note, sampleRate, out);
}

// Picks the render loop for the patch's two waveforms, so the inner loop has
// no waveform switch.
void SynthInstrument::RenderChord(std::span<const float> midiNotes, const NoteEvent& note, int sampleRate,
                                  std::span<float> out) const {
  // Larger chords go in groups, each with its own filter.
  constexpr size_t kMaxChord = 6;
  // Fourteen notes become groups of 6, 6 and 2. Each group adds to the same output, so they sum;
  // the changed seed keeps their random parts from repeating.
  if (midiNotes.size() > kMaxChord) {
    RenderChord(midiNotes.first(kMaxChord), note, sampleRate, out);
    NoteEvent rest = note;
    rest.seed = note.seed * 747796405u + 2891336453u;
    RenderChord(midiNotes.subspan(kMaxChord), rest, sampleRate, out);
    return;
  }
  // Without a voice nothing would fill the block before the filter reads it.
  if (midiNotes.empty()) return;
  // The first waveform is a template argument and the second is chosen here, which makes 25 loops
  // in all.
  auto second = [&]<Waveform W1>() {
    switch (patch_.wave2) {
      case Waveform::Sine: return RenderWith<W1, Waveform::Sine>(midiNotes, note, sampleRate, out);
      case Waveform::Saw: return RenderWith<W1, Waveform::Saw>(midiNotes, note, sampleRate, out);
      case Waveform::Square: return RenderWith<W1, Waveform::Square>(midiNotes, note, sampleRate, out);
      case Waveform::Triangle: return RenderWith<W1, Waveform::Triangle>(midiNotes, note, sampleRate, out);
      case Waveform::Noise: return RenderWith<W1, Waveform::Noise>(midiNotes, note, sampleRate, out);
    }
  };
  switch (patch_.wave) {
    case Waveform::Sine: return second.template operator()<Waveform::Sine>();
    case Waveform::Saw: return second.template operator()<Waveform::Saw>();
    case Waveform::Square: return second.template operator()<Waveform::Square>();
    case Waveform::Triangle: return second.template operator()<Waveform::Triangle>();
    case Waveform::Noise: return second.template operator()<Waveform::Noise>();
  }
}

template <Waveform W1, Waveform W2>
void SynthInstrument::RenderWith(std::span<const float> midiNotes, const NoteEvent& note, int sampleRate,
                                 std::span<float> out) const {
  const SynthPatch& p = patch_;
  const float rate = static_cast<float>(sampleRate);
  // Half the detune goes each way, hence 2400 rather than 1200 cents to the octave. With 9 cents,
  // 440 Hz becomes about 438.9 and 441.1 Hz, so the pair stays centred on the note.
  const float spread = std::exp2(p.detuneCents / 2400.0f);
  const float interval = std::exp2(p.wave2Semitones / 12.0f);
  const size_t voices = midiNotes.size();
  std::vector<Oscillator> osc1, osc2;
  std::vector<float> f1(voices), f2(voices);
  osc1.reserve(voices);
  osc2.reserve(voices);
  uint32_t seed = note.seed;
  for (size_t v = 0; v < voices; ++v) {
    const float base = MidiToFrequency(midiNotes[v]);
    f1[v] = base / spread;
    f2[v] = base * spread * interval;
    osc1.emplace_back(W1, f1[v], sampleRate, seed);
    // A seed of its own, or two noise oscillators would be started from the same one.
    osc2.emplace_back(W2, f2[v], sampleRate, seed * 747796405u + 1u);
    osc1[v].SetPulseWidth(p.pulseWidth);
    osc2[v].SetPulseWidth(p.pulseWidth);
    osc1[v].SetPhase(0.37f * static_cast<float>(v));  // chord notes out of step, as real voices are
    osc2[v].SetPhase(0.25f + 0.37f * static_cast<float>(v));  // two saws in phase would only sum louder
    seed = seed * 747796405u + 2891336453u;
  }
  ResonantFilter filter(p.filterMode, p.cutoffHz, p.resonance, sampleRate);
  const bool vibrato = p.vibratoHz > 0 && p.vibratoCents != 0;
  const bool sweep = p.filterEnvHz != 0;
  const float held = std::max(0.0f, note.heldSeconds);
  const float gain = p.gain * std::clamp(note.velocity, 0.0f, 1.0f);
  const float level2 = p.wave2Level;
  EnvelopeRun amp(p.amp, held, sampleRate);
  constexpr size_t kBlock = 32;  // filter and pitch move per block, not per sample
  float block[kBlock];
  float* __restrict dst = out.data();
  for (size_t start = 0; start < out.size(); start += kBlock) {
    const float t = static_cast<float>(start) / rate;
    // The cutoff is worked out from the patch each time, so the sweep does not build on the
    // previous block.
    if (sweep) filter.Set(p.cutoffHz + p.filterEnvHz * p.filterEnv.Level(t, held), p.resonance);
    if (vibrato) {
      // The vibrato fades in over the first fifth of a second, as a player's would.
      const float depth = p.vibratoCents * std::min(1.0f, t * 5.0f);
      // Cents become a frequency ratio: 12 cents up is about 1.007, taking 440 Hz to 443.1. It is
      // applied to the stored base frequencies, so bends do not pile up.
      const float bend = std::exp2(depth * std::sin(2.0f * std::numbers::pi_v<float> * p.vibratoHz * t) / 1200.0f);
      for (size_t v = 0; v < voices; ++v) {
        osc1[v].SetFrequency(f1[v] * bend);
        osc2[v].SetFrequency(f2[v] * bend);
      }
    }
    // The last block may be short: 100 samples go as 32, 32, 32 and 4.
    const size_t n = std::min(out.size() - start, kBlock);
    // Oscillators first (independent of each other), then the filter's chain.
    for (size_t v = 0; v < voices; ++v) {
      // The loops work on local copies, which must be stored back afterwards or the next block
      // would start again from the old phase.
      Oscillator a = osc1[v];
      // A silent second oscillator is skipped; its state then stands still, which nobody hears.
      if (level2 != 0) {
        Oscillator b = osc2[v];
        // The first voice overwrites what the previous block left behind; later voices add to it.
        if (v == 0)
          for (size_t i = 0; i < n; ++i) block[i] = a.NextOf<W1>() + level2 * b.NextOf<W2>();
        else
          for (size_t i = 0; i < n; ++i) block[i] += a.NextOf<W1>() + level2 * b.NextOf<W2>();
        osc2[v] = b;
      } else {
        if (v == 0)
          for (size_t i = 0; i < n; ++i) block[i] = a.NextOf<W1>();
        else
          for (size_t i = 0; i < n; ++i) block[i] += a.NextOf<W1>();
      }
      osc1[v] = a;
    }
    filter.ProcessBlock(block, n);
    // The envelope comes after the filter, so the filter's ringing fades with the note. It
    // advances once per sample, and adding lets overlapping notes share the buffer.
    for (size_t i = 0; i < n; ++i) dst[start + i] += block[i] * amp.Next() * gain;
  }
}

}  // namespace bp::synth
