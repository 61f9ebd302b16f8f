// Writes out a SongArrangement as a score at a level's tempo and swing: the
// sections laid out to the length asked for, each bar's drums, bass, lead,
// arpeggio and pad chord placed for the section it falls in.
//
//   SongArranger arranger(arrangement, info.bpm, info.swing);
//   synth::Song song = arranger.Arrange(bars);
#pragma once

#include <string>
#include <vector>

#include "engine/audio/synth/Pattern.h"
#include "engine/audio/synth/Song.h"
#include "game/content/songs/SongArrangement.h"

namespace beatpath {

class SongArranger {
 public:
  SongArranger(const SongArrangement& arrangement, float bpm, float swing);

  // The sections in order, `bars` in all: the opening, the cycle again and
  // again (the last time cut to fit), and the outro (shorter when the song
  // is).
  std::vector<SectionSpan> Plan(int bars) const;
  // The pad's chord at a bar: MIDI notes, lowest first (root, third, fifth
  // and, for songs with sevenths, the seventh).
  std::vector<int> ChordAt(int bar) const;
  // The score, `bars` long.
  bp::synth::Song Arrange(int bars) const;

  // A figure read into notes; `scaleStep` counts from the chord's root.
  struct FigureNote {
    int step;
    int scaleStep;
    int lengthSteps;
    float velocity;
  };
  struct Figure {
    std::vector<FigureNote> notes;
    int steps = 0;
    int bars() const { return steps <= 0 ? 1 : (steps + 15) / 16; }
  };
  // Tokens that are not steps, holds or rests are logged (with `song`) and
  // read as rests.
  static Figure ReadFigure(const char* text, const std::string& song);

 private:
  struct Parts;
  struct PadBar {
    int bar;
    int sectionEnd;
    float velocity;
  };
  int ChordDegree(int bar) const;
  // The MIDI note of a scale degree above the key's root (negative below).
  int Pitch(int degree) const;
  void PlaceFigure(bp::synth::Song& song, int track, const Figure& figure, int figureBar, int bar, int octaveSteps,
                   float velocity, int64_t sectionEnd) const;
  void PlaceDrums(bp::synth::Song& song, int track, const bp::synth::Pattern& pattern, int bar, float velocity) const;
  void PlaceBar(bp::synth::Song& song, const Parts& parts, SongSection section, int index, int sectionBars,
                int bar, int64_t sectionEnd, std::vector<PadBar>& pads) const;
  void PlacePads(bp::synth::Song& song, int track, const std::vector<PadBar>& pads) const;

  const SongArrangement& arrangement_;
  float bpm_;
  float swing_;
};

}  // namespace beatpath
