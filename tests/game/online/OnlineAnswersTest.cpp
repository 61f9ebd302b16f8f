// What the online screens make of the server's answers.

#include <gtest/gtest.h>

#include "game/online/OnlineAnswers.h"

using namespace beatpath;

namespace {

// Table tests for the functions between the server's answers and the screens, run without a server
// or a scene. Upload and download answers are built here from an outcome, a status and a body, and
// mapped to the text a player reads; other tables cover the recent list, typed IDs and the repair
// of text before it is drawn. The loops over the tables put the row into SCOPED_TRACE, so a
// failure tells which case broke.
HttpAnswer Answer(HttpOutcome outcome, int status, std::string body) { return {outcome, status, std::move(body)}; }

TEST(OnlineAnswers, PublishingMessages) {
  struct Case {
    HttpAnswer answer;
    const char* label;
  };
  // Success means exactly 200: a 204 is reported as unknown although its outcome is Succeeded. An
  // empty 400 body gives an empty message, not a substitute text.
  const Case cases[] = {
      {Answer(HttpOutcome::Succeeded, 200, "1234"), "Level Uploaded with ID 1234\n(Write this down!)"},
      {Answer(HttpOutcome::ProtocolError, 400, "The level has no path."), "The level has no path."},
      {Answer(HttpOutcome::ProtocolError, 400, ""), ""},
      {Answer(HttpOutcome::ProtocolError, 500, "db down"), "Server Error..."},
      {Answer(HttpOutcome::ProtocolError, 404, "nope"), "An Unknown Error Occurred.\nResponse Code: 404"},
      {Answer(HttpOutcome::ProtocolError, 401, "Error: invalid token"), "An Unknown Error Occurred.\nResponse Code: 401"},
      {Answer(HttpOutcome::Succeeded, 204, ""), "An Unknown Error Occurred.\nResponse Code: 204"},
      {Answer(HttpOutcome::ConnectionError, 0, ""), "An Unknown Error Occurred.\nResponse Code: 0"},
      {Answer(HttpOutcome::DataProcessingError, 200, ""), "An Unknown Error Occurred.\nResponse Code: 0"},
      {Answer(HttpOutcome::Oversized, 200, ""), "An Unknown Error Occurred.\nResponse Code: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The answer is first reduced to a code, then the code picks the text. An Oversized answer
    // with status 200 becomes code 0, so its body cannot pass for a level ID.
    EXPECT_EQ(UploadMessage(c.answer.body, UploadResponseCode(c.answer)), c.label);
  }
}

TEST(OnlineAnswers, DownloadMessages) {
  struct Case {
    HttpAnswer answer;
    std::optional<std::string> label;  // none: the level JSON is read
  };
  // Here the outcome counts as well as the status: connection and processing errors have their own
  // texts, while an oversized 200 falls to the unknown error.
  const Case cases[] = {
      {Answer(HttpOutcome::Succeeded, 200, "{}"), std::nullopt},
      {Answer(HttpOutcome::ConnectionError, 0, ""), "Connection failed"},
      {Answer(HttpOutcome::DataProcessingError, 200, ""), "An error occurred..."},
      {Answer(HttpOutcome::ProtocolError, 500, "x"), "Server error..."},
      {Answer(HttpOutcome::ProtocolError, 400, "There is no level with ID 9."), "There is no level with ID 9."},
      {Answer(HttpOutcome::ProtocolError, 404, "x"), "An unknown error occurred..."},
      {Answer(HttpOutcome::ProtocolError, 429, "slow down"), "An unknown error occurred..."},
      {Answer(HttpOutcome::Succeeded, 302, ""), "An unknown error occurred..."},
      {Answer(HttpOutcome::Oversized, 200, ""), "An unknown error occurred..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.value_or("(level)"));
    EXPECT_EQ(DownloadFailureMessage(c.answer), c.label);
  }
}

TEST(OnlineAnswers, RecentListParsing) {
  const std::vector<RecentLevel> two = {{12, "First", "Alpha", 2}, {13, "Second", "Beta", 0}};
  struct Case {
    const char* name;
    std::string body;
    std::vector<RecentLevel> levels;
  };
  // A level takes four lines: ID, name, author, difficulty. ID -1 drops its own group and reading
  // goes on, but a number that does not parse stops it: after "abc", level 13 is not read although
  // its lines are sound.
  const Case cases[] = {
      {"the eight-line example", "12\nFirst\nAlpha\n2\n13\nSecond\nBeta\n0", two},
      {"a trailing line feed", "12\nFirst\nAlpha\n2\n13\nSecond\nBeta\n0\n", two},
      {"ID -1 is skipped, the rest stay", "-1\nGone\nNobody\n1\n12\nFirst\nAlpha\n2\n13\nSecond\nBeta\n0", two},
      {"a group that lacks lines ends the list", "12\nFirst\nAlpha\n2\n13\nSecond\nBeta", {two[0]}},
      {"an ID that does not parse ends the list", "12\nFirst\nAlpha\n2\nabc\nX\nY\n1\n13\nSecond\nBeta\n0", {two[0]}},
      {"a difficulty that does not parse ends it", "12\nFirst\nAlpha\n2\n13\nSecond\nBeta\nhard", {two[0]}},
      {"empty body", "", {}},
      {"empty names are kept", "5\n\n\n0", {{5, "", "", 0}}},
      {"spaces and a sign around numbers", " 12 \nFirst\nAlpha\n+2", {two[0]}},
      {"carriage returns stay in the names", "12\r\nFirst\r\nAlpha\r\n2\r", {{12, "First\r", "Alpha\r", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRecentLevels(c.body), c.levels);
  }
}

TEST(OnlineAnswers, AMillionLinesGiveABoundedList) {
  std::string body;
  // 250000 groups of four lines make the million. IDs count up from 0, so a last ID of
  // kMaxRecentEntries - 1 shows that the first entries are kept.
  for (int i = 0; i < 250000; ++i) body += std::to_string(i) + "\nN\nA\n1\n";
  const std::vector<RecentLevel> levels = ParseRecentLevels(body);
  ASSERT_EQ(levels.size(), kMaxRecentEntries);
  EXPECT_EQ(levels.back().id, static_cast<int32_t>(kMaxRecentEntries) - 1);
}

TEST(OnlineAnswers, TypedIdParsing) {
  struct Case {
    const char* text;
    std::optional<int32_t> id;
  };
  // Spaces around the number are accepted, but the rest must be one decimal number: "4 2", "0x10"
  // and "1e3" give none instead of their leading digits. One past the largest value, 2147483648,
  // also gives none and does not wrap round.
  const Case cases[] = {
      {"42", 42},          {" 42", 42},      {"42  ", 42},      {"+7", 7},        {"-3", -3},
      {"2147483647", 2147483647},            {"-2147483648", INT32_MIN},          {"2147483648", std::nullopt},
      {"", std::nullopt},  {"   ", std::nullopt}, {"abc", std::nullopt}, {"4 2", std::nullopt},
      {"--4", std::nullopt}, {"+", std::nullopt}, {"0x10", std::nullopt}, {"1e3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDecimalInt32(c.text), c.id);
  }
}

TEST(OnlineAnswers, ShownTextIsSafeToDraw) {
  struct Case {
    const char* name;
    std::string text;
    bool multiline;
    std::string shown;
  };
  // The literals are split after some escapes because a hex escape takes in all hex digits that
  // follow: "\x01b" would be one character, not two. A lone \xC3 starts a two-byte character that
  // never comes, so U+FFFD, written \xEF\xBF\xBD, replaces it.
  const Case cases[] = {
      {"plain", "Level 1", false, "Level 1"},
      {"control characters become spaces", "a\x01" "b\tc\x7f", false, "a b c "},
      {"line feeds kept in messages", "one\ntwo", true, "one\ntwo"},
      {"line feeds flattened in names", "one\ntwo", false, "one two"},
      {"malformed UTF-8 repaired", "caf\xC3", false, "caf\xEF\xBF\xBD"},
      {"right-to-left mark kept", "\xE2\x80\x8F" "abc", false, "\xE2\x80\x8F" "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text, c.multiline), c.shown);
  }
  EXPECT_EQ(ShownText(std::string(5000, 'a'), false, 10), std::string(10, 'a') + "\xE2\x80\xA6");
  // The limit counts characters, not bytes: three two-byte letters cut to 2 keep four bytes, then
  // the ellipsis U+2026 is added beyond the limit.
  EXPECT_EQ(ShownText("\xC3\xA9\xC3\xA9\xC3\xA9", false, 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
}

}  // namespace
