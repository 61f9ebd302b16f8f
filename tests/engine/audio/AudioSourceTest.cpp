/*
 * Checks the audio source component inside a headless engine, where the silent device moves sounds
 * by the time given to each frame. Tests make a source on a game object, play it, run frames and
 * read its time back. Sources play through the global mixer, so a few tests mix from that directly
 * to hear what is left sounding. Time scale, master volume and group volumes are shared by the
 * whole process and are put back to 1 after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace bp {
namespace {

// A headless engine with the audio system: its silent device advances sounds
// by each frame's unscaled time.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    audio = &engine.AddSystem(std::make_unique<AudioSystem>());
  }
  ~AudioSourceTest() override {
    // A test that fails half way still passes through here, so the next one starts with normal
    // time and volume.
    Time::SetTimeScale(1.0f);
    AudioListener::SetVolume(1.0f);
  }

  // The clip may be null, for a source with nothing to play. The pointer is good until the game
  // object is destroyed.
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, std::string name = "Music") {
    GameObject* go = engine.world().CreateGameObject(std::move(name));
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }

  Engine engine{EngineConfig{.headless = true}};
  AudioSystem* audio = nullptr;
  // 480000 frames at the default 48000 Hz, long enough that no test using it plays to its end.
  std::shared_ptr<AudioClip> tenSeconds = test::RampClip(480000);
};

TEST_F(AudioSourceTest, HeadlessDeviceIsSilent) { EXPECT_FALSE(audio->hasDevice()); }

TEST_F(AudioSourceTest, PlayingTimeGrowsByTheFramesDurations) {
  AudioSource* s = MakeSource(tenSeconds);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f) << "nothing is heard before the next frame";
  // Uneven frames show that the position follows each frame's own duration. They add up to about
  // 0.41667 s, or 20000 samples.
  const float frames[] = {0.1f, 0.25f, 1.0f / 60.0f, 0.05f};
  float expected = 0;
  for (float dt : frames) {
    engine.RunFrame(dt);
    expected += dt;
    EXPECT_NEAR(s->time(), expected, 1.0 / 48000) << "after a frame of " << dt;
  }
  EXPECT_NEAR(static_cast<double>(s->timeSamples()), expected * 48000.0, 1.0);
}

TEST_F(AudioSourceTest, KeepsPlayingAtTimeScaleZeroUntilPausedByCode) {
  AudioSource* s = MakeSource(tenSeconds);
  s->Play();
  // Scaled time stands still from here on, so any movement comes from unscaled time.
  Time::SetTimeScale(0.0f);
  engine.RunFor(0.5f, 0.05f);
  EXPECT_NEAR(s->time(), 0.5f, 1e-3);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  engine.RunFor(0.5f, 0.05f);
  EXPECT_NEAR(s->time(), 0.5f, 1e-3);
  s->UnPause();
  engine.RunFor(0.25f, 0.05f);
  EXPECT_NEAR(s->time(), 0.75f, 1e-3);
}

TEST_F(AudioSourceTest, NonLoopingClipEndsStoppedAtTheStartLoopingWraps) {
  AudioSource* once = MakeSource(test::RampClip(48000), "Once");
  AudioSource* looped = MakeSource(test::RampClip(48000), "Looped");
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  // Both clips last one second. The one-off has ended and rewound, and the looped one is half a
  // second into its second round.
  engine.RunFor(1.5f, 0.05f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_FLOAT_EQ(once->time(), 0.0f);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.5f, 1e-3);
}

TEST_F(AudioSourceTest, TimeSetBeforePlayIsWherePlayingStarts) {
  // The play-test sets the song's start time on a stopped source; the music
  // starts it later.
  AudioSource* s = MakeSource(tenSeconds);
  s->SetTime(1.5f);
  engine.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(s->time(), 1.5f) << "a stopped source does not move";
  s->Play();
  engine.RunFrame(0.1f);
  EXPECT_NEAR(s->time(), 1.6f, 1e-4);
  // Seeking also works on a playing source, and the new position reads back at once without a
  // frame.
  s->SetTimeSamples(48000 * 3);
  EXPECT_EQ(s->timeSamples(), 48000 * 3);
  EXPECT_NEAR(s->time(), 3.0f, 1e-6);
}

TEST_F(AudioSourceTest, TimeOutsideTheClipIsClampedAndLogged) {
  AudioSource* s = MakeSource(tenSeconds);
  test::LogCatcher log;
  s->SetTime(12.0f);
  EXPECT_FLOAT_EQ(s->time(), 10.0f);
  s->SetTime(-1.0f);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  s->SetTimeSamples(-3);
  EXPECT_EQ(s->timeSamples(), 0);
  // Each of the three clamped calls logs one line.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(log.Contains("\"Music\""));
}

TEST_F(AudioSourceTest, StopRewindsAndPlayWithoutAClipIsLogged) {
  AudioSource* s = MakeSource(tenSeconds);
  s->Play();
  engine.RunFrame(0.5f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);

  AudioSource* empty = MakeSource(nullptr, "Empty");
  test::LogCatcher log;
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_TRUE(log.Contains("\"Empty\""));
}

TEST_F(AudioSourceTest, ChangingTheClipStopsSettingTheSameDoesNot) {
  AudioSource* s = MakeSource(tenSeconds);
  s->Play();
  engine.RunFrame(0.2f);
  s->SetClip(tenSeconds);  // a screen may set its song every frame
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  // A different clip object stops and rewinds the source, although the old one was playing.
  s->SetClip(test::RampClip(1000));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenActiveAndDeactivationStops) {
  GameObject* go = engine.world().CreateGameObject("Jingle");
  // The object is inactive before the source is added, so the clip and the flag are both set by
  // the time activation looks at them.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(tenSeconds);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  // Activation starts the sound at once, without waiting for a frame.
  EXPECT_TRUE(s->isPlaying());
  engine.RunFrame(0.1f);
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, CopyHasTheClipAndSettingsButIsStopped) {
  AudioSource* s = MakeSource(tenSeconds);
  s->SetVolume(0.4f);
  s->SetPitch(1.5f);
  s->SetLoop(true);
  s->Play();
  GameObject* copy = engine.world().Instantiate(s->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  // The copy shares the same clip object; the samples are not duplicated.
  EXPECT_EQ(c->clip(), tenSeconds);
  EXPECT_FLOAT_EQ(c->volume(), 0.4f);
  EXPECT_FLOAT_EQ(c->pitch(), 1.5f);
  EXPECT_TRUE(c->loop());
  EXPECT_FALSE(c->isPlaying());
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilent) {
  AudioSource* s = MakeSource(test::ConstantClip(480000, 0.5f));
  s->Play();
  s->PlayOneShot(test::ConstantClip(480000, 0.5f));
  engine.world().DestroyImmediate(s->gameObject());
  // Filling the buffer with 1 shows that Mix writes silence and does not just leave the buffer
  // alone.
  std::vector<float> out(2 * 64, 1.0f);
  AudioMixer::Global().Mix(out.data(), 64);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(AudioSourceTest, ACopyPlaysInTheOriginalsGroup) {
  AudioSource* song = MakeSource(test::ConstantClip(480000, 0.5f));
  song->SetGroup(AudioGroup::Music);
  GameObject* copy = Instantiate(song->gameObject());
  AudioSource* again = copy->GetComponent<AudioSource>();
  EXPECT_EQ(again->group(), AudioGroup::Music);
  // Only the copy is left, so the mixed result is its sound alone.
  engine.world().DestroyImmediate(song->gameObject());
  AudioMixer::Global().SetGroupVolume(AudioGroup::Music, 0.5f);
  again->Play();
  std::vector<float> out(2 * 64);
  AudioMixer::Global().Mix(out.data(), 64);
  // The mixer outlives this test, so the group volume goes back to 1 before the result is checked.
  AudioMixer::Global().SetGroupVolume(AudioGroup::Music, 1.0f);
  // The clip's 0.5 at half group volume gives 0.25, read at the buffer's last frame.
  EXPECT_NEAR(out[2 * 63], 0.25f, 1e-5);
}

TEST_F(AudioSourceTest, SettersClampToTheirRanges) {
  AudioSource* s = MakeSource(tenSeconds);
  s->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  s->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(s->volume(), 0.0f);
  s->SetVolume(NAN);
  EXPECT_FLOAT_EQ(s->volume(), 0.0f) << "not a number keeps the old value";
  s->SetPitch(-2.0f);
  // Pitch is held between 0 and 4, so a negative one stops the clock and does not play backwards.
  EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
  s->SetPitch(10.0f);
  EXPECT_FLOAT_EQ(s->pitch(), 4.0f);
}

TEST_F(AudioSourceTest, PitchSpeedsTheClockOfTheSound) {
  AudioSource* s = MakeSource(tenSeconds);
  s->SetPitch(2.0f);
  s->Play();
  engine.RunFrame(0.5f);
  // Time counts seconds of the clip, so half a second at pitch 2 moves it by one second.
  EXPECT_NEAR(s->time(), 1.0f, 1e-4);
}

TEST_F(AudioSourceTest, LoudnessIsTheRmsAtThePlayingPosition) {
  // Half a second of silence, then a full-scale square wave.
  std::vector<float> samples(48000, 0.0f);
  // The sign flips every 50 samples, but each sample has size 1, so any window inside this half
  // has an RMS of 1.
  for (int i = 24000; i < 48000; ++i) samples[i] = (i / 50) % 2 ? 1.0f : -1.0f;
  AudioSource* s = MakeSource(AudioClip::Create("half", 1, 48000, std::move(samples)));
  EXPECT_FLOAT_EQ(s->CurrentLoudness(), 0.0f) << "a stopped source is not heard";
  s->Play();
  EXPECT_FLOAT_EQ(s->CurrentLoudness(), 0.0f);
  // 0.6 s is sample 28800, well inside the square wave that starts at 24000.
  engine.RunFrame(0.6f);
  EXPECT_FLOAT_EQ(s->CurrentLoudness(), 1.0f);
  // Near the end of a one-off clip only what is left counts.
  s->SetTimeSamples(48000 - 100);
  // Only 100 of the 1024 samples asked for remain. Padding the rest with zeros would give about
  // 0.31, so a result of 1 shows the average covers the remaining samples only.
  EXPECT_FLOAT_EQ(s->CurrentLoudness(1024), 1.0f);
}

TEST_F(AudioSourceTest, SourceOnAKeptObjectPlaysOnAcrossSceneLoads) {
  SceneManager::Register("AudioTestScene", [] {});
  AudioSource* s = MakeSource(tenSeconds, "EternalMusic");
  // Without this the scene load would destroy the object and leave the pointer dangling.
  engine.world().DontDestroyOnLoad(s->gameObject());
  s->Play();
  engine.RunFrame(0.2f);
  ASSERT_TRUE(engine.LoadSceneNow("AudioTestScene"));
  engine.RunFrame(0.2f);
  EXPECT_TRUE(s->isPlaying());
  // Two frames of 0.2 s add up to 0.4 s, so the load neither restarts the song nor skips part of
  // it.
  EXPECT_NEAR(s->time(), 0.4f, 1e-4);
}

TEST(AudioListener, MasterVolumeIsClampedAndIgnoresNotANumber) {
  test::LogCatcher log;
  AudioListener::SetVolume(0.3f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
  AudioListener::SetVolume(NAN);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
  // Counted before the calls below, so it covers the ignored value and not the clamped ones.
  EXPECT_EQ(log.lines.size(), 1u);
  AudioListener::SetVolume(2.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  // This test has no fixture to restore the shared volume, so it does that itself.
  AudioListener::SetVolume(1.0f);
}

}  // namespace
}  // namespace bp
