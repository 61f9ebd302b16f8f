#include "game/levels/builtin/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace beatpath {

BeatClock::BeatClock(double bpm, double swing, double startSpeed) : bpm_(bpm), swing_(swing) {
  paces_.push_back({0.0, 0.0, startSpeed});
}

void BeatClock::ChangeSpeed(double distance, double speed) {
  const double seconds = SecondsAt(distance);
  if (paces_.back().distance >= distance) paces_.back() = {distance, seconds, speed};
  else paces_.push_back({distance, seconds, speed});
}

double BeatClock::SecondsAt(double distance) const {
  auto it = std::upper_bound(paces_.begin(), paces_.end(), distance,
                             [](double d, const Pace& p) { return d < p.distance; });
  const Pace& p = it == paces_.begin() ? paces_.front() : *(it - 1);
  return p.seconds + (distance - p.distance) / p.speed;
}

double BeatClock::DistanceAt(double seconds) const {
  auto it = std::upper_bound(paces_.begin(), paces_.end(), seconds,
                             [](double s, const Pace& p) { return s < p.seconds; });
  const Pace& p = it == paces_.begin() ? paces_.front() : *(it - 1);
  return p.distance + (seconds - p.seconds) * p.speed;
}

double BeatClock::SpeedAt(double distance) const {
  auto it = std::upper_bound(paces_.begin(), paces_.end(), distance,
                             [](double d, const Pace& p) { return d < p.distance; });
  return (it == paces_.begin() ? paces_.front() : *(it - 1)).speed;
}

double BeatClock::QuarterBeatTime(long k) const {
  const double q = QuarterBeatSeconds();
  const bool off = k % 2 != 0;
  return (static_cast<double>(k) + (off ? swing_ : 0.0)) * q;
}

long BeatClock::NearestQuarterBeat(double seconds) const {
  const long k = static_cast<long>(std::floor(seconds / QuarterBeatSeconds()));
  long best = k;
  for (long c = k - 1; c <= k + 1; ++c)
    if (std::fabs(QuarterBeatTime(c) - seconds) < std::fabs(QuarterBeatTime(best) - seconds)) best = c;
  return best;
}

double BeatClock::OffBeat(double seconds) const {
  return std::fabs(QuarterBeatTime(NearestQuarterBeat(seconds)) - seconds);
}

}  // namespace beatpath
