// The main loop. Order of a frame:
//   1. input sampled (scripted events due this frame, then device events);
//   2. fixed steps owed by the scaled time (at most maxFixedStepsPerFrame),
//      each: Starts, every FixedUpdate, then the systems' physics step
//      (bodies move, contacts resolve, trigger stays, collision enters);
//   3. Starts, every Update, routines, every LateUpdate;
//   4. the systems draw (with the fraction of a fixed step owed, for
//      interpolation);
//   5. end of frame: OnEndOfFrame, destroys, then a requested scene load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"

namespace bp {

class InputScript;

// A platform service run by the loop (physics, audio, rendering, UI).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After input is sampled, before the fixed steps.
  virtual void OnFrameStart() {}
  // Inside each fixed step, after every FixedUpdate.
  virtual void OnFixedStep(float /*dt*/) {}
  // After LateUpdate; alpha is how far the clock is into the next fixed step (0..1).
  virtual void OnRender(float /*alpha*/) {}
  // After destroys and scene loads.
  virtual void OnFrameEnd() {}
  // Before a scene's objects are destroyed, and after the next one is built.
  virtual void OnSceneUnloading() {}
  virtual void OnSceneLoaded() {}
};

struct EngineConfig {
  bool headless = true;
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  World& world() { return world_; }
  const EngineConfig& config() const { return config_; }

  // Systems run in the order they were added; the engine owns them.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (T* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Builds a scene now (start-up and tests); false for an unknown name.
  bool LoadSceneNow(const std::string& name);
  // One frame of `unscaledDt` seconds.
  void RunFrame(float unscaledDt);
  // Frames of equal length until `seconds` of unscaled time have passed.
  void RunFor(float seconds, float frameDt = 1.0f / 60.0f);
  // One frame that runs exactly one fixed step.
  void RunFixedStepFrame();

  // Scripted input: its events are queued at the start of the frames they name.
  void SetInputScript(InputScript* script) { script_ = script; }
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }
  float interpolationAlpha() const;
  // Game time measured by a clock outside the loop (the song a level follows):
  // positive time is run as extra fixed steps over the coming frames (never
  // more than maxFixedStepsPerFrame a frame, and never dropped), negative
  // time holds steps back. Nothing is owed while the time scale is 0; a scene
  // load forgets what is owed.
  void OweGameTime(double seconds) { owed_ += seconds; }
  double owedGameTime() const { return owed_; }
  // Game time with the fraction of a fixed step the loop has not run yet.
  double gameTimeIncludingPartialStep() const;

 private:
  void PerformSceneLoad(int buildIndex);

  EngineConfig config_;
  World world_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  InputScript* script_ = nullptr;
  double accumulator_ = 0;
  double owed_ = 0;
  int fixedStepsLastFrame_ = 0;
};

}  // namespace bp
