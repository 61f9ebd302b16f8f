/*
 * Places the song's quarter-beats in time and measures how far a moment lies from the closest one.
 */
#include "game/levels/builtin/BeatClock.h"

#include <cmath>

namespace beatpath {

BeatClock::BeatClock(double bpm, double swing, double startSpeed) : bpm_(bpm), swing_(swing), pace_(startSpeed) {}

double BeatClock::QuarterBeatTime(long k) const {
  const double q = QuarterBeatSeconds();
  // Comparing with 0 also catches negative odd k, where k % 2 is -1.
  const bool off = k % 2 != 0;
  return (static_cast<double>(k) + (off ? swing_ : 0.0)) * q;
}

long BeatClock::NearestQuarterBeat(double seconds) const {
  const long k = static_cast<long>(std::floor(seconds / QuarterBeatSeconds()));
  long best = k;
  // The neighbours are tried because rounding down and swing can both miss the closest beat. At
  // 120 bpm and swing 0.5, 0.24 s gives k = 1 at 0.1875 s, but beat 2 at 0.25 s is nearer.
  for (long c = k - 1; c <= k + 1; ++c)
    if (std::fabs(QuarterBeatTime(c) - seconds) < std::fabs(QuarterBeatTime(best) - seconds)) best = c;
  return best;
}

double BeatClock::OffBeat(double seconds) const {
  return std::fabs(QuarterBeatTime(NearestQuarterBeat(seconds)) - seconds);
}

}  // namespace beatpath
