/*
 * Checks that clips validate their shape, report their length, copy samples out and build deferred
 * samples on demand, and that the loudness measures give known results. Samples are interleaved
 * floats, while lengths and read offsets count frames, one sample per channel. Failures show as a
 * null clip, a false return or silence, with a log line, so those tests pair the result with a log
 * catcher.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLoudness.h"
#include "engine/audio/AudioTestUtil.h"

namespace bp {
namespace {

TEST(AudioClip, RejectsShapesItCannotPlay) {
  struct Case {
    int channels;
    int frequency;
    size_t samples;
  };
  // In turn: no channels, too many channels, a zero rate, a negative rate, and five samples that
  // do not divide into stereo frames.
  const Case cases[] = {{0, 48000, 4}, {3, 48000, 6}, {1, 0, 4}, {1, -44100, 4}, {2, 48000, 5}};
  for (const Case& c : cases) {
    test::LogCatcher log;
    auto clip = AudioClip::Create("bad", c.channels, c.frequency, std::vector<float>(c.samples));
    EXPECT_EQ(clip, nullptr) << c.channels << " ch, " << c.frequency << " Hz, " << c.samples;
    EXPECT_TRUE(log.Contains("\"bad\"")) << "the log line names the clip";
  }
}

TEST(AudioClip, ReportsFramesAndLengthAtItsOwnRate) {
  // 88200 floats in two channels are 44100 frames, which last 2 s at 22050 Hz.
  auto clip = AudioClip::Create("song", 2, 22050, std::vector<float>(2 * 44100));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "song");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 44100);
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

TEST(AudioClip, GetDataCopiesInterleavedFromAFrameAndWrapsPastTheEnd) {
  // Frames (0,10) (1,11) (2,12) (3,13).
  auto clip = AudioClip::Create("s", 2, 48000, {0, 10, 1, 11, 2, 12, 3, 13});
  std::vector<float> out(6, -1);
  // The offset is in frames, so 1 skips two floats of this stereo clip.
  ASSERT_TRUE(clip->GetData(out, 1));
  EXPECT_EQ(out, (std::vector<float>{1, 11, 2, 12, 3, 13}));
  ASSERT_TRUE(clip->GetData(out, 3));
  EXPECT_EQ(out, (std::vector<float>{3, 13, 0, 10, 1, 11}));
  // Twenty floats are ten frames, so the four-frame clip is read two and a half times. Float 16
  // begins frame 8, which wraps to frame 0, and float 19 ends frame 9, which wraps to frame 1.
  std::vector<float> longer(20);
  ASSERT_TRUE(clip->GetData(longer, 0));
  EXPECT_EQ(longer[16], 0);
  EXPECT_EQ(longer[19], 11);
}

TEST(AudioClip, GetDataAtTheEndReadsOnFromTheStart) {
  // A source that has just reached the end of its clip reads from the start.
  auto clip = AudioClip::Create("s", 1, 48000, {1, 2, 3});
  std::vector<float> out(2);
  ASSERT_TRUE(clip->GetData(out, 3));
  EXPECT_EQ(out, (std::vector<float>{1, 2}));
  // Offset 8 wraps to 8 mod 3 = 2, the last frame, and the next read starts over.
  ASSERT_TRUE(clip->GetData(out, 8));
  EXPECT_EQ(out, (std::vector<float>{3, 1}));
}

TEST(AudioClip, GetDataBeforeTheStartOrFromNothingLeavesTheBufferAlone) {
  auto clip = AudioClip::Create("s", 1, 48000, {1, 2, 3});
  auto empty = AudioClip::Create("e", 1, 48000, {});
  // The 7s show whether a refused read wrote anything.
  std::vector<float> out(2, 7);
  test::LogCatcher log;
  EXPECT_FALSE(clip->GetData(out, -1));
  EXPECT_FALSE(empty->GetData(out, 0));
  EXPECT_EQ(out, (std::vector<float>{7, 7}));
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(AudioClip, ADeferredClipIsTimedAtOnceAndMadeOnceOnItsFirstRead) {
  int made = 0;
  // The shape is declared up front, so length and frame count need no samples. The maker runs on
  // the first read and must deliver that same shape.
  auto clip = AudioClip::CreateDeferred("later", 2, 8000, 3, [&made] {
    ++made;
    return AudioClip::Create("later", 2, 8000, {0, 10, 1, 11, 2, 12});
  });
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
  EXPECT_FALSE(clip->samplesReady());
  EXPECT_EQ(made, 0) << "knowing the length makes nothing";
  std::vector<float> out(4);
  ASSERT_TRUE(clip->GetData(out, 1));
  EXPECT_EQ(out, (std::vector<float>{1, 11, 2, 12}));
  EXPECT_TRUE(clip->samplesReady());
  EXPECT_EQ(clip->data().size(), 6u);
  // The samples exist by now, so preparing must not run the maker again.
  clip->Prepare();
  EXPECT_EQ(made, 1);
}

TEST(AudioClip, ADeferredClipWhoseSamplesComeOutOfShapeReadsAsSilence) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<const AudioClip>()> make;
  };
  // Each maker breaks the declared shape of two channels, 8000 Hz and three frames in one way.
  const Case cases[] = {
      {"nothing made", [] { return std::shared_ptr<const AudioClip>(); }},
      {"too short", [] { return AudioClip::Create("s", 2, 8000, {1, 1}); }},
      {"another rate", [] { return AudioClip::Create("s", 2, 22050, {1, 1, 1, 1, 1, 1}); }},
      {"mono", [] { return AudioClip::Create("s", 1, 8000, {1, 1, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::CreateDeferred("shaped", 2, 8000, 3, c.make);
    // The catcher starts after the clip is created, so the line it finds comes from the read.
    test::LogCatcher log;
    std::vector<float> out(6, 7);
    // The read still succeeds and overwrites the 7s with zeros, so a caller gets silence and not
    // stale data.
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, std::vector<float>(6, 0.0f));
    EXPECT_TRUE(log.Contains("\"shaped\""));
  }
}

TEST(AudioLoudness, SquareWaveIsFullAndSilenceIsZero) {
  const std::vector<float> square = {1, 1, -1, -1, 1, -1};
  const std::vector<float> silence(64, 0.0f);
  const std::vector<float> half = {0.5f, -0.5f};
  EXPECT_FLOAT_EQ(AudioLoudness::MeanAbsolute(square), 1.0f);
  EXPECT_FLOAT_EQ(AudioLoudness::Rms(square), 1.0f);
  EXPECT_FLOAT_EQ(AudioLoudness::MeanAbsolute(silence), 0.0f);
  EXPECT_FLOAT_EQ(AudioLoudness::Rms(silence), 0.0f);
  EXPECT_FLOAT_EQ(AudioLoudness::Rms(half), 0.5f);
  // An empty span must give 0 and not divide by a count of zero.
  EXPECT_FLOAT_EQ(AudioLoudness::Rms({}), 0.0f);
  // A sine's RMS is its peak over root two; its mean absolute value 2/pi of it.
  std::vector<float> sine(4800);
  // 4800 samples at 480 per period make ten whole periods, so the averages are not skewed by a
  // partial wave.
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(2 * 3.14159265f * i / 480.0f);
  EXPECT_NEAR(AudioLoudness::Rms(sine), 0.7071f, 1e-3);
  EXPECT_NEAR(AudioLoudness::MeanAbsolute(sine), 0.6366f, 1e-3);
}

}  // namespace
}  // namespace bp
