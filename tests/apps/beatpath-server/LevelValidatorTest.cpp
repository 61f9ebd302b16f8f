/*
 * Checks that a level upload is either accepted, with an empty message and a filled
 * ValidatedLevel, or refused with one line that a player can read. Bodies have two layers: Inner
 * writes the level's own JSON, and that text travels as a string in the outer object's "data"
 * member. The accepting tests look at the decoded fields and the rewritten JSON, while the
 * refusing test runs a table of bodies through one validator. The last two tests call the text
 * checks directly, where being displayable and being visible are separate questions.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

using namespace beatpath::server;
using namespace beatpath::server::testing;

namespace {

// Each part is raw JSON text, so a case can pass null or a broken list. The defaults are valid,
// which leaves the replaced part as the only thing wrong; because arguments are positional, a case
// that changes a late one must repeat those before it. The default path is two rows of four
// numbers, the fewest allowed.
std::string Inner(const std::string& levelData, const std::string& pathData = "[0,0,0,0,0,0,2000,0]",
                  const std::string& cameraData = "[]", const std::string& color = "[27,52,90]",
                  const std::string& ids = "\"songId\":2,\"songStartTime\":1500,\"floorId\":0,\"backgroundId\":1") {
  return "{" + ids + ",\"startingColor\":" + color + ",\"levelData\":" + levelData + ",\"pathData\":" + pathData +
         ",\"cameraData\":" + cameraData + "}";
}

}  // namespace

TEST(ServerLevelValidation, TheGamesOwnTextPassesUnchanged) {
  ValidatedLevel level;
  EXPECT_EQ(LevelValidator().Validate(kExampleLevel, level), "");
  // Compared as text: member order, spacing and escapes must all match, not just the values.
  EXPECT_EQ(level.canonicalJson, kExampleLevel);
  EXPECT_EQ(level.name, "Test");
  EXPECT_EQ(level.author, "Me");
  EXPECT_EQ(level.difficulty, 1);
  EXPECT_EQ(level.objectCount, 1u);
}

TEST(ServerLevelValidation, StoredFormDropsUnknownMembersAndWhitespace) {
  // Holds the same values as kExampleLevel, but with members in another order, extra spaces and an
  // unknown member. A second unknown member sits in the outer object, so both layers are tested.
  std::string inner =
      "{ \"cameraData\": [], \"pathData\": [0,0,0,0, 0,0,2000,0], \"levelData\": [1,10,0,0,0],"
      " \"startingColor\": [27,52,90], \"backgroundId\": 1, \"floorId\": 0, \"songStartTime\": 1500,"
      " \"songId\": 2, \"cheat\": true }";
  std::string body = "{ \"extra\": 5, \"difficulty\": 1, \"author\": \"Me\", \"name\": \"Test\", \"data\": ";
  // "data" is a string containing JSON, not a nested object, so the quotes inside it have to be
  // escaped.
  AppendJsonString(body, inner);
  body += " }";
  ValidatedLevel level;
  ASSERT_EQ(LevelValidator().Validate(body, level), "");
  EXPECT_EQ(level.canonicalJson, kExampleLevel);
}

TEST(ServerLevelValidation, NamesKeepQuotesAndLettersOfAnyScript) {
  ValidatedLevel level;
  ASSERT_EQ(LevelValidator().Validate(LevelJson("Say \"hi\" \\ ok", "Zoë 東京"), level), "");
  EXPECT_EQ(level.name, "Say \"hi\" \\ ok");
  EXPECT_EQ(level.author, "Zoë 東京");
  // The name field holds the decoded text, while the stored JSON has to escape the quotes and the
  // backslash again.
  EXPECT_NE(level.canonicalJson.find(R"("name":"Say \"hi\" \\ ok")"), std::string::npos);
}

TEST(ServerLevelValidation, LargeLevelsWithinTheObjectLimitPass) {
  ValidatedLevel level;
  ASSERT_EQ(LevelValidator().Validate(LevelJson("Big", "Me", 1, 5000), level), "");
  EXPECT_EQ(level.objectCount, 5000u);
}

struct BadLevel {
  const char* what;
  std::string body;
  const char* message;  // part of the message the player sees
};

TEST(ServerLevelValidation, LevelsTheGameCouldNotLoadAreRefusedWithAReadableMessage) {
  LevelLimits limits;
  // Low enough that four short rows exceed it. The other cases hold at most one whole row, so this
  // limit does not hide the message they expect.
  limits.maxObjects = 3;
  // An object row is kind, distance, height, layer, angle, so seven numbers are one row and a
  // stray two. A camera row ends with its time, and rows are counted from 1 in messages: times 10
  // and then 5 fail at row 2. 4294967296 is 2^32, which would wrap to a harmless-looking 0 if cut
  // to 32 bits, so it must be refused as too large. Names made only of invisible characters count
  // as empty, while line breaks and direction controls are refused as text that cannot be shown.
  const BadLevel cases[] = {
      {"not JSON", "hello", "not valid level JSON"},
      {"JSON but not an object", "[1,2,3]", "not valid level JSON"},
      {"truncated", kExampleLevel.substr(0, 40), "not valid level JSON"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "not valid level JSON"},
      {"no name", R"({"author":"Me","difficulty":1,"data":"{}"})", "has no name"},
      {"name is a number", R"({"name":5,"author":"Me","difficulty":1,"data":"{}"})", "has no name"},
      {"name with a line feed", LevelJson("Two\nLines"), "cannot be shown"},
      {"author with a carriage return", LevelJson("Fine", "Bad\rAuthor"), "cannot be shown"},
      {"name with a line separator", LevelJson("Bad\xE2\x80\xA8Name"), "cannot be shown"},
      {"name of bad UTF-8", LevelJson("Bad\xC3"), "not valid level JSON"},
      {"empty name", LevelJson(""), "name is empty"},
      {"blank author", LevelJson("Fine", "   "), "author is empty"},
      {"name of zero-width spaces", LevelJson("\u200B\u200B"), "name is empty"},
      {"name of ideographic spaces", LevelJson("\u3000\u3000\u3000"), "name is empty"},
      {"author of no-break and hair spaces", LevelJson("Fine", "\u00A0\u200A\uFEFF"), "author is empty"},
      {"name of a Hangul filler", LevelJson("\u3164"), "name is empty"},
      {"name with a right-to-left override", LevelJson("evil\u202Egnp.exe"), "cannot be shown"},
      {"author with a right-to-left isolate", LevelJson("Fine", "a\u2067b"), "cannot be shown"},
      {"name with a right-to-left mark", LevelJson("a\u200Fb"), "cannot be shown"},
      {"name too long", LevelJson(std::string(65, 'a')), "too long"},
      {"difficulty missing", R"({"name":"A","author":"B","data":"{}"})", "no difficulty"},
      {"difficulty negative", LevelJson("A", "B", -1), "difficulty -1"},
      {"difficulty beyond the pictures", LevelJson("A", "B", 16), "difficulty 16"},
      {"no data", R"({"name":"A","author":"B","difficulty":1})", "no level data"},
      {"data not JSON", LevelJsonWithData("{oops"), "level data could not be read"},
      {"song missing", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52,90]",
                                               "\"songStartTime\":0,\"floorId\":0,\"backgroundId\":1")),
       "no song"},
      {"song out of range", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52,90]",
                                                    "\"songId\":64,\"songStartTime\":0,\"floorId\":0,\"backgroundId\":1")),
       "song 64"},
      {"song start negative", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52,90]",
                                                      "\"songId\":0,\"songStartTime\":-5,\"floorId\":0,\"backgroundId\":1")),
       "song start time"},
      {"floor a fraction", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52,90]",
                                                   "\"songId\":0,\"songStartTime\":0,\"floorId\":0.5,\"backgroundId\":1")),
       "no floor"},
      {"colour of two parts", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52]")),
       "exactly three"},
      {"colour absent (null)", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "null")),
       "starting colour is not a list"},
      {"colour above 100", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[]", "[27,52,101]")),
       "outside 0 .. 100"},
      {"object row cut off", LevelJsonWithData(Inner("[1,10,0,0,0,2,20]")), "whole rows of 5"},
      {"object kind unknown", LevelJsonWithData(Inner("[128,10,0,0,0]")), "object kind 128"},
      {"object beyond the grid", LevelJsonWithData(Inner("[1,2000,0,0,0]")), "distance 2000"},
      {"object below the grid", LevelJsonWithData(Inner("[1,10,-11,0,0]")), "height -11"},
      {"object layer", LevelJsonWithData(Inner("[1,10,0,5,0]")), "layer 5"},
      {"object angle", LevelJsonWithData(Inner("[1,10,0,0,360]")), "angle 360"},
      {"object as text", LevelJsonWithData(Inner("[1,\"10\",0,0,0]")), "not a whole number"},
      {"number past int32", LevelJsonWithData(Inner("[1,4294967296,0,0,0]")), "too large"},
      {"too many objects", LevelJsonWithData(Inner("[1,1,0,0,0,1,2,0,0,0,1,3,0,0,0,1,4,0,0,0]")), "at most 3"},
      {"path absent", LevelJsonWithData(Inner("[]", "null")), "path is not a list"},
      {"path of one anchor", LevelJsonWithData(Inner("[]", "[0,0,0,0]")), "at least 2 rows"},
      {"path row cut off", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000]")), "whole rows of 4"},
      {"camera row cut off", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[1,2,3]")), "whole rows of 4"},
      {"camera back in time", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[0,0,0,10,0,0,0,5]")),
       "back in time at row 2"},
      {"camera negative time", LevelJsonWithData(Inner("[]", "[0,0,0,0,0,0,2000,0]", "[0,0,0,-1]")), "time -1"},
  };
  LevelValidator validator(limits);
  for (const BadLevel& c : cases) {
    // A new result for each case, so nothing carries over from the one before.
    ValidatedLevel level;
    std::string message = validator.Validate(c.body, level);
    // An accepted level returns an empty message, which contains no fragment, so wrongly accepting
    // a case fails here too.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": got \"" << message << "\"";
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
  }
}

TEST(ServerLevelValidation, DisplayableTextCountsCharactersNotBytes) {
  std::size_t characters = 0;
  EXPECT_TRUE(IsDisplayableText("Zoë", characters));
  // "Zoë" is 4 bytes in UTF-8 but 3 characters, and it is characters that are counted.
  EXPECT_EQ(characters, 3u);
  EXPECT_FALSE(IsDisplayableText("\xC0\xAF", characters));  // overlong slash
  // These bytes would decode to U+D800, half of a UTF-16 pair, which is not allowed in UTF-8.
  EXPECT_FALSE(IsDisplayableText("\xED\xA0\x80", characters));  // surrogate
  EXPECT_FALSE(IsDisplayableText("tab\there", characters));
  // Well-formed UTF-8 for U+0085, so it is refused for being a control character and not for its
  // encoding.
  EXPECT_FALSE(IsDisplayableText("\xC2\x85", characters));  // next-line control
}

TEST(ServerLevelValidation, NamesOfOtherScriptsWithSpacesInsideAreVisible) {
  // One visible character is enough, even after a zero-width space or between blanks, and the
  // ideographic space is fine inside a name. Hebrew letters pass although the direction controls
  // in the table above do not.
  for (const char* text : {"Zo\u00EB", "\u6771\u4EAC\u3000\u30EC\u30D9\u30EB", "\u05E9\u05DC\u05D5\u05DD", " a ",
                           "\u200Bx"}) {
    std::size_t characters = 0;
    EXPECT_TRUE(IsDisplayableText(text, characters)) << text;
    EXPECT_TRUE(HasVisibleCharacter(text)) << text;
  }
}
