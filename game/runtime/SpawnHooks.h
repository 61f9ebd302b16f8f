// What the world generators tell an object they spawn, for the kinds that
// need it: a jump pad learns its placed angle, a speed portal its distance
// along the path. The behaviours implement these next to Behaviour.
#pragma once

namespace beatpath {

class ReceivesPlacedAngle {
 public:
  virtual ~ReceivesPlacedAngle() = default;
  virtual void SetPlacedAngle(float degrees) = 0;
};

class ReceivesPlacedDistance {
 public:
  virtual ~ReceivesPlacedDistance() = default;
  virtual void SetPlacedDistance(float distance) = 0;
};

}  // namespace beatpath
