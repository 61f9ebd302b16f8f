// Where a run is when: the distance travelled and the seconds taken to get
// there, for a run whose speed changes at given distances (its speed portals).
#pragma once

#include <vector>

namespace beatpath {

class PaceMap {
 public:
  explicit PaceMap(double startSpeed);

  // From `distance` on, the run travels at `speed`. Changes come in
  // ascending order of distance; one at the last change's distance replaces it.
  void ChangeSpeed(double distance, double speed);

  // Seconds from the start until the run reaches `distance`, and back.
  double SecondsAt(double distance) const;
  double DistanceAt(double seconds) const;
  double SpeedAt(double distance) const;

 private:
  struct Pace {
    double distance, seconds, speed;
  };
  const Pace& PaceAtDistance(double distance) const;
  std::vector<Pace> paces_;
};

}  // namespace beatpath
