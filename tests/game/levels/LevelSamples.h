// Levels, files and hand-made MS-NRBF messages for the level tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/Level.h"

namespace beatpath::testing {

// BEATPATH_FIXTURES_DIR has to be defined as a string when the tests are built.
inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(BEATPATH_FIXTURES_DIR) / "savefiles" / name;
}

// A file that cannot be opened gives an empty vector and no error, so a test that needs to tell
// the two apart must check for the file itself.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The folder must exist already; a failed write is not reported.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The level a fixture's .txt lists: name, author (<null> when absent), the
// five numbers, then the four arrays as [a,b,...] or <null>.
inline Level ParseFixtureListing(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  Level level;
  // An empty line gives a text that is present but empty; only <null> gives an absent one.
  auto readText = [&](std::optional<std::string>& field) {
    std::getline(in, line);
    if (line == "<null>") field.reset();
    else field = line;
  };
  readText(level.name);
  readText(level.author);
  std::getline(in, line);
  std::istringstream numbers(line);
  numbers >> level.difficulty >> level.songId >> level.songStartTime >> level.floorId >> level.backgroundId;
  // The order of this list is the order of the lines in the listing, so the two must change
  // together.
  for (std::optional<IntArray>* array : {&level.startingColor, &level.levelData, &level.pathData, &level.cameraData}) {
    std::getline(in, line);
    if (line == "<null>") {
      array->reset();
      continue;
    }
    array->emplace();
    // Strips the brackets: [1,2] leaves 1,2 and [] leaves nothing, so the loop adds no items and
    // the array stays present but empty.
    std::string inner = line.substr(1, line.size() - 2);
    std::istringstream items(inner);
    std::string item;
    while (std::getline(items, item, ',')) (*array)->push_back(std::stoi(item));
  }
  return level;
}

// A level with every field set to something other than its default.
inline Level SampleLevel() {
  Level level;
  // Quotes, a backslash and, in the author, a non-ASCII letter make writers show their escaping.
  level.name = "Sample \"quoted\" \\ level";
  level.author = "Zo\xC3\xAB";
  level.difficulty = 3;
  level.songId = 5;
  level.songStartTime = 1500;
  level.floorId = 2;
  level.backgroundId = 1;
  level.startingColor = IntArray{27, 52, 90};
  level.levelData = IntArray{1, 10, 0, 0, 0, 31, 12, 9, -4, 355};
  level.pathData = IntArray{0, 0, 0, 0, -150, 250, 2000, 15};
  level.cameraData = IntArray{-13, 5400, 0, 0};
  return level;
}

// A level of `objects` rows, with a path and a camera flight in proportion.
inline Level LargeLevel(int objects) {
  Level level = SampleLevel();
  // Drops the sample's rows but keeps the array present, so zero objects give an empty list.
  level.levelData.emplace();
  for (int i = 0; i < objects; ++i) {
    // Row 100 is index 1, x 33, y 10, z -3, angle 140. With three rows to each x and z rising
    // among them, the rows are already sorted by column and layer.
    for (int32_t v : {i % 33, i / 3, (i % 40) - 10, (i % 9) - 4, (i * 5) % 360}) level.levelData->push_back(v);
  }
  level.pathData.emplace();
  // There are at least two path rows, however few the objects: 5 give 2 and 500 give 22. The
  // camera has no such minimum, so 5 objects leave it empty.
  for (int i = 0; i < objects / 25 + 2; ++i) {
    for (int32_t v : {i * 1000, (i % 7) * -250, i * 1733, (i * 15) % 360}) level.pathData->push_back(v);
  }
  level.cameraData.emplace();
  for (int i = 0; i < objects / 10; ++i) {
    for (int32_t v : {i * 3, -i * 7, i % 50, i * 5}) level.cameraData->push_back(v);
  }
  return level;
}

// Builds MS-NRBF messages byte by byte, for layouts our writer never makes.
class NrbfBuilder {
 public:
  NrbfBuilder& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  NrbfBuilder& Int32(int32_t value) {
    // Lowest byte first: 1500 becomes DC 05 00 00. The value is made unsigned before the shift, so
    // negative numbers give their two's complement bytes.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  NrbfBuilder& String(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    // The length goes out in groups of seven bits, lowest first, with the high bit set while more
    // follow: 300 becomes AC 02. The loop body runs at least once, so an empty text still gets its
    // zero length byte.
    do {
      uint8_t part = length & 0x7F;
      length >>= 7;
      if (length) part |= 0x80;
      bytes_.push_back(part);
    } while (length);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // The root id must equal the id given to LevelClass for the message to point at the level.
  NrbfBuilder& Header(int32_t rootId = 1) { return Byte(0).Int32(rootId).Int32(-1).Int32(1).Int32(0); }
  NrbfBuilder& Library(int32_t id = 2, std::string_view name = "other, Version=1.0.0.0") {
    return Byte(12).Int32(id).String(name);
  }
  // The class record of a level with its members in `order` (indices into
  // the declared order), up to its library id; the values follow.
  NrbfBuilder& LevelClass(int32_t id = 1, std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                          int32_t libraryId = 2) {
    static const char* kNames[] = {"name",    "author",       "difficulty",    "songId",
                                   "songStartTime", "floorId", "backgroundId", "startingColor",
                                   "levelData", "pathData", "cameraData"};
    Byte(5).Int32(id).String("Level").Int32(static_cast<int32_t>(order.size()));
    for (int m : order) String(kNames[m]);
    // One type byte per member, after all the names: the two texts, then the five numbers, then
    // the four arrays.
    for (int m : order) Byte(m < 2 ? 1 : (m < 7 ? 0 : 7));
    for (int m : order) {
      // Numbers and arrays need a further byte naming their element type, Int32; texts have none,
      // so they are skipped.
      if (m >= 2) Byte(8);
    }
    return Int32(libraryId);
  }
  NrbfBuilder& Text(int32_t id, std::string_view text) { return Byte(6).Int32(id).String(text); }
  NrbfBuilder& Ref(int32_t id) { return Byte(9).Int32(id); }
  NrbfBuilder& Null() { return Byte(10); }
  // Bare values without a record byte or id, as the number members of a class are laid out.
  NrbfBuilder& Numbers(std::initializer_list<int32_t> values) {
    for (int32_t v : values) Int32(v);
    return *this;
  }
  NrbfBuilder& IntArrayRecord(int32_t id, std::vector<int32_t> values) {
    // The count is taken from the values, so it cannot disagree with what follows.
    Byte(15).Int32(id).Int32(static_cast<int32_t>(values.size())).Byte(8);
    for (int32_t v : values) Int32(v);
    return *this;
  }
  NrbfBuilder& End() { return Byte(11); }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace beatpath::testing
