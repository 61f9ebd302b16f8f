// Where the song's beats fall on the grid: the run starts at x = 0 at the
// level's song start time and moves at 10.4 units per second, and from each
// column with a speed portal on at the speed that portal sets (as the
// timeline moves). The beats, half-beats and quarter-beats of the song's
// tempo then lie at fixed x positions, which the editor draws as lines.
#pragma once

#include <cstdint>
#include <vector>

#include "game/levels/FlatGrid.h"
#include "game/levels/PaceMap.h"

namespace beatpath {

enum class BeatKind : uint8_t { Beat, Half, Quarter };

struct BeatLine {
  float x;
  BeatKind kind;
};

class BeatMap {
 public:
  // Rebuilds the speed changes from the grid's speed portals.
  void Rebuild(const FlatGrid& grid);

  // Run time (seconds since x = 0) at which the run reaches x, and back.
  double TimeAt(double x) const { return pace_.SecondsAt(x); }
  double XAt(double time) const { return pace_.DistanceAt(time); }

  // Lines with left <= x <= right for a song of `bpm` whose level starts
  // `songStartSeconds` into it; beats counted from the song's own start.
  std::vector<BeatLine> LinesBetween(float left, float right, float bpm, float songStartSeconds) const;

 private:
  PaceMap pace_{10.4};
};

}  // namespace beatpath
