/*
 * Drives the mixer directly, without an engine: voices are created, given a clip and parameters,
 * played, and mixed into interleaved stereo buffers whose samples are compared with worked values.
 * Positions are counted in clip frames and move only when Mix runs, so each test controls time by
 * the number of frames it asks for. Volume changes between buffers ramp, while a voice's first
 * buffer starts at its set volume. The last test runs Mix on a second thread while voices are
 * changed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestUtil.h"

namespace bp {
namespace {

class AudioMixerTest : public ::testing::Test {
 protected:
  // The master volume is static and outlives each mixer, so a changed value would leak into later
  // tests.
  void TearDown() override { AudioListener::SetVolume(1.0f); }

  // Frame n of the result has its left sample at index 2 * n and its right one just after.
  std::vector<float> Mix(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.Mix(out.data(), frames);
    return out;
  }
  // The voice comes back stopped, so a test can seek or set a group before it calls Play.
  std::shared_ptr<AudioVoice> Voice(std::shared_ptr<const AudioClip> clip, float volume = 1,
                                    float pitch = 1, bool loop = false) {
    auto v = mixer.CreateVoice();
    mixer.SetClip(*v, std::move(clip));
    mixer.SetParameters(*v, volume, pitch, loop);
    return v;
  }

  // The expected positions and interpolated samples below depend on this output rate.
  AudioMixer mixer{48000};
};

TEST_F(AudioMixerTest, StereoClipAtTheOutputRatePlaysSampleForSample) {
  auto clip = AudioClip::Create("s", 2, 48000, {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f});
  auto v = Voice(clip, 0.5f);
  mixer.Play(*v);
  // Three of the clip's four frames are mixed, so it neither ends nor rewinds and the position
  // reads 3.
  auto out = Mix(3);
  const std::vector<float> expected = {0.05f, -0.05f, 0.1f, -0.1f, 0.15f, -0.15f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 3.0);
}

TEST_F(AudioMixerTest, MonoClipSoundsInBothChannels) {
  auto v = Voice(test::ConstantClip(100, 0.25f));
  mixer.Play(*v);
  auto out = Mix(10);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f);
}

TEST_F(AudioMixerTest, PositionAdvancesInClipFramesForAnyRateAndPitch) {
  struct Case {
    int clipRate;
    float pitch;
    double framesAfter4800;
  };
  // The position should be 4800 * clip rate / 48000 * pitch; 44100 Hz gives 4410 and pitch 2 gives
  // 9600. The clip has 48000 frames, so no case reaches its end.
  const Case cases[] = {{48000, 1, 4800}, {24000, 1, 2400}, {44100, 1, 4410}, {48000, 2, 9600}, {48000, 0.5f, 2400}};
  for (const Case& c : cases) {
    auto v = Voice(test::RampClip(48000, c.clipRate), 1, c.pitch);
    mixer.Play(*v);
    Mix(4800);
    EXPECT_NEAR(mixer.Status(*v).position, c.framesAfter4800, 1e-6) << c.clipRate << " Hz, pitch " << c.pitch;
    mixer.ReleaseVoice(v);
  }
}

TEST_F(AudioMixerTest, LowerRateClipIsInterpolatedBetweenItsSamples) {
  auto clip = AudioClip::Create("s", 1, 24000, {0.0f, 0.5f, 1.0f, 1.0f});
  auto v = Voice(clip);
  mixer.Play(*v);
  // Each output frame moves half a clip frame, so the four frames read positions 0, 0.5, 1 and
  // 1.5. Position 0.5 lies between 0 and 0.5 and gives 0.25.
  auto out = Mix(4);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);
  EXPECT_FLOAT_EQ(out[4], 0.5f);
  EXPECT_FLOAT_EQ(out[6], 0.75f);
}

TEST_F(AudioMixerTest, ClipEndStopsAndRewindsUnlessLooping) {
  auto once = Voice(test::ConstantClip(100, 0.5f));
  auto looped = Voice(test::ConstantClip(100, 0.25f), 1, 1, true);
  mixer.Play(*once);
  mixer.Play(*looped);
  // 150 frames run 50 past the end of both clips. Frame 99 is the last where both sound, 0.5 +
  // 0.25; from frame 100 only the looped one is left, and it ends at position 50.
  auto out = Mix(150);
  EXPECT_FLOAT_EQ(out[2 * 99], 0.75f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.25f) << "the one-off clip is silent after its end";
  EXPECT_FALSE(mixer.Status(*once).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*once).position, 0.0);
  EXPECT_TRUE(mixer.Status(*looped).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*looped).position, 50.0);
}

TEST_F(AudioMixerTest, ClipEndingOnTheBufferEndStopsInThatBuffer) {
  auto once = Voice(test::ConstantClip(100, 0.5f));
  auto looped = Voice(test::ConstantClip(100, 0.5f), 1, 1, true);
  mixer.Play(*once);
  mixer.Play(*looped);
  // Exactly the clip length is mixed. The one-off voice must stop now and not one buffer later,
  // and the looped one must report 0 and not 100.
  Mix(100);
  EXPECT_FALSE(mixer.Status(*once).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*once).position, 0.0);
  EXPECT_DOUBLE_EQ(mixer.Status(*looped).position, 0.0);
}

TEST_F(AudioMixerTest, PauseHoldsUnpauseGoesOnStopRewinds) {
  auto v = Voice(test::RampClip(1000));
  mixer.Play(*v);
  Mix(100);
  mixer.Pause(*v);
  auto paused = Mix(100);
  EXPECT_TRUE(mixer.Status(*v).paused);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 100.0);
  for (float s : paused) EXPECT_EQ(s, 0.0f);
  mixer.UnPause(*v);
  auto resumed = Mix(1);
  // Frame 100 of the ramp holds 100 / 1000 = 0.1, so neither a skipped nor a repeated frame would
  // pass.
  EXPECT_FLOAT_EQ(resumed[0], 100.0f / 1000.0f) << "goes on from where it was paused";
  mixer.Stop(*v);
  EXPECT_FALSE(mixer.Status(*v).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 0.0);
}

TEST_F(AudioMixerTest, PlayStartsFromTheSetPositionRestartsWhenSoundingResumesWhenPaused) {
  auto v = Voice(test::RampClip(1000));
  mixer.Seek(*v, 300);
  mixer.Play(*v);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 300.0) << "a stopped voice plays from the set position";
  Mix(50);
  mixer.Pause(*v);
  mixer.Play(*v);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 350.0) << "a paused voice goes on";
  EXPECT_FALSE(mixer.Status(*v).paused);
  // The voice is now playing and not paused, which is the case where Play rewinds.
  mixer.Play(*v);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 0.0) << "a sounding voice starts over";
}

TEST_F(AudioMixerTest, SeekClampsToTheClip) {
  auto v = Voice(test::RampClip(1000));
  mixer.Seek(*v, -5);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 0.0);
  mixer.Seek(*v, 5000);
  // The upper limit is the frame count itself, one past the last frame.
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 1000.0);
}

TEST_F(AudioMixerTest, SettingTheSameClipKeepsPlayingADifferentOneStops) {
  auto clip = test::RampClip(1000);
  auto v = Voice(clip);
  mixer.Play(*v);
  Mix(10);
  mixer.SetClip(*v, clip);
  EXPECT_TRUE(mixer.Status(*v).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 10.0);
  // This clip has the same samples but is another object; the mixer compares identity, not
  // content.
  mixer.SetClip(*v, test::RampClip(1000));
  EXPECT_FALSE(mixer.Status(*v).playing);
  EXPECT_DOUBLE_EQ(mixer.Status(*v).position, 0.0);
}

TEST_F(AudioMixerTest, OneShotsLayerOverTheVoiceAndFollowItsPauseAndStop) {
  // The voice's volume of 0.5 scales its clip and its one-shots alike, on top of each one-shot's
  // own volume.
  auto v = Voice(test::ConstantClip(1000, 0.2f), 0.5f);
  mixer.Play(*v);
  mixer.PlayOneShot(*v, test::ConstantClip(20, 0.4f), 0.5f);
  mixer.PlayOneShot(*v, test::ConstantClip(1000, 0.4f), 1.0f);
  auto out = Mix(30);
  // 0.5 * (0.2 + 0.2 + 0.4) = 0.4. By frame 25 the 20-frame shot is over, which leaves 0.5 * 0.6 =
  // 0.3.
  EXPECT_FLOAT_EQ(out[0], 0.5f * (0.2f + 0.4f * 0.5f + 0.4f));
  EXPECT_FLOAT_EQ(out[2 * 25], 0.5f * (0.2f + 0.4f));
  EXPECT_EQ(mixer.activeOneShotCount(), 1) << "a finished one-shot is dropped";

  mixer.Pause(*v);
  for (float s : Mix(10)) EXPECT_EQ(s, 0.0f);
  mixer.UnPause(*v);
  // Stop drops the long one-shot, which still had most of its frames to play.
  mixer.Stop(*v);
  EXPECT_EQ(mixer.activeOneShotCount(), 0);
}

TEST_F(AudioMixerTest, OneShotOnAStoppedVoiceStillSounds) {
  // The voice has no clip and is never played, so what is heard comes from the one-shot alone.
  auto v = Voice(nullptr, 1.0f);
  mixer.PlayOneShot(*v, test::ConstantClip(10, 0.3f), 1.0f);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.3f);
}

TEST_F(AudioMixerTest, MasterVolumeScalesAndTheSumIsClampedToFullScale) {
  auto a = Voice(test::ConstantClip(1000, 0.8f));
  auto b = Voice(test::ConstantClip(1000, 0.8f));
  mixer.Play(*a);
  mixer.Play(*b);
  // The two voices sum to 1.6, which is cut to 1.
  EXPECT_FLOAT_EQ(Mix(1)[0], 1.0f);
  AudioListener::SetVolume(0.25f);
  // The master volume applies before the clamp: 1.6 * 0.25 = 0.4, whereas clamping first would
  // give 0.25. The last frame is read so that a ramp across the buffer does not matter.
  EXPECT_NEAR(Mix(200)[2 * 199], 0.4f, 1e-4);
}

TEST_F(AudioMixerTest, GroupVolumesScaleOnlyTheirOwnGroupAndOneShotsAreEffects) {
  struct Case {
    float music, effects, master;
  };
  const Case cases[] = {{1, 1, 1}, {0.5f, 1, 1}, {1, 0.25f, 1}, {0, 0.5f, 1}, {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    // A new mixer per case lets the group volumes be set before the first Mix, so no ramp from an
    // earlier case blurs the single frame read.
    AudioMixer m{48000};
    auto song = m.CreateVoice();
    m.SetClip(*song, test::ConstantClip(1000, 0.2f));
    m.SetGroup(*song, AudioGroup::Music);
    auto blip = m.CreateVoice();
    m.SetClip(*blip, test::ConstantClip(1000, 0.1f));
    m.SetGroup(*blip, AudioGroup::Effects);
    // The shot is played on the music voice yet must follow the effects volume. With music 0 and
    // effects 0.5 the song is silent and the shot still gives 0.025.
    m.PlayOneShot(*song, test::ConstantClip(1000, 0.05f), 1.0f);
    m.SetGroupVolume(AudioGroup::Music, c.music);
    m.SetGroupVolume(AudioGroup::Effects, c.effects);
    AudioListener::SetVolume(c.master);
    std::vector<float> out(2);
    m.Play(*song);
    m.Mix(out.data(), 1);
    const float shot = 0.05f * c.effects * c.master;
    EXPECT_NEAR(out[0], 0.2f * c.music * c.master + shot, 1e-6) << c.music << " " << c.effects;
    // Stopping the song also drops its one-shot, so the next frame holds the blip alone.
    m.Stop(*song);
    m.Play(*blip);
    m.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.1f * c.effects * c.master, 1e-6) << c.music << " " << c.effects;
  }
}

TEST_F(AudioMixerTest, GroupVolumeIsClampedAndIgnoresNotANumber) {
  mixer.SetGroupVolume(AudioGroup::Music, 0.5f);
  // The value before this is 0.5, so a reset to either end of the range would show.
  mixer.SetGroupVolume(AudioGroup::Music, std::nanf(""));
  EXPECT_FLOAT_EQ(mixer.groupVolume(AudioGroup::Music), 0.5f);
  mixer.SetGroupVolume(AudioGroup::Music, 3.0f);
  EXPECT_FLOAT_EQ(mixer.groupVolume(AudioGroup::Music), 1.0f);
  mixer.SetGroupVolume(AudioGroup::Effects, -1.0f);
  EXPECT_FLOAT_EQ(mixer.groupVolume(AudioGroup::Effects), 0.0f);
}

TEST_F(AudioMixerTest, GroupVolumeChangeRampsLikeAVoiceVolume) {
  auto v = Voice(test::ConstantClip(10000, 1.0f));
  mixer.SetGroup(*v, AudioGroup::Music);
  mixer.Play(*v);
  // This buffer plays at full volume, so the change below comes between two buffers and has to
  // ramp.
  Mix(100);
  mixer.SetGroupVolume(AudioGroup::Music, 0.0f);
  auto out = Mix(100);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_NEAR(out[2 * 99], 0.0f, 1e-5);
}

TEST_F(AudioMixerTest, VolumeChangeRampsOverOneBufferInsteadOfJumping) {
  auto v = Voice(test::ConstantClip(10000, 1.0f));
  mixer.Play(*v);
  Mix(100);
  mixer.SetParameters(*v, 0.0f, 1, false);
  auto out = Mix(100);
  EXPECT_GT(out[0], 0.9f);
  // Halfway through the buffer the ramp from 1 to 0 has reached about 0.5; the tolerance allows
  // for a step of 0.01 per frame.
  EXPECT_NEAR(out[2 * 50], 0.5f, 0.02f);
  EXPECT_NEAR(out[2 * 99], 0.0f, 1e-5);
}

TEST_F(AudioMixerTest, SilentAdvanceMovesPositionsExactlyAsMixing) {
  auto heard = Voice(test::RampClip(3000, 44100), 1, 1.3f, true);
  auto silent = Voice(test::RampClip(3000, 44100), 1, 1.3f, true);
  auto once = Voice(test::RampClip(3000, 44100));
  mixer.Play(*heard);
  Mix(10000);
  const double heardPosition = mixer.Status(*heard).position;
  mixer.Stop(*heard);
  mixer.Play(*silent);
  mixer.Play(*once);
  // A null buffer moves the voices without writing samples, which is how sounds keep time with no
  // device.
  mixer.Mix(nullptr, 10000);
  EXPECT_NEAR(mixer.Status(*silent).position, heardPosition, 1e-6);
  // 10000 output frames are about 11943.75 clip frames, less three full loops of 3000, so about
  // 2943.75. The pitch is widened from float because a double 1.3 would differ by more than the
  // tolerance.
  EXPECT_NEAR(heardPosition, 10000 * static_cast<double>(1.3f) * 44100 / 48000 - 3 * 3000, 1e-6);
  EXPECT_FALSE(mixer.Status(*once).playing);
}

TEST_F(AudioMixerTest, ReleasedVoiceIsSilent) {
  auto v = Voice(test::ConstantClip(100, 0.5f));
  mixer.Play(*v);
  mixer.PlayOneShot(*v, test::ConstantClip(100, 0.5f), 1.0f);
  // The test still holds its pointer to the voice; release alone must silence it and its one-shot.
  mixer.ReleaseVoice(v);
  for (float s : Mix(10)) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(mixer.activeOneShotCount(), 0);
}

// The device thread mixes while the game thread drives voices; under the
// sanitiser builds this catches unguarded state.
TEST_F(AudioMixerTest, GameThreadAndDeviceThreadShareVoicesSafely) {
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      mixer.Mix(out.data(), 256);
      std::this_thread::sleep_for(std::chrono::microseconds(100));  // as a device between buffers
    }
  });
  auto clip = test::RampClip(2000);
  std::vector<std::shared_ptr<AudioVoice>> kept;
  for (int i = 0; i < 2000; ++i) {
    auto v = Voice(clip, 0.5f, 1, i % 2 == 0);
    mixer.Play(*v);
    mixer.PlayOneShot(*v, clip, 0.5f);
    mixer.Pause(*v);
    mixer.UnPause(*v);
    // The target stays inside the 2000-frame clip, so the seek is not clamped.
    mixer.Seek(*v, i % 1000);
    (void)mixer.Status(*v);
    kept.push_back(v);
    // Up to 16 voices stay alive, and the oldest is released while the other thread may be mixing
    // it.
    if (kept.size() > 16) {
      mixer.ReleaseVoice(kept.front());
      kept.erase(kept.begin());
    }
  }
  done = true;
  // The thread uses this test's locals and the fixture's mixer, so it must finish before they go;
  // destroying a joinable std::thread would also end the program.
  device.join();
  SUCCEED();
}

}  // namespace
}  // namespace bp
