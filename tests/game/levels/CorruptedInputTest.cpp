// Replays the fuzzers' seed and regression inputs, and a fixed-seed set of
// damaged copies of the fixtures, through the level readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fuzz/levels/ReaderProperties.h"
#include "LevelSamples.h"

namespace beatpath {
namespace {

using namespace beatpath::testing;
using beatpath::fuzzing::JsonTextBehaves;
using beatpath::fuzzing::SaveBytesBehave;
namespace fs = std::filesystem;

// Feeds stored, cut, bit-flipped and randomly edited bytes to the property checks for save files
// and level JSON, which must hold whether or not the input can still be read. Inputs come from the
// corpus folders or from three fixture saves, and the random tests pass copies through one
// damaging function. A folder that doesn't exist is skipped silently, so the tests check for an
// empty list themselves. Files come in the directory's own order, which is not sorted.
std::vector<fs::path> FilesIn(const std::vector<std::string>& folders) {
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    const fs::path path = fs::path(BEATPATH_FUZZ_CORPUS_DIR) / folder;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

std::vector<std::vector<uint8_t>> FixtureSaves() {
  std::vector<std::vector<uint8_t>> saves;
  for (const char* name : {"test.dat", "nullname.dat", "unicode.dat"}) saves.push_back(ReadBytes(FixturePath(name)));
  return saves;
}

// Damages a copy with a few random edits: bit flips, random bytes, inserted
// and removed bytes, and Int32 fields overwritten with boundary values.
std::vector<uint8_t> Damage(std::vector<uint8_t> bytes, std::mt19937& random) {
  // The lowest Int32 is written as a subtraction because its magnitude doesn't fit in an int
  // literal.
  static constexpr int32_t kBoundaries[] = {0, 1, -1, 11, 255, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0x40000000};
  const int edits = 1 + static_cast<int>(random() % 6);
  // Removals can empty a short input, and the check stops the loop before a modulo by zero. Edits
  // may also cancel out or write the value already there, so a damaged copy can equal its source.
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = random() % bytes.size();
    switch (random() % 5) {
      case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
      case 1: bytes[at] = static_cast<uint8_t>(random()); break;
      case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
      case 3: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
      default: {
        const int32_t value = kBoundaries[random() % std::size(kBoundaries)];
        // Writes the value low byte first and stops at the end of the buffer: 0x40000000 becomes
        // 00 00 00 40, and two bytes from the end just the first two are written.
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
      }
    }
  }
  return bytes;
}

TEST(LevelReadersCorrupted, FuzzerSeedsAndRegressionsForSaveFiles) {
  const std::vector<fs::path> files = FilesIn({"corpus/save", "regressions/save"});
  // Without this the test would pass having read nothing.
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) EXPECT_TRUE(SaveBytesBehave(ReadBytes(file))) << file;
}

TEST(LevelReadersCorrupted, FuzzerSeedsAndRegressionsForLevelJson) {
  const std::vector<fs::path> files = FilesIn({"corpus/json", "regressions/json"});
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) EXPECT_TRUE(JsonTextBehaves(ReadText(file))) << file;
}

TEST(LevelReadersCorrupted, EveryTruncationAndBitFlipOfTheFixtures) {
  for (const std::vector<uint8_t>& save : FixtureSaves()) {
    // Stops short of the full size, so every cut is a strict prefix, starting with the empty one.
    for (size_t length = 0; length < save.size(); ++length) {
      const std::vector<uint8_t> cut(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(length));
      ASSERT_TRUE(SaveBytesBehave(cut)) << "cut to " << length;
      Level level;
      EXPECT_FALSE(DecodeSaveFile(cut, level, nullptr)) << "a cut message is never a level";
    }
    for (size_t at = 0; at < save.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<uint8_t> flipped = save;
        flipped[at] ^= static_cast<uint8_t>(1 << bit);
        // Unlike for the cuts, nothing is said here about whether a flipped save still decodes.
        ASSERT_TRUE(SaveBytesBehave(flipped)) << "byte " << at << " bit " << bit;
      }
    }
  }
}

TEST(LevelReadersCorrupted, RandomlyDamagedSaveFiles) {
  // One generator runs through all rounds, so a failing round can be repeated only by running
  // those before it as well.
  std::mt19937 random(20261222);
  const std::vector<std::vector<uint8_t>> saves = FixtureSaves();
  for (int round = 0; round < 20000; ++round) {
    const std::vector<uint8_t> damaged = Damage(saves[round % saves.size()], random);
    ASSERT_TRUE(SaveBytesBehave(damaged)) << "round " << round;
  }
}

TEST(LevelReadersCorrupted, RandomlyDamagedLevelJson) {
  std::mt19937 random(1500);
  std::vector<std::vector<uint8_t>> texts;
  // Which text a round gets depends on the folder's listing order, so a round number may mean
  // another input on another machine.
  for (const fs::path& file : FilesIn({"corpus/json"})) texts.push_back(ReadBytes(file));
  ASSERT_FALSE(texts.empty());
  for (int round = 0; round < 20000; ++round) {
    const std::vector<uint8_t> damaged = Damage(texts[round % texts.size()], random);
    // The explicit size keeps zero bytes inside the text and needs no terminator.
    ASSERT_TRUE(JsonTextBehaves(std::string_view(reinterpret_cast<const char*>(damaged.data()), damaged.size())))
        << "round " << round;
  }
}

}  // namespace
}  // namespace beatpath
