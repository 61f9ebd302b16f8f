// Drum voices, each an Instrument that ignores the note's pitch: a kick
// (falling sine with a click), a snare (tone plus bright noise), closed and
// open hi-hats (high-passed noise) and a clap (noise bursts through a band
// pass). Tune the fields or take the defaults.
#pragma once

#include "engine/audio/synth/Instrument.h"

namespace bp::synth {

enum class DrumKind { Kick, Snare, HiHat, OpenHat, Clap };

struct DrumSettings {
  float gain = 0.8f;
  float decaySeconds = 0;   // 0: the kind's own (kick 0.45, snare 0.2, hat 0.05, open hat 0.35, clap 0.25)
  float tuneHz = 0;         // 0: the kind's own (kick ends at 48 Hz, snare body 185 Hz)
};

class Drum : public Instrument {
 public:
  explicit Drum(DrumKind kind, DrumSettings settings = {});
  DrumKind kind() const { return kind_; }

  float SoundingSeconds(const NoteEvent& note) const override;
  void Render(const NoteEvent& note, int sampleRate, std::span<float> out) const override;
  bool Describe(SoundDescription& out) const override;

 private:
  void RenderKick(float gain, int rate, std::span<float> out) const;
  void RenderSnare(float gain, uint32_t seed, int rate, std::span<float> out) const;
  void RenderHat(float gain, uint32_t seed, int rate, std::span<float> out) const;
  void RenderClap(float gain, uint32_t seed, int rate, std::span<float> out) const;

  DrumKind kind_;
  DrumSettings settings_;
  float decay_;
  float tune_;
};

}  // namespace bp::synth
