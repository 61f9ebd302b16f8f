/*
 * Checks how the audio system picks its output: a real SDL device, a silent fallback when the
 * device cannot open, or silence in a headless engine. With a device, its callback moves playing
 * positions in real time; without one, engine frames do. The driver is chosen through an
 * environment variable, which must be set before the audio system is created.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

namespace bp {
namespace {

// SDL's dummy driver stands in for a sound card: it pulls buffers from the
// callback in real time without making a sound.
TEST(AudioDevice, SdlDevicePullsTheMixAndMovesPositions) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine(EngineConfig{.headless = false});
  auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
  if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  auto* source = engine.world().CreateGameObject("Music")->AddComponent<AudioSource>();
  // Ten seconds of sound outlast the five-second wait below, so the source cannot end and rewind
  // to 0 meanwhile.
  source->SetClip(test::RampClip(480000));
  source->Play();
  // The silent clock is off with a device: frames do not move the sound.
  audio.AdvanceSilent(5.0);
  // The callback may already have moved the source a little, so the check is for less than 1 s and
  // not for exactly 0.
  EXPECT_LT(source->time(), 1.0f);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (source->time() == 0.0f && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(source->time(), 0.0f) << "the device callback advanced the source";
  unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, FailingToOpenFallsBackToSilentWithALogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::LogCatcher log;
  {
    // The inner scope ends the engine before the variable is cleared and the log catcher goes.
    Engine engine(EngineConfig{.headless = false});
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(log.Contains("playing silently"));
    auto* source = engine.world().CreateGameObject("Music")->AddComponent<AudioSource>();
    source->SetClip(test::RampClip(48000));
    source->Play();
    engine.RunFrame(0.25f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4) << "the silent device keeps time";
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, AutomaticIsSilentWhenHeadless) {
  Engine engine(EngineConfig{.headless = true});
  auto& audio = engine.AddSystem(std::make_unique<AudioSystem>());
  EXPECT_FALSE(audio.hasDevice());
}

}  // namespace
}  // namespace bp
