// The song's clock along a built-in level: when the avatar reaches a distance
// (the path speed changes at each speed portal it passes) and where the
// song's quarter-beats fall, the off ones late by the song's swing.
#pragma once

#include "game/levels/PaceMap.h"

namespace beatpath {

class BeatClock {
 public:
  BeatClock(double bpm, double swing, double startSpeed);

  // From `distance` on, the avatar travels at `speed`. Changes come in
  // ascending order of distance.
  void ChangeSpeed(double distance, double speed) { pace_.ChangeSpeed(distance, speed); }

  // Seconds from the start until the avatar reaches `distance`, and back.
  double SecondsAt(double distance) const { return pace_.SecondsAt(distance); }
  double DistanceAt(double seconds) const { return pace_.DistanceAt(seconds); }
  double SpeedAt(double distance) const { return pace_.SpeedAt(distance); }

  double QuarterBeatSeconds() const { return 15.0 / bpm_; }
  // The time of quarter-beat k (k = 0 at the start), swing included.
  double QuarterBeatTime(long k) const;
  // The quarter-beat nearest to `seconds`.
  long NearestQuarterBeat(double seconds) const;
  // Seconds from `seconds` to the nearest quarter-beat (never negative).
  double OffBeat(double seconds) const;

 private:
  double bpm_;
  double swing_;
  PaceMap pace_;
};

}  // namespace beatpath
