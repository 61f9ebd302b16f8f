/*
 * Converts between distance and time with a list of stretches of constant speed, each holding the
 * distance and second at which it begins. Lookups find the stretch and go on linearly from its
 * start. From speed 10, changing to 20 at distance 100, distance 140 is reached after 10 + 40 / 20
 * = 12 seconds.
 */
#include "game/levels/PaceMap.h"

#include <algorithm>

namespace beatpath {

PaceMap::PaceMap(double startSpeed) { paces_.push_back({0.0, 0.0, startSpeed}); }

void PaceMap::ChangeSpeed(double distance, double speed) {
  // Must be worked out before the list changes, while the old speed still applies.
  const double seconds = SecondsAt(distance);
  if (paces_.back().distance >= distance) paces_.back() = {distance, seconds, speed};
  else paces_.push_back({distance, seconds, speed});
}

const PaceMap::Pace& PaceMap::PaceAtDistance(double distance) const {
  auto it = std::upper_bound(paces_.begin(), paces_.end(), distance,
                             [](double d, const Pace& p) { return d < p.distance; });
  return it == paces_.begin() ? paces_.front() : *(it - 1);
}

double PaceMap::SecondsAt(double distance) const {
  const Pace& p = PaceAtDistance(distance);
  return p.seconds + (distance - p.distance) / p.speed;
}

double PaceMap::DistanceAt(double seconds) const {
  auto it = std::upper_bound(paces_.begin(), paces_.end(), seconds,
                             [](double s, const Pace& p) { return s < p.seconds; });
  const Pace& p = it == paces_.begin() ? paces_.front() : *(it - 1);
  return p.distance + (seconds - p.seconds) * p.speed;
}

double PaceMap::SpeedAt(double distance) const { return PaceAtDistance(distance).speed; }

}  // namespace beatpath
