/*
 * Runs the game loop and scene changes, turning uneven frame times into fixed steps. Each frame
 * adds its scaled time, plus time owed by an outside clock, to an accumulator that the steps draw
 * down; what remains becomes the interpolation fraction for drawing. Scene loads asked for during
 * a frame wait until its destroys are done, so objects are not removed while their callbacks run.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace bp {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config) {
  assert(!currentEngine && "one engine at a time");
  currentEngine = this;
  Time::Reset();
  Time::SetFixedDeltaTime(config.fixedDeltaTime);
  Input::Reset();
  App::SetHeadless(config.headless);
  App::ClearQuitRequest();
  SceneManager::ClearPending();
  FrameStats::Get().Reset();
}

Engine::~Engine() {
  for (auto& s : systems_) s->OnSceneUnloading();
  // Kept objects and templates go too, while the systems still exist.
  world_.DestroyAll();
  systems_.clear();
  SceneManager::ClearPending();
  // Cleared last, so Engine::Get() still works in callbacks made while the objects are destroyed.
  currentEngine = nullptr;
}

Engine& Engine::Get() {
  assert(currentEngine && "no engine is running");
  return *currentEngine;
}

bool Engine::Exists() { return currentEngine != nullptr; }

bool Engine::LoadSceneNow(const std::string& name) {
  int index = SceneManager::BuildIndexOf(name);
  if (index < 0) {
    Log::Write("Scene '" + name + "' does not exist");
    return false;
  }
  PerformSceneLoad(index);
  return true;
}

void Engine::PerformSceneLoad(int buildIndex) {
  const SceneBuilder* builder = SceneManager::BuilderFor(buildIndex);
  // Checked before anything is unloaded, so an index without a builder leaves the present scene
  // standing.
  if (!builder) return;
  for (auto& s : systems_) s->OnSceneUnloading();
  world_.DestroySceneObjects();
  SceneManager::SetActive(buildIndex);
  // The accumulator is kept, so the fraction of a step carries over into the new scene.
  owed_ = 0;
  world_.BeginSceneBuild();
  (*builder)();
  world_.EndSceneBuild();
  for (auto& s : systems_) s->OnSceneLoaded();
}

void Engine::RunFrame(float unscaledDt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  unscaledDt = std::max(unscaledDt, 0.0f);
  // The frame count has not advanced yet, so + 1 names the frame about to begin.
  if (script_) script_->Feed(Time::frameCount() + 1, Time::unscaledTime());
  Input::BeginFrame();
  Time::BeginFrame(unscaledDt);
  for (auto& s : systems_) s->OnFrameStart();

  const double fixed = Time::fixedDeltaTime();
  // What an outside clock says the game owes is paid only while time runs.
  const double paid = Time::timeScale() > 0 ? owed_ : 0.0;
  owed_ -= paid;
  // With 0.02 s steps, an empty accumulator and a 0.05 s frame, two steps run and 0.01 s stays,
  // giving an alpha of 0.5.
  accumulator_ += Time::deltaTime() + paid;
  int steps = 0;
  // The slack keeps a frame exactly one step long from running none.
  while (accumulator_ + 1e-7 >= fixed && steps < config_.maxFixedStepsPerFrame) {
    Time::BeginFixedStep();
    world_.RunStarts();
    world_.RunFixedUpdate();
    for (auto& s : systems_) s->OnFixedStep(static_cast<float>(fixed));
    Time::EndFixedStep();
    accumulator_ -= fixed;
    ++steps;
  }
  // Time owed beyond the bound is dropped so that a stall does not cascade,
  // except what an outside clock asked for: that is run in later frames.
  if (steps == config_.maxFixedStepsPerFrame && accumulator_ > fixed * 0.999) {
    const double excess = accumulator_ - fixed * 0.999;
    // With 1 s owed, a 0.02 s frame and 8 steps of 0.02 s, 0.86 s is left: about 0.84 s goes back
    // to the debt and just under one step stays.
    if (paid > 0) owed_ += std::min(excess, paid);
    accumulator_ = fixed * 0.999;
  }
  if (accumulator_ < 0) {
    // With -0.05 s owed and a 0.02 s frame no step runs and -0.03 s goes back to the debt. A tiny
    // negative left by the loop's slack is simply zeroed.
    if (paid < 0) owed_ += std::max(accumulator_, paid);
    accumulator_ = 0;
  }
  fixedStepsLastFrame_ = steps;

  // Needed again for behaviours created during the fixed steps, and for frames that run no step.
  world_.RunStarts();
  world_.RunUpdate();
  world_.routines().ResumeAll();
  world_.RunLateUpdate();
  const Clock::time_point simulated = Clock::now();
  float alpha = interpolationAlpha();
  for (auto& s : systems_) s->OnRender(alpha);
  const Clock::time_point rendered = Clock::now();

  world_.RunEndOfFrame();
  world_.FlushDestroys();
  int pending = SceneManager::TakePendingLoad();
  if (pending >= 0) PerformSceneLoad(pending);
  world_.Compact(false);
  for (auto& s : systems_) s->OnFrameEnd();
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  FrameStats::Get().RecordFrame(seconds(simulated - start), seconds(rendered - simulated),
                                seconds(Clock::now() - rendered));
}

void Engine::RunFor(float seconds, float frameDt) {
  if (frameDt <= 0) return;
  // Rounded because the float quotient can fall just below a whole number, and truncation would
  // lose a frame.
  long frames = std::lround(seconds / frameDt);
  for (long i = 0; i < frames && !App::quitRequested(); ++i) RunFrame(frameDt);
}

void Engine::RunFixedStepFrame() {
  float scale = Time::timeScale();
  // Dividing undoes the time scale: at 0.5, a 0.04 s frame yields one 0.02 s step. A scale of 0
  // cannot be divided by, so the plain step length is passed.
  RunFrame(scale > 0 ? Time::fixedDeltaTime() / scale : Time::fixedDeltaTime());
}

double Engine::gameTimeIncludingPartialStep() const { return Time::fixedTime() + accumulator_; }

float Engine::interpolationAlpha() const {
  double fixed = Time::fixedDeltaTime();
  return static_cast<float>(std::clamp(accumulator_ / fixed, 0.0, 1.0));
}

}  // namespace bp
