// Game time. Gameplay reads deltaTime (scaled; the fixed step length inside
// FixedUpdate); wall-clock time never drives the game.
#pragma once

#include <cstdint>

namespace bp {

class Time {
 public:
  // Scaled frame time, or the fixed step length inside a fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  // 0 stops fixed steps and scaled time; unscaled time keeps counting.
  static void SetTimeScale(float scale);
  // Scaled seconds since the engine started (the fixed clock inside a fixed step).
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static int64_t frameCount();
  static int64_t fixedStepCount();
  static bool inFixedTimeStep();
  // A longer frame is cut to this much game time, so a stall does not cascade.
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame(float unscaledDt);
  static void BeginFixedStep();
  static void EndFixedStep();
};

}  // namespace bp
