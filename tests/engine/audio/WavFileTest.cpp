/*
 * Writes clips through WavFile::Write and judges the outcome from outside. The first test reads
 * the file back as raw bytes and compares header fields and samples at fixed offsets, using two
 * small little-endian readers; the second checks that a failed write returns false and logs the
 * path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioTestUtil.h"
#include "engine/audio/WavFile.h"

namespace bp {
namespace {

uint32_t Read32(const std::vector<unsigned char>& b, size_t at) {
  // The top byte is widened to unsigned before its shift: as a plain int, 128 or more shifted by
  // 24 would reach the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t Read16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(AudioWavFile, WritesAPlayableHeaderAndClippedSixteenBitSamples) {
  auto clip = AudioClip::Create("tone", 2, 22050, {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f});
  const auto path = std::filesystem::temp_directory_path() / "beatpath-audio-test.wav";
  ASSERT_TRUE(WavFile::Write(*clip, path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  // Six samples of two bytes each make 12 bytes of data after a 44-byte header.
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(Read32(b, 4), 36u + 12u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read16(b, 22), 2) << "channels";
  EXPECT_EQ(Read32(b, 24), 22050u) << "rate";
  EXPECT_EQ(Read32(b, 28), 22050u * 4) << "bytes per second";
  EXPECT_EQ(Read16(b, 34), 16) << "bits";
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(Read32(b, 40), 12u);
  // Samples are clamped to -1..1, scaled by 32767 and rounded: 0.5 gives 16383.5 and so 16384,
  // while -3.0 stops at -32767.
  const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Read16(b, 44 + 2 * i), expected[i]) << i;
}

TEST(AudioWavFile, UnwritablePathIsLoggedAndReported) {
  test::LogCatcher log;
  auto clip = test::ConstantClip(10, 0.1f);
  EXPECT_FALSE(WavFile::Write(*clip, "/nonexistent-folder/song.wav"));
  EXPECT_TRUE(log.Contains("/nonexistent-folder/song.wav"));
}

}  // namespace
}  // namespace bp
