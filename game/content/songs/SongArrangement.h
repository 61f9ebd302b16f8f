// How one synthesised song goes: its key and chord loop, the order and
// length of its sections, and the figures its drums, bass, lead, arpeggio
// and pad play. The tempo and swing are not part of it: they belong to the
// level the song is played under (SongArranger takes them).
//
// Figures are written like patterns (see engine/audio/synth/Pattern.h) with
// scale steps instead of note names: "0" is the chord's root, "2" its third,
// "4" its fifth, "6" its seventh, "7" the root an octave up, "-2" a third
// below; "-" holds, "." rests, "!" after a step accents it. A figure of
// several bars follows the chords under it bar by bar.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/synth/Oscillator.h"

namespace beatpath {

enum class SongSection : unsigned char {
  Intro,   // hats, pad, a kick every half bar and held bass; the grooves come in halfway
  Verse,   // the verse groove, bass, pad and arpeggio
  Build,   // kicks on the beat and a snare roll that thickens to the drop
  Drop,    // the drop groove, bass, lead, pad and claps
  Break,   // no kick: the pad, held bass roots and the arpeggio, quietly
  Outro,   // the verse groove and bass fading out under the pad
};

struct SectionSpan {
  SongSection section;
  int bars;
};

// The seven notes of a mode, in semitones from its root.
using ScaleSteps = std::array<int, 7>;
inline constexpr ScaleSteps kMajor = {0, 2, 4, 5, 7, 9, 11};
inline constexpr ScaleSteps kMinor = {0, 2, 3, 5, 7, 8, 10};
inline constexpr ScaleSteps kDorian = {0, 2, 3, 5, 7, 9, 10};
inline constexpr ScaleSteps kPhrygian = {0, 1, 3, 5, 7, 8, 10};
inline constexpr ScaleSteps kMixolydian = {0, 2, 4, 5, 7, 9, 10};
inline constexpr ScaleSteps kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

// One bar (16 steps) of each drum, or several bars; empty for none.
struct DrumGroove {
  const char* kick = "";
  const char* snare = "";
  const char* hat = "";
  const char* openHat = "";
  const char* clap = "";
};

// The sound of the tone parts.
struct SongVoices {
  bp::synth::Waveform bassWave = bp::synth::Waveform::Saw;
  float bassCutoffHz = 350;
  bp::synth::Waveform leadWave = bp::synth::Waveform::Square;
  float leadCutoffHz = 2200;
  float padCutoffHz = 1200;
};

struct SongArrangement {
  const char* title;
  int rootMidi;                  // the key's root, in the bass octave
  ScaleSteps scale;
  std::vector<int> chords;       // scale degrees of the chord roots (0 = the key's root), in a loop
  int barsPerChord;
  bool sevenths;                 // the pad plays the chord's seventh over root, third and fifth
  std::vector<SectionSpan> opening;  // played once from the start
  std::vector<SectionSpan> cycle;    // played over and over after the opening, up to the outro
  int outroBars;
  const char* bass;              // figures (see above)
  const char* lead;
  const char* answer;            // the lead's second figure, every other time round
  const char* arpeggio;
  DrumGroove verse;
  DrumGroove drop;
  SongVoices voices;
};

}  // namespace beatpath
