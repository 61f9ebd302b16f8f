// How a built-in level's table sits on its song and how hard it presses the
// player: the objects a player must act on (the first hazard of each group,
// pads, orbs and portals), how near each lies to a quarter-beat, and the pace
// of those actions from the start to the finish.
#pragma once

#include <cstdint>
#include <vector>

#include "game/common/GameWords.h"
#include "game/levels/Level.h"
#include "game/levels/builtin/BeatClock.h"

namespace beatpath {

struct RhythmAction {
  int row;        // in the table
  int32_t index;  // catalogue index
  int32_t x;
  double seconds;  // when the avatar reaches it
  double offBeat;  // seconds to the nearest quarter-beat
};

struct RhythmFigures {
  int actions = 0;
  int onBeat = 0;                // actions within the tolerance of a quarter-beat
  double alignedShare = 0;       // onBeat / actions
  double actionsPerSecond = 0;   // actions over the time to the finish
  double tightestGap = 0;        // seconds between the two closest successive presses
  double longestGap = 0;         // seconds without an action, start to finish
  double seconds = 0;            // from the start to the finish
};

class LevelRhythm {
 public:
  LevelRhythm(const BuiltinLevelInfo& info, const Grid& table);

  const BeatClock& clock() const { return clock_; }
  const std::vector<RhythmAction>& actions() const { return actions_; }
  double finishDistance() const { return finish_; }
  // Seconds from the start to the (first) finish.
  double FinishSeconds() const { return clock_.SecondsAt(finish_); }
  RhythmFigures Figures(double tolerance = 0.020) const;

  // Whether a catalogue index is a pad, an orb, a portal, or something that
  // stops or kills the avatar.
  static bool IsTrigger(int32_t index);
  static bool IsObstacle(int32_t index);

 private:
  BeatClock clock_;
  double finish_ = 0;
  std::vector<RhythmAction> actions_;
};

}  // namespace beatpath
