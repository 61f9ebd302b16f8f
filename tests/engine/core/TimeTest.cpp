/*
 * Checks how frame time turns into fixed steps and into the scaled and unscaled clocks. A counting
 * component records its callbacks and the delta each one saw, while the tests feed RunFrame chosen
 * deltas. The time scale is set after the engine is built and before the first frame, so the whole
 * run uses it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace bp;

namespace {
struct StepCounter : Behaviour {
  BP_COMPONENT(StepCounter)
 public:
  int fixed = 0, frames = 0;
  // Minus one marks a callback that has not run, which a real delta of zero could not do.
  float fixedDt = -1, frameDt = -1;
  void FixedUpdate() override {
    ++fixed;
    fixedDt = Time::deltaTime();
  }
  void Update() override {
    ++frames;
    frameDt = Time::deltaTime();
  }
};
}  // namespace

TEST(CoreTime, FixedStepsFollowTheScaledClock) {
  struct Case { float frameDt; int frames; float scale; int expectedSteps; };
  const Case cases[] = {
      {0.02f, 50, 1.0f, 50},         // one step a frame
      {1.0f / 60.0f, 60, 1.0f, 50},  // 60 fps: 50 steps a second
      {0.01f, 100, 1.0f, 50},        // two frames a step
      {0.02f, 50, 0.5f, 25},         // half speed
      {0.02f, 50, 0.0f, 0},          // paused
  };
  for (const Case& c : cases) {
    Engine engine;
    auto* counter = engine.world().CreateGameObject("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) engine.RunFrame(c.frameDt);
    // One step of slack covers float sums: sixty additions of 1/60 can end just short of a full
    // second and leave the last step unrun.
    EXPECT_NEAR(counter->fixed, c.expectedSteps, 1) << c.frameDt << " x" << c.scale;
    EXPECT_EQ(counter->frames, c.frames);
    // When paused no FixedUpdate runs, so fixedDt would still hold -1.
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(counter->fixedDt, 0.02f);
    }
  }
}

TEST(CoreTime, PausedUpdateSeesZeroButUnscaledTimeRuns) {
  Engine engine;
  auto* counter = engine.world().CreateGameObject("c")->AddComponent<StepCounter>();
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.05f);
  EXPECT_EQ(counter->fixed, 0);
  EXPECT_EQ(counter->frames, 10);
  EXPECT_FLOAT_EQ(counter->frameDt, 0.0f);
  EXPECT_DOUBLE_EQ(Time::time(), 0.0);
  EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-6);
}

TEST(CoreTime, AStallRunsABoundedNumberOfSteps) {
  Engine engine(EngineConfig{.maxFixedStepsPerFrame = 8});
  auto* counter = engine.world().CreateGameObject("c")->AddComponent<StepCounter>();
  engine.RunFrame(5.0f);  // a five-second stall
  // At 0.02 a step, five seconds would ask for 250 steps without the cap.
  EXPECT_LE(counter->fixed, 8);
  engine.RunFrame(0.02f);
  // The next frame does not pay for the stall.
  EXPECT_LE(counter->fixed, 10);
}
