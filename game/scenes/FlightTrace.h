// The run step by step, for checking how a level plays and how the camera
// frames it: one line per fixed step with the step, the game time, the
// distance along the path, the avatar's shape index, the sign of its
// gravity, its height above the path, whether it is dead, where it is on
// screen (x and y from 0 to 1, from the bottom-left corner) and whether the
// line from the camera to it passes through level geometry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace beatpath {

struct FlightSample {
  int64_t step = 0;
  double time = 0;
  float distance = 0;
  int shape = 0;
  int gravitySign = -1;  // -1: normal, +1: upside down
  float height = 0;
  bool dead = false;
  float screenX = 0, screenY = 0;
  bool blocked = false;
  bool moving = false;  // the follower has started

  // Inside the middle `share` of the screen's height, on screen across.
  bool Framed(float share = 0.8f) const;
};

// The current step's sample; nothing when the scene has no avatar or camera.
std::optional<FlightSample> SampleFlight();

// Calls `sink` after every fixed step with that step's sample.
class FlightTraceSystem final : public bp::EngineSystem {
 public:
  using Sink = std::function<void(const FlightSample&)>;
  explicit FlightTraceSystem(Sink sink) : sink_(std::move(sink)) {}
  void OnFixedStep(float dt) override;

  static constexpr const char* kHeader = "step\ttime\tdistance\tshape\tgravity\theight\tdead\tscreen_x\tscreen_y\tblocked";
  static std::string Line(const FlightSample& sample);
  // A system that writes the header and one line per step to `file`.
  static std::unique_ptr<FlightTraceSystem> ToFile(std::FILE* file);

 private:
  Sink sink_;
};

}  // namespace beatpath
