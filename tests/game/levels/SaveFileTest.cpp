/*
 * Tests the binary save format, first as bytes in memory and then as files on disk. Fixtures with
 * a text listing pin both directions: reading must give the listed record, and writing that record
 * must give the same bytes. Streams put together record by record then cover layouts that the
 * encoder does not produce and inputs that must be refused with a fitting reason. The disk tests
 * use throwaway folders and check status, message and what is left in the folder. Where a memory
 * peak, a size limit or a kill is involved, the work runs in a forked child so that the test
 * process is not affected.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "LevelSamples.h"

namespace beatpath {
namespace {

using namespace beatpath::testing;
namespace fs = std::filesystem;

// The library name the other program's serialiser wrote into the fixtures.
constexpr std::string_view kFixtureLibrary = "gen, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// An empty folder that lives as long as the object. The process id separates test programs and the
// counter separates folders made within one, so two objects never share a path.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("bp-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights come back first, since a folder without them cannot be emptied. The error_code
    // forms keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Uses EXPECT because ASSERT works only in functions returning void; a failure is recorded and the
// test goes on with whatever level holds.
Level Decode(const std::vector<uint8_t>& bytes) {
  Level level;
  std::string error;
  EXPECT_TRUE(DecodeSaveFile(bytes, level, &error)) << error;
  return level;
}

// Starts from a filled record, so a decoder that clears or half fills its output before it fails
// is caught as well.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  Level level = SampleLevel();
  std::string error;
  EXPECT_FALSE(DecodeSaveFile(bytes, level, &error));
  EXPECT_EQ(level, SampleLevel()) << "a refused file must leave the record untouched";
  return error;
}

const char* const kFixtures[] = {"test", "nullname", "unicode"};

TEST(SaveFileFixtures, EveryFixtureLoadsWithItsListedContents) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const Level expected = ParseFixtureListing(ReadText(FixturePath(std::string(name) + ".txt")));
    Level level;
    std::string error;
    ASSERT_EQ(ReadSaveFile(FixturePath(std::string(name) + ".dat"), level, &error), SaveFileStatus::Ok) << error;
    EXPECT_EQ(level, expected);
  }
}

TEST(SaveFileFixtures, OurWriterGivesTheOtherSerialisersBytes) {
  // Same record, same library name: byte for byte what that serialiser wrote,
  // so it reads our files as it reads its own.
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const Level level = ParseFixtureListing(ReadText(FixturePath(std::string(name) + ".txt")));
    // The library name is part of the encoded bytes, so the fixtures' own name has to be passed
    // for the files to match.
    EXPECT_EQ(EncodeSaveFile(level, kFixtureLibrary), ReadBytes(FixturePath(std::string(name) + ".dat")));
  }
}

TEST(SaveFileFixtures, JsonRoundTripGivesTheSameRecord) {
  TempFolder folder;
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    Level loaded;
    ASSERT_EQ(ReadSaveFile(FixturePath(std::string(name) + ".dat"), loaded, nullptr), SaveFileStatus::Ok);
    Level fromJson;
    // The record goes from the fixture through JSON text and back, then through our writer and
    // reader, so a loss in either format shows in the final comparison.
    ASSERT_TRUE(JSONToLevel(LevelToJSON(loaded), fromJson, nullptr));
    const fs::path written = folder.path() / (std::string(name) + ".dat");
    ASSERT_EQ(WriteSaveFile(written, fromJson, nullptr), SaveFileStatus::Ok);
    Level reloaded;
    ASSERT_EQ(ReadSaveFile(written, reloaded, nullptr), SaveFileStatus::Ok);
    EXPECT_EQ(reloaded, loaded);
  }
}

TEST(SaveFileFormat, RoundTripsLevelsOfEveryShape) {
  // Absent is not the same as empty: these members have no value at all and must come back that
  // way, not as "" or an array of length zero.
  Level absent = SampleLevel();
  absent.name.reset();
  absent.author.reset();
  absent.startingColor.reset();
  absent.levelData.reset();
  absent.pathData.reset();
  absent.cameraData.reset();
  Level longText = SampleLevel();
  // The prefix holds 7 bits a byte, so one byte reaches 127. 300 is 2 * 128 + 44 and needs a
  // second.
  longText.name = std::string(300, 'x');  // a two-byte length prefix
  for (const Level& level : {Level(), SampleLevel(), absent, longText, LargeLevel(5000)}) {
    EXPECT_EQ(Decode(EncodeSaveFile(level)), level);
  }
}

TEST(SaveFileFormat, IgnoresBytesAfterTheMessageEnd) {
  std::vector<uint8_t> bytes = EncodeSaveFile(SampleLevel());
  bytes.insert(bytes.end(), {0xFF, 0x00, 0x05, 0x13, 0x37});
  EXPECT_EQ(Decode(bytes), SampleLevel());
}

// Layouts the format allows that our writer does not produce.
TEST(SaveFileFormat, ReadsOtherLayoutsOfTheSameRecord) {
  // Both texts are equal and three arrays are empty, so the layouts below can let several members
  // share one object.
  Level expected = SampleLevel();
  expected.name = "Same";
  expected.author = "Same";
  expected.startingColor = IntArray{1, 2, 3};
  expected.levelData = IntArray{};
  expected.pathData = IntArray{};
  expected.cameraData = IntArray{};
  // The five numbers in their usual member order, which sit between the two texts and the four
  // arrays. Returning the builder lets a chain continue after them.
  const auto numbers = [&](NrbfBuilder& b) -> NrbfBuilder& {
    return b.Numbers({expected.difficulty, expected.songId, expected.songStartTime, expected.floorId,
                      expected.backgroundId});
  };

  // One string object shared by two members; one empty array shared by three;
  // objects before the root; a root id other than 1; a second library.
  {
    NrbfBuilder b;
    // Array 20 stands before the level and is referred to backwards, while array 21 follows it and
    // is referred to ahead. A reader therefore cannot settle references until it has seen all
    // records.
    b.Header(7).Library(3, "first").IntArrayRecord(20, {}).Library(2).LevelClass(7).Text(5, "Same").Ref(5);
    numbers(b).Ref(21).Ref(20).Ref(20).Ref(20).IntArrayRecord(21, {1, 2, 3}).End();
    EXPECT_EQ(Decode(b.bytes()), expected);
  }
  // Members listed in another order; the values follow that order.
  {
    NrbfBuilder b;
    // With the member list reversed, the three empty arrays come first, then the colour, the
    // numbers backwards, the author and last the name.
    b.Header().Library().LevelClass(1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    b.Ref(3).Ref(3).Ref(3).Ref(4);
    b.Numbers({expected.backgroundId, expected.floorId, expected.songStartTime, expected.songId, expected.difficulty});
    b.Text(5, "Same").Ref(5).IntArrayRecord(3, {}).IntArrayRecord(4, {1, 2, 3}).End();
    EXPECT_EQ(Decode(b.bytes()), expected);
  }
  // Arrays written inline as member values.
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Text(3, "Same").Text(4, "Same");
    // Array 6 is defined in place at its first use; the two members after it refer back to it.
    numbers(b).IntArrayRecord(5, {1, 2, 3}).IntArrayRecord(6, {}).Ref(6).Ref(6).End();
    EXPECT_EQ(Decode(b.bytes()), expected);
  }
  // The root reusing the member list of an earlier level object (ClassWithId).
  {
    NrbfBuilder b;
    // Object 8 is a complete level of nulls and zeros that only lends its member list. The root is
    // 9, so none of these values may show up in the result.
    b.Header(9).Library().LevelClass(8).Null().Null().Numbers({0, 0, 0, 0, 0}).Null().Null().Null().Null();
    // Type 1 is followed by the new object's id, 9, and the id whose names and types it takes
    // over, 8. The values follow directly.
    b.Byte(1).Int32(9).Int32(8).Text(3, "Same").Text(4, "Same");
    numbers(b).Ref(5).Ref(6).Ref(6).Ref(6).IntArrayRecord(5, {1, 2, 3}).IntArrayRecord(6, {}).End();
    EXPECT_EQ(Decode(b.bytes()), expected);
  }
}

TEST(SaveFileFormat, ReadsRunsOfNulls) {
  Level expected = SampleLevel();
  expected.name.reset();
  expected.author.reset();
  expected.startingColor.reset();
  expected.levelData.reset();
  expected.pathData.reset();
  expected.cameraData.reset();
  const auto numbers = [&](NrbfBuilder& b) -> NrbfBuilder& {
    return b.Numbers({expected.difficulty, expected.songId, expected.songStartTime, expected.floorId,
                      expected.backgroundId});
  };
  NrbfBuilder short256;
  // Record 13 has a one-byte count. The run of 2 covers name and author, and the run of 4 after
  // the numbers covers the arrays.
  short256.Header().Library().LevelClass().Byte(13).Byte(2);
  numbers(short256).Byte(13).Byte(4).End();
  EXPECT_EQ(Decode(short256.bytes()), expected);

  NrbfBuilder long32;
  // The same two runs as record 14, whose count takes four bytes.
  long32.Header().Library().LevelClass().Byte(14).Int32(2);
  numbers(long32).Byte(14).Int32(4).End();
  EXPECT_EQ(Decode(long32.bytes()), expected);
}

// Takes the bytes by value, so the caller's good message stays intact for the next case. The index
// must lie inside the message.
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(SaveFileFormat, RefusesEverythingElseWithAReason) {
  const std::vector<uint8_t> good = EncodeSaveFile(SampleLevel());
  // Correct values for the five number members, so that a case fails for its one intended flaw and
  // not for its numbers.
  const auto valid = [](NrbfBuilder& b) -> NrbfBuilder& {
    return b.Numbers({0, 0, 0, 0, 0});
  };
  // The reason is only a part of the expected message, so the wording around it may change.
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "the file is empty"});
  cases.push_back({"no header", {11}, "does not start with a serialisation header"});
  // Only the last byte is missing, which is the end record; the level before it is complete.
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), "ends before its message end"});
  cases.push_back({"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + 100), "ends"});
  // The header is a type byte, two four-byte ids and then the major version, so 1 + 4 + 4 puts its
  // low byte at offset 9.
  cases.push_back({"version 2.0", WithByte(good, 9, 2), "format version is 2.0"});
  {
    NrbfBuilder b;
    b.Header().Header().End();
    cases.push_back({"second header", b.bytes(), "second serialisation header"});
  }
  {
    NrbfBuilder b;
    // Nothing follows the member count, so the class name has to be refused before any member
    // names are read; otherwise the message would be about the file's end.
    b.Header().Library().Byte(5).Int32(1).String("Other").Int32(11);
    cases.push_back({"other class", b.bytes(), "class \"Other\""});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    cases.push_back({"ten members", b.bytes(), "10 members, not 11"});
  }
  {
    NrbfBuilder b;
    // The name stands in for the author, so the count is still 11 and only the check for repeated
    // names can catch it.
    b.Header().Library().LevelClass(1, {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    cases.push_back({"a member twice", b.bytes(), "names its member \"name\" twice"});
  }
  {
    std::vector<uint8_t> bytes = good;
    // The member types follow the last member name "cameraData".
    const std::string marker = "cameraData";
    // Points just past the last member name, where one type byte for each of the 11 members
    // begins: name at +0, author at +1, difficulty at +2.
    auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin() + marker.size();
    bytes[at + 2] = 1;  // difficulty declared as a string
    cases.push_back({"number as text", bytes, "\"difficulty\" is not an Int32"});
    std::vector<uint8_t> wide = good;
    // After the 11 type bytes come the number types of the five Int32 members, at +11 to +15. The
    // element type of the first array is thus at +16.
    wide[at + 11 + 5] = 9;  // startingColor's array of Int64
    cases.push_back({"Int64 array", wide, "\"startingColor\" is not an Int32 array"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // The level before it is complete, so the refusal comes from the record type alone, though
    // nothing refers to that record.
    valid(b).Ref(3).Null().Null().Null().IntArrayRecord(3, {1, 2, 3}).Byte(7).End();
    cases.push_back({"general array record", b.bytes(), "a general array record, which a level never has"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // As references may point ahead, a missing object is certain only once the message has ended.
    valid(b).Ref(3).Null().Null().Null().End();
    cases.push_back({"dangling reference", b.bytes(), "refers to object 3, which is not in the file"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Ref(3).Null();
    // Object 3 exists and suits startingColor; it is its use as the name that must fail.
    valid(b).Ref(3).Null().Null().Null().IntArrayRecord(3, {1, 2, 3}).End();
    cases.push_back({"text refers to an array", b.bytes(), "\"name\" refers to an object that is not text"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // Id 1 is the level being read, so the reference finds an object, but one of the wrong kind.
    valid(b).Ref(1).Null().Null().Null().End();
    cases.push_back({"array refers to the level itself", b.bytes(), "not an Int32 array"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Text(3, "a").Text(3, "b");
    valid(b).Null().Null().Null().Null().End();
    cases.push_back({"duplicate ids", b.bytes(), "two objects share the id 3"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // A million values would need 4,000,000 bytes and only one value follows. The length has to be
    // compared with the bytes left, not trusted.
    valid(b).Ref(3).Null().Null().Null().Byte(15).Int32(3).Int32(1000000).Byte(8).Int32(1).End();
    cases.push_back({"array longer than the file", b.bytes(), "longer than the rest of the file"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    valid(b).Ref(3).Null().Null().Null().Byte(15).Int32(3).Int32(-1).Byte(8).End();
    cases.push_back({"negative array length", b.bytes(), "negative length"});
  }
  {
    NrbfBuilder b;
    // Four bytes of 0xFF give 28 set bits and 0x0F adds four more, which makes 2^32 - 1, beyond a
    // signed 32-bit length.
    b.Header().Library().LevelClass().Byte(6).Int32(3).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x0F);
    cases.push_back({"text length above 2^31", b.bytes(), "text length is out of range"});
  }
  {
    NrbfBuilder b;
    // These bytes stand for 1 << 14, or 16384: an allowed length, but no text follows.
    b.Header().Library().LevelClass().Byte(6).Int32(3).Byte(0x80).Byte(0x80).Byte(0x01);
    cases.push_back({"text longer than the file", b.bytes(), "longer than the rest of the file"});
  }
  {
    NrbfBuilder b;
    // A run of 3 covers name and author and then reaches difficulty, which cannot be null.
    b.Header().Library().LevelClass().Byte(13).Byte(3);
    cases.push_back({"null run over a number", b.bytes(), "run of nulls covers a number member"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // Four arrays are left to fill, and the run claims five.
    valid(b).Byte(13).Byte(5).End();
    cases.push_back({"null run past the end", b.bytes(), "longer than the members left"});
  }
  {
    NrbfBuilder b;
    // The header names object 5 as the root. It exists, but it is the text after the level.
    b.Header(5).Library().LevelClass().Null().Null();
    valid(b).Null().Null().Null().Null().Text(5, "root?").End();
    cases.push_back({"root is text", b.bytes(), "root object is not a level"});
  }
  {
    NrbfBuilder b;
    b.Header(4).Library().LevelClass().Null().Null();
    valid(b).Null().Null().Null().Null().End();
    cases.push_back({"no root", b.bytes(), "no root object"});
  }
  {
    NrbfBuilder b;
    b.Header().LevelClass().Null().Null();
    valid(b).Null().Null().Null().Null().End();
    cases.push_back({"no library", b.bytes(), "names a library that is not in the file"});
  }
  {
    NrbfBuilder b;
    // A null is a member value, and here no object is waiting for one.
    b.Header().Library().Null().End();
    cases.push_back({"stray null", b.bytes(), "outside any object"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    // Two zero Int32s supply the eight bytes of one double, so the size is right and only the
    // element type is wrong. The array is checked even though the level does not refer to it.
    valid(b).Null().Null().Null().Null().Byte(15).Int32(3).Int32(1).Byte(6).Numbers({0, 0}).End();
    cases.push_back({"array of doubles", b.bytes(), "values other than Int32"});
  }

  {
    NrbfBuilder b;
    // An array may be written in place, but only where the member is an array.
    b.Header().Library().LevelClass().IntArrayRecord(3, {1});
    cases.push_back({"array as the name", b.bytes(), "\"name\" holds an array record"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().Null();
    valid(b).Text(3, "colour").Null().Null().Null().End();
    cases.push_back({"text as an array", b.bytes(), "\"startingColor\" holds a text record"});
  }
  {
    NrbfBuilder b;
    b.Header().Library().LevelClass().Null().End();
    cases.push_back({"message ends inside the level", b.bytes(), "the message ends inside the level's member values"});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = DecodeError(c.bytes);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Millions of records that the level never refers to: read, checked and
// dropped. Measured in a child process, whose peak memory is its own.
TEST(SaveFileFormat, RecordsNothingRefersToCostNoMemory) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NrbfBuilder b;
    // The level uses text 3 only; none of the texts added below is reachable from it.
    b.Header().Library().LevelClass().Text(3, "Kept").Null().Numbers({0, 0, 0, 0, 0});
    b.Null().Null().Null().Null();
    // Each text takes 6 bytes: the type, a four-byte id and a length of zero. Ten million of them
    // make the 60 MB.
    for (int32_t id = 10; id < 10'000'010; ++id) b.Text(id, "");  // 60 MB of empty texts
    b.End();
    // Built before the first measurement, so the size of the input does not count as growth.
    const std::vector<uint8_t> bytes = b.bytes();
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    Level level;
    const bool read = DecodeSaveFile(bytes, level, nullptr) && level.name == std::optional<std::string>("Kept");
    ::getrusage(RUSAGE_SELF, &after);
    // Linux reports this peak in KiB, so 64 * 1024 is 64 MB. The exit status carries the verdict
    // to the parent, and _exit leaves without running the test program's own exit handlers in the
    // child.
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    ::_exit(!read ? 2 : grownKiB > 64 * 1024 ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal, for instance when out of memory, has no exit status to look at.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the level was not read";
  EXPECT_NE(WEXITSTATUS(status), 3) << "reading took more than 64 MB beyond the file's bytes";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SaveFileFormat, ReplacesBrokenUtf8LikeItsOtherReader) {
  NrbfBuilder b;
  // 0xC3 opens a two-byte character whose second byte is missing. It becomes a single U+FFFD,
  // which is EF BF BD in UTF-8.
  b.Header().Library().LevelClass().Text(3, "ok \xC3").Null().Numbers({0, 0, 0, 0, 0}).Null().Null().Null().Null().End();
  EXPECT_EQ(Decode(b.bytes()).name, "ok \xEF\xBF\xBD");
}

TEST(SaveFileDisk, MissingFileIsNotFound) {
  TempFolder folder;
  Level level = SampleLevel();
  // A missing file has its own status, distinct from Failed, and leaves the record as it was.
  EXPECT_EQ(ReadSaveFile(folder.path() / "save1.dat", level, nullptr), SaveFileStatus::NotFound);
  EXPECT_EQ(level, SampleLevel());
}

TEST(SaveFileDisk, UnreadableFileNamesTheFile) {
  TempFolder folder;
  const fs::path path = folder.path() / "save2.dat";
  WriteBytes(path, {0, 1, 2});
  std::string error;
  Level level;
  EXPECT_EQ(ReadSaveFile(path, level, &error), SaveFileStatus::Failed);
  EXPECT_NE(error.find("save2.dat"), std::string::npos) << error;
  EXPECT_EQ(ReadSaveFile(folder.path(), level, &error), SaveFileStatus::Failed) << "a folder is not a save file";
}

TEST(SaveFileDisk, RefusesFilesFarLargerThanAnyLevel) {
  TempFolder folder;
  const fs::path path = folder.path() / "save5.dat";
  std::vector<uint8_t> bytes = EncodeSaveFile(SampleLevel());
  WriteBytes(path, bytes);
  // Bytes after the message end are ignored by the decoder, so the size alone, one byte over 64
  // MB, must cause the refusal.
  fs::resize_file(path, (64u << 20) + 1);  // a valid message followed by a sparse tail
  std::string error;
  Level level;
  EXPECT_EQ(ReadSaveFile(path, level, &error), SaveFileStatus::Failed);
  EXPECT_NE(error.find("larger than 64 MB"), std::string::npos) << error;
}

TEST(SaveFileDisk, WriterKeepsToTheSizeItsReaderAccepts) {
  TempFolder folder;
  Level level = SampleLevel();
  level.levelData = IntArray{};
  // Measured with an empty array rather than an absent one, so the array's own record is included.
  // Its length field has a fixed size, and each value then adds exactly 4 bytes.
  const std::size_t overhead = EncodeSaveFile(level).size();
  // The division rounds down: this many values still fit, and one more goes over the limit.
  const std::size_t fitting = (kMaxSaveFileBytes - overhead) / 4;
  struct Case {
    std::size_t values;
    bool written;
  };
  for (const Case c : {Case{fitting, true}, Case{fitting + 1, false}}) {
    SCOPED_TRACE(c.values);
    const fs::path path = folder.path() / "save4.dat";
    level.levelData = IntArray(c.values, 7);
    std::string error;
    EXPECT_EQ(WriteSaveFile(path, level, &error), c.written ? SaveFileStatus::Ok : SaveFileStatus::Failed);
    EXPECT_EQ(fs::exists(path), c.written);
    if (c.written) {
      Level back;
      ASSERT_EQ(ReadSaveFile(path, back, &error), SaveFileStatus::Ok) << error;
      EXPECT_EQ(back, level);
      // Removed so that the next case, which must write nothing, can be checked by the file's
      // absence.
      fs::remove(path);
    } else {
      EXPECT_NE(error.find("more than the 64 MB a save file may hold"), std::string::npos) << error;
    }
  }
  EXPECT_TRUE(fs::is_empty(folder.path())) << "no temporary file is left";
}

TEST(SaveFileDisk, ReplacedFileKeepsItsPermissionsAndItsLink) {
  TempFolder folder;
  const fs::path own = folder.path() / "save1.dat";
  ASSERT_EQ(WriteSaveFile(own, SampleLevel(), nullptr), SaveFileStatus::Ok);
  // A replacement made as a new file would get default rights, so the writer has to carry these
  // over.
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(WriteSaveFile(own, LargeLevel(20), nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  fs::create_directories(folder.path() / "elsewhere");
  const fs::path target = folder.path() / "elsewhere" / "real.dat";
  const fs::path link = folder.path() / "save2.dat";
  fs::create_symlink(target, link);  // a link to a file not made yet
  // The first save has to create the missing target through the link, the second to replace it.
  ASSERT_EQ(WriteSaveFile(link, SampleLevel(), nullptr), SaveFileStatus::Ok);
  ASSERT_EQ(WriteSaveFile(link, LargeLevel(20), nullptr), SaveFileStatus::Ok);
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // the target old.
  EXPECT_TRUE(fs::is_symlink(link));
  Level back;
  ASSERT_EQ(ReadSaveFile(target, back, nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(back, LargeLevel(20));
}

TEST(SaveFileDisk, FifosAreRefusedWithoutWaitingForAWriter) {
  TempFolder folder;
  const fs::path fifo = folder.path() / "save3.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Level level;
  std::string error;
  // A plain open for reading would block until someone opened the other end, and the test would
  // hang here.
  EXPECT_EQ(ReadSaveFile(fifo, level, &error), SaveFileStatus::Failed);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_EQ(WriteSaveFile(fifo, SampleLevel(), &error), SaveFileStatus::Failed);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // The refused write must not have replaced the fifo with a regular file.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST(SaveFileDisk, ShorterLevelOverALongerOneReadsBackExactly) {
  TempFolder folder;
  const fs::path path = folder.path() / "save3.dat";
  // The longer level goes first, so any of its bytes surviving past the shorter one would show in
  // the comparison.
  ASSERT_EQ(WriteSaveFile(path, LargeLevel(2000), nullptr), SaveFileStatus::Ok);
  ASSERT_EQ(WriteSaveFile(path, SampleLevel(), nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(ReadBytes(path), EncodeSaveFile(SampleLevel()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "no temporary file stays behind";
}

TEST(SaveFileDisk, MissingFolderIsAnError) {
  TempFolder folder;
  const fs::path path = folder.path() / "typo" / "save1.dat";
  std::string error;
  EXPECT_EQ(WriteSaveFile(path, SampleLevel(), &error), SaveFileStatus::Failed);
  EXPECT_NE(error.find("typo/save1.dat"), std::string::npos) << error;
  // The writer does not create missing folders, so a mistyped path fails instead of starting a new
  // place for saves.
  EXPECT_FALSE(fs::exists(folder.path() / "typo"));
}

TEST(SaveFileDisk, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder.path() / "save1.dat";
  ASSERT_EQ(WriteSaveFile(path, SampleLevel(), nullptr), SaveFileStatus::Ok);
  // A child whose files may not grow past 1000 bytes: the disk is "full".
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit holds for the child only. With SIGXFSZ ignored, a write past it returns an error;
    // by default the signal would end the child before the writer could report anything.
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool failed = WriteSaveFile(path, LargeLevel(1000), &error) == SaveFileStatus::Failed &&
                        error.find("save1.dat") != std::string::npos;
    ::_exit(failed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write must report its failure";
  // The parent looks at the disk itself: the old level must still be there byte for byte, as the
  // only entry.
  EXPECT_EQ(ReadBytes(path), EncodeSaveFile(SampleLevel()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(SaveFileDisk, ReplacingOverAFolderFailsAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path path = folder.path() / "save1.dat";
  // With something inside it, the folder cannot be replaced by a rename, so the save fails at its
  // last step.
  fs::create_directories(path / "inside");
  std::string error;
  EXPECT_EQ(WriteSaveFile(path, SampleLevel(), &error), SaveFileStatus::Failed);
  EXPECT_FALSE(error.empty());
  // The one entry left is the folder itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(SaveFileDisk, ProgramKilledWhileSavingLeavesTheOldOrTheNewLevel) {
  TempFolder folder;
  const fs::path path = folder.path() / "save1.dat";
  const Level first = SampleLevel();
  // A large level makes each save take longer, so a kill is more likely to land in the middle of
  // one.
  const Level second = LargeLevel(20000);
  ASSERT_EQ(WriteSaveFile(path, first, nullptr), SaveFileStatus::Ok);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child swaps the two levels without end and never leaves this loop; only the kill stops
      // it.
      for (;;) {
        WriteSaveFile(path, second, nullptr);
        WriteSaveFile(path, first, nullptr);
      }
    }
    // The waits grow from 5 to 54 ms in steps of 7, so that the kills hit different moments of a
    // save.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Level level;
    std::string error;
    // The child has been waited for, so nothing writes any more. Leftover temporary files are not
    // counted here, as a killed process cannot tidy up.
    ASSERT_EQ(ReadSaveFile(path, level, &error), SaveFileStatus::Ok) << error;
    EXPECT_TRUE(level == first || level == second);
  }
}

}  // namespace
}  // namespace beatpath
