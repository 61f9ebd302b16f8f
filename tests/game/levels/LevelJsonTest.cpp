/*
 * Checks how a level is written as JSON text and read back. The text has two layers: an envelope
 * with name, author and difficulty, whose data member is itself JSON text holding the remaining
 * fields. The tests pin the exact bytes written, then the round trip, then tolerance for other
 * layouts and unknown members. The helpers WithData and InnerWith build texts with a single chosen
 * change, which the refusal tests use to check the message and that the level passed in stays as
 * it was.
 */
#include <gtest/gtest.h>

#include "game/levels/LevelJson.h"
#include "LevelSamples.h"

namespace beatpath {
namespace {

using beatpath::testing::LargeLevel;
using beatpath::testing::SampleLevel;

// Must stay in step with kExampleJson, field by field. The camera list is present but empty, which
// is written as [] and differs from an absent list, written as null.
Level ExampleLevel() {
  Level level;
  level.name = "Test";
  level.author = "Me";
  level.difficulty = 1;
  level.songId = 2;
  level.songStartTime = 1500;
  level.floorId = 0;
  level.backgroundId = 1;
  level.startingColor = IntArray{27, 52, 90};
  level.levelData = IntArray{1, 10, 0, 0, 0};
  level.pathData = IntArray{0, 0, 0, 0, 0, 0, 2000, 0};
  level.cameraData = IntArray{};
  return level;
}

// The raw strings keep their backslashes: the inner JSON is a string value of the envelope, so
// each of its quotes carries one. Member order and the lack of spaces matter, because the
// comparison is byte for byte.
constexpr const char* kExampleJson =
    R"({"name":"Test","author":"Me","difficulty":1,"data":"{\"songId\":2,\"songStartTime\":1500,)"
    R"(\"floorId\":0,\"backgroundId\":1,\"startingColor\":[27,52,90],\"levelData\":[1,10,0,0,0],)"
    R"(\"pathData\":[0,0,0,0,0,0,2000,0],\"cameraData\":[]}"})";

TEST(LevelJson, WritesTheExampleByteForByte) { EXPECT_EQ(LevelToJSON(ExampleLevel()), kExampleJson); }

TEST(LevelJson, ReadsTheExampleBack) {
  Level level;
  std::string error;
  ASSERT_TRUE(JSONToLevel(kExampleJson, level, &error)) << error;
  EXPECT_EQ(level, ExampleLevel());
}

TEST(LevelJson, EscapesQuotesOnceInTheEnvelope) {
  Level level = ExampleLevel();
  level.name = "Say \"hi\"";
  level.author = "back\\slash\ttab\x01";
  level.levelData = IntArray{};
  const std::string json = LevelToJSON(level);
  // A quote in the name gets one backslash, since the name sits directly in the envelope and not
  // in the inner text.
  EXPECT_NE(json.find(R"("name":"Say \"hi\"")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("author":"back\\slash\ttab\u0001")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"(\"levelData\":[])"), std::string::npos) << json;
  Level back;
  ASSERT_TRUE(JSONToLevel(json, back, nullptr));
  EXPECT_EQ(back, level);
}

TEST(LevelJson, RoundTripsEveryField) {
  // The three levels cover text that needs escaping, long lists, and a level with nothing set
  // beyond its defaults.
  for (const Level& level : {SampleLevel(), LargeLevel(500), Level()}) {
    Level back;
    std::string error;
    ASSERT_TRUE(JSONToLevel(LevelToJSON(level), back, &error)) << error;
    EXPECT_EQ(back, level);
  }
}

TEST(LevelJson, AbsentTextAndListsTravelAsNull) {
  Level level = SampleLevel();
  level.name.reset();
  level.cameraData.reset();
  const std::string json = LevelToJSON(level);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(json.rfind(R"({"name":null,)", 0), 0u) << json;
  EXPECT_NE(json.find(R"(\"cameraData\":null)"), std::string::npos) << json;
  Level back;
  ASSERT_TRUE(JSONToLevel(json, back, nullptr));
  EXPECT_EQ(back, level);
}

TEST(LevelJson, ReadsOtherWritersLayouts) {
  // Whitespace, other member order, escaped non-ASCII and unknown members of any shape.
  const std::string json =
      " {\n \"extra\": {\"deep\": [[1, {\"x\": null}], true, 2.5]},\n"
      "  \"difficulty\": 2, \"author\": \"Zo\\u00eb\", \"name\": \"Caf\xC3\xA9\",\n"
      "  \"data\": \"{ \\\"cameraData\\\": [ ], \\\"pathData\\\": [1,2,3,4], \\\"levelData\\\": [-5],"
      " \\\"startingColor\\\": [1,2,3], \\\"backgroundId\\\": 0, \\\"floorId\\\": 1,"
      " \\\"songStartTime\\\": -20, \\\"songId\\\": 4, \\\"version\\\": \\\"2\\\" }\" } ";
  Level level;
  std::string error;
  ASSERT_TRUE(JSONToLevel(json, level, &error)) << error;
  EXPECT_EQ(level.name, "Caf\xC3\xA9");
  EXPECT_EQ(level.author, "Zo\xC3\xAB");
  EXPECT_EQ(level.difficulty, 2);
  EXPECT_EQ(level.songId, 4);
  EXPECT_EQ(level.songStartTime, -20);
  EXPECT_EQ(level.floorId, 1);
  EXPECT_EQ(level.levelData, IntArray{-5});
  EXPECT_EQ(level.pathData, (IntArray{1, 2, 3, 4}));
  // Brackets with only a space between them are an empty list, not an absent one.
  EXPECT_EQ(level.cameraData, IntArray{});
}

// Wraps an inner text as the data member of a valid envelope.
std::string WithData(const std::string& inner) {
  std::string escaped;
  for (char c : inner) {
    // Escaping quotes and backslashes is enough here, because the inner texts passed in hold no
    // control characters.
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return R"({"name":"N","author":"A","difficulty":0,"data":")" + escaped + "\"}";
}

// Holds every inner member with a valid value, so after InnerWith swaps one of them, that member
// is the only reason for a refusal.
const std::string kInner =
    R"({"songId":0,"songStartTime":0,"floorId":0,"backgroundId":0,"startingColor":[27,52,90],)"
    R"("levelData":[],"pathData":[],"cameraData":[]})";

// Replaces the value of one member of kInner with raw JSON text. The member has to be present
// there, since the result of the search is used unchecked.
std::string InnerWith(const std::string& member, const std::string& value) {
  std::string inner = kInner;
  const std::string key = "\"" + member + "\":";
  const size_t start = inner.find(key) + key.size();
  size_t end = start;
  int depth = 0;
  // A comma ends the value only outside brackets. For startingColor the commas in [27,52,90] are
  // passed at depth 1, and the scan stops at the one after the closing bracket.
  while (depth > 0 || (inner[end] != ',' && inner[end] != '}')) {
    if (inner[end] == '[') ++depth;
    if (inner[end] == ']') --depth;
    ++end;
  }
  return inner.replace(start, end - start, value);
}

TEST(LevelJson, RefusesBadInputWithAReadableMessage) {
  struct Case {
    std::string json, message;
  };
  // Many envelope cases carry an empty data text, which would be refused too; the expected
  // messages therefore also require that name, author and difficulty are checked before the inner
  // text is parsed. The numbers sit just past the 32-bit limits, and 4294967296 would turn into 0
  // if it were merely cut to 32 bits.
  const Case cases[] = {
      {"", "The level is not valid JSON"},
      {"{\"name\":\"N\"", "The level is not valid JSON"},
      {"[1,2]", "The level is not a JSON object."},
      {"\"text\"", "The level is not a JSON object."},
      {"42", "The level is not a JSON object."},
      {R"({"name":"N","author":"A","difficulty":0})", "The level has no \"data\"."},
      {R"({"name":"N","author":"A","difficulty":0,"data":null})", "The level has no data."},
      {R"({"name":5,"author":"A","difficulty":0,"data":""})", "The level's \"name\" must be text."},
      {R"({"name":"N","author":["A"],"difficulty":0,"data":""})", "The level's \"author\" must be text."},
      {R"({"name":"N","author":"A","difficulty":1.5,"data":""})", "The level's \"difficulty\" must be a whole number"},
      {R"({"name":"N","author":"A","difficulty":"1","data":""})", "The level's \"difficulty\" must be a whole number"},
      {R"({"name":"N","author":"A","difficulty":2147483648,"data":""})", "The level's \"difficulty\" must be a whole number"},
      {R"({"name":"N","author":"A","difficulty":null,"data":""})", "The level's \"difficulty\" must be a whole number"},
      {R"({"name":"N","author":"A","difficulty":0,"data":{}})", "The level's \"data\" must be text."},
      {R"({"name":"N","author":"A","difficulty":0,"data":""} x)", "The level is not valid JSON"},
      {WithData(""), "The level data is not valid JSON"},
      {WithData("[]"), "The level data is not a JSON object."},
      {WithData(R"({"songId":0})"), "The level data has no \"songStartTime\"."},
      {WithData(InnerWith("songId", "-2147483649")), "The level data's \"songId\" must be a whole number"},
      {WithData(InnerWith("levelData", "[1,2.5]")), "The level data's \"levelData\" must be a list"},
      {WithData(InnerWith("levelData", "[1,[2]]")), "The level data's \"levelData\" must be a list"},
      {WithData(InnerWith("levelData", "[1,{}]")), "The level data's \"levelData\" must be a list"},
      {WithData(InnerWith("pathData", "[null]")), "The level data's \"pathData\" must be a list"},
      {WithData(InnerWith("pathData", "[\"1\"]")), "The level data's \"pathData\" must be a list"},
      {WithData(InnerWith("cameraData", "[4294967296]")), "The level data's \"cameraData\" must be a list"},
      {WithData(InnerWith("cameraData", "7")), "The level data's \"cameraData\" must be a list"},
      {WithData(InnerWith("startingColor", "{}")), "The level data's \"startingColor\" must be a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Starts from a filled level, so that a reader which stores some fields before it fails would
    // be noticed.
    Level level = SampleLevel();
    std::string error;
    EXPECT_FALSE(JSONToLevel(c.json, level, &error));
    // Only the start of the message is compared; details may follow it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(level, SampleLevel()) << "a refused text must leave the record untouched";
  }
}

TEST(LevelJson, AcceptsTheInnerBoundaryValues) {
  Level level;
  std::string error;
  ASSERT_TRUE(JSONToLevel(WithData(InnerWith("levelData", "[-2147483648,2147483647]")), level, &error)) << error;
  // The lowest value is written as a subtraction because 2147483648 does not fit in an int, and
  // the minus sign applies only after the literal is read.
  EXPECT_EQ(level.levelData, (IntArray{-2147483647 - 1, 2147483647}));
}

TEST(LevelJson, SurvivesDeeplyNestedUnknownMembers) {
  // A reader that calls itself once per bracket could run out of stack at this depth, even though
  // the member is unknown and its value is dropped.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  Level level;
  std::string error;
  EXPECT_TRUE(JSONToLevel(R"({"junk":)" + deep + R"(,"name":"N","author":"A","difficulty":0,"data":")" +
                              [] {
                                // Escaping quotes alone is enough, as kInner contains no
                                // backslash.
                                std::string e;
                                for (char c : kInner) {
                                  if (c == '"') e += '\\';
                                  e += c;
                                }
                                return e;
                              }() + "\"}",
                          level, &error))
      << error;
  // The same depth without closing brackets must end in an ordinary refusal.
  EXPECT_FALSE(JSONToLevel(std::string(100000, '['), level, &error));
}

TEST(LevelJson, RefusesTextThatIsNotUtf8) {
  Level level;
  std::string error;
  // The byte C3 opens a two-byte sequence, but 28 is a plain parenthesis and cannot continue it.
  EXPECT_FALSE(JSONToLevel("{\"name\":\"\xC3\x28\",\"author\":\"A\",\"difficulty\":0,\"data\":\"\"}", level, &error));
  EXPECT_EQ(error.rfind("The level is not valid JSON", 0), 0u) << error;
}

TEST(LevelJson, WritesBrokenUtf8AsReplacementCharacters) {
  Level level = SampleLevel();
  // The byte FF cannot occur in UTF-8. The writer puts U+FFFD, the bytes EF BF BD, in its place,
  // so a name like this does not survive the round trip unchanged.
  level.name = "bad \xFF byte";
  Level back;
  ASSERT_TRUE(JSONToLevel(LevelToJSON(level), back, nullptr));
  EXPECT_EQ(back.name, "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace beatpath
