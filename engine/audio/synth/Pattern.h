// A pattern: notes on a grid of steps, written as text so that a song reads
// like a tracker sheet. Tokens are separated by spaces ("|" is ignored, use it
// for bars):
//   C4  Eb3  F#2  60   a note (name and octave, C4 = MIDI 60, or a number);
//                      "C4!" is accented, "C4+E4+G4" is a chord
//   x X o              a hit (for drums): normal, accented, ghost
//   .                  a rest
//   -                  holds the note before it one step longer
// Runs of x X o . - may be written together: "x...x...x.x.x...".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bp::synth {

struct PatternNote {
  int step = 0;
  float midiNote = 60;
  float velocity = 0.8f;
  int lengthSteps = 1;
};

struct Pattern {
  std::vector<PatternNote> notes;  // by step
  int lengthSteps = 0;

  // nullopt for a token that is none of the above; `error` then names it and
  // its step.
  static std::optional<Pattern> Parse(std::string_view text, std::string* error = nullptr);
};

// "C4" -> 60, "Eb3" -> 51, "F#2" -> 42; nullopt when it is not a note name.
std::optional<int> NoteNumber(std::string_view name);

}  // namespace bp::synth
