/*
 * Holds the game's clocks in one state, which BeginFrame advances by a frame and BeginFixedStep by
 * a fixed step. Between BeginFixedStep and EndFixedStep, deltaTime and time answer from the fixed
 * clock, so the same gameplay code works in both; the two calls must come in pairs.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace bp {
namespace {
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};
TimeState state;
}  // namespace

float Time::deltaTime() { return state.inFixedStep ? state.fixedDeltaTime : state.deltaTime; }
float Time::unscaledDeltaTime() { return state.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state.fixedDeltaTime; }
// The floor keeps the step above zero, so the fixed clock moves on with every step.
void Time::SetFixedDeltaTime(float seconds) { state.fixedDeltaTime = std::max(seconds, 0.0001f); }
float Time::timeScale() { return state.timeScale; }
// A negative scale becomes 0: game time can stop but not run backwards.
void Time::SetTimeScale(float scale) { state.timeScale = std::max(scale, 0.0f); }
double Time::time() { return state.inFixedStep ? state.fixedTime : state.time; }
double Time::unscaledTime() { return state.unscaledTime; }
double Time::fixedTime() { return state.fixedTime; }
int64_t Time::frameCount() { return state.frameCount; }
int64_t Time::fixedStepCount() { return state.fixedStepCount; }
bool Time::inFixedTimeStep() { return state.inFixedStep; }
float Time::maximumDeltaTime() { return state.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { state.maximumDeltaTime = std::max(seconds, 0.001f); }

// Settings such as the time scale go back to their defaults too, not just the clocks.
void Time::Reset() { state = TimeState{}; }

void Time::BeginFrame(float unscaledDt) {
  state.unscaledDeltaTime = unscaledDt;
  state.unscaledTime += unscaledDt;
  // Capped before scaling, and only for game time: at scale 2 with the default cap, a 1 s stall
  // adds about 0.67 s to time but 1 s to unscaledTime.
  float capped = std::min(unscaledDt, state.maximumDeltaTime);
  state.deltaTime = capped * state.timeScale;
  state.time += state.deltaTime;
  ++state.frameCount;
}

void Time::BeginFixedStep() {
  state.inFixedStep = true;
  state.fixedTime += state.fixedDeltaTime;
  ++state.fixedStepCount;
}

void Time::EndFixedStep() { state.inFixedStep = false; }

}  // namespace bp
