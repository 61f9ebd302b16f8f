// The fixed properties of the ten built-in tables and their providers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/Saves.h"

namespace beatpath {
namespace {

// One table row with its five columns in grid order, so that expected rows can be written as short
// brace lists.
struct R {
  int32_t index, x, y, z, angle;
};

R RowOf(const Grid& g, int r) { return {g.at(r, 0), g.at(r, 1), g.at(r, 2), g.at(r, 3), g.at(r, 4)}; }

// Tying the fields compares all five columns in a single expectation without R needing an equality
// operator. The level name and row number in the message identify the failing entry.
void ExpectRow(const Grid& g, int r, R want, const char* level) {
  const R got = RowOf(g, r);
  EXPECT_EQ(std::tie(got.index, got.x, got.y, got.z, got.angle), std::tie(want.index, want.x, want.y, want.z, want.angle))
      << level << " row " << r;
}

class BuiltinLevelTable : public ::testing::TestWithParam<BuiltinLevelInfo> {};

TEST_P(BuiltinLevelTable, HasItsRowCountAndEndsWithTheSentinel) {
  const BuiltinLevelInfo& info = GetParam();
  const Grid g = BuiltinTableOfSave(info.saveNumber);
  ASSERT_EQ(g.rows, info.rows);
  ASSERT_EQ(g.columns, 5);
  // The last row is a sentinel, zero except for its distance. Checks that concern real objects
  // therefore loop while r + 1 < g.rows, and the last real object is at rows - 2.
  ExpectRow(g, g.rows - 1, {0, kSentinelDistance, 0, 0, 0}, info.sceneName);
}

// The stated range must be tight: a value outside it fails, and so does a bound that no row
// reaches. When a table changes, its BuiltinLevelInfo ranges have to change with it.
TEST_P(BuiltinLevelTable, EveryColumnSpansExactlyItsRange) {
  const BuiltinLevelInfo& info = GetParam();
  const Grid g = BuiltinTableOfSave(info.saveNumber);
  const ColumnRange want[5] = {info.index, info.x, info.y, info.z, info.angle};
  for (int c = 0; c < 5; ++c) {
    int32_t lo = g.at(0, c), hi = g.at(0, c);
    for (int r = 0; r + 1 < g.rows; ++r) {
      lo = std::min(lo, g.at(r, c));
      hi = std::max(hi, g.at(r, c));
    }
    EXPECT_EQ(lo, want[c].min) << info.sceneName << " column " << c;
    EXPECT_EQ(hi, want[c].max) << info.sceneName << " column " << c;
  }
}

TEST_P(BuiltinLevelTable, RowsAscendAreDistinctAndTurnInStepsOfFive) {
  const BuiltinLevelInfo& info = GetParam();
  const Grid g = BuiltinTableOfSave(info.saveNumber);
  std::set<std::tuple<int, int, int, int, int>> seen;
  // This loop includes the sentinel, so its distance must not be less than that of the last
  // object.
  for (int r = 0; r < g.rows; ++r) {
    const R row = RowOf(g, r);
    if (r > 0) {
      // Equal distances are allowed, since several objects may stand at the same x; the set below
      // then requires such rows to differ in another column.
      EXPECT_LE(g.at(r - 1, 1), row.x) << info.sceneName << " row " << r;
    }
    // The remainder test also works for negative angles: -90 % 5 is 0 in C++.
    EXPECT_EQ(row.angle % 5, 0) << info.sceneName << " row " << r;
    EXPECT_TRUE(seen.insert({row.index, row.x, row.y, row.z, row.angle}).second) << info.sceneName << " row " << r;
  }
}

TEST_P(BuiltinLevelTable, ColourChangersEncodeHueAndBrightness) {
  const BuiltinLevelInfo& info = GetParam();
  const Grid g = BuiltinTableOfSave(info.saveNumber);
  // Without this count, a table holding no rows of index 31 would pass the range checks without
  // testing anything.
  int changers = 0;
  for (int r = 0; r + 1 < g.rows; ++r) {
    if (g.at(r, 0) != 31) continue;
    ++changers;
    // Rows of index 31 use the angle column for a value from -360 to 360 and the y column for one
    // from 0 to 17. The first row of Cosmic Growl, {31, 7, 9, 0, 225}, carries 225 and 9.
    EXPECT_GE(g.at(r, 4), -360) << info.sceneName << " row " << r;
    EXPECT_LE(g.at(r, 4), 360) << info.sceneName << " row " << r;
    EXPECT_GE(g.at(r, 2), 0) << info.sceneName << " row " << r;
    EXPECT_LE(g.at(r, 2), 17) << info.sceneName << " row " << r;
  }
  EXPECT_GT(changers, 0) << info.sceneName;
}

TEST_P(BuiltinLevelTable, TheFinishStandsAtTheEnd) {
  const BuiltinLevelInfo& info = GetParam();
  const Grid g = BuiltinTableOfSave(info.saveNumber);
  const std::string name = info.sceneName;
  std::vector<int> finishes;
  for (int r = 0; r + 1 < g.rows; ++r)
    if (g.at(r, 0) == kFinish) finishes.push_back(g.at(r, 1));
  const int last = g.rows - 2;
  // Overworld has two finishes. It also goes through the last-row check below, so the one at 1198
  // must be its final object and its greatest x.
  if (name == "Overworld") {
    EXPECT_EQ(finishes, (std::vector<int>{900, 1198}));
  } else {
    EXPECT_EQ(finishes.size(), 1u) << name;
  }
  // Here some other object follows the finish, so the finish is not the last row before the
  // sentinel.
  if (name == "Sus Confusion") {
    EXPECT_NE(g.at(last, 0), kFinish);
  } else {
    EXPECT_EQ(g.at(last, 0), kFinish) << name;
    EXPECT_EQ(g.at(last, 1), info.x.max) << name;
  }
}

TEST_P(BuiltinLevelTable, GetDataReturnsAFreshCopyEachCall) {
  const BuiltinLevelInfo& info = GetParam();
  Grid first = BuiltinTableOfSave(info.saveNumber);
  const Grid second = BuiltinTableOfSave(info.saveNumber);
  ASSERT_EQ(first, second);
  // Changing the first row and the sentinel of one copy must not reach the other copy or a later
  // call; shared storage would let one caller's edits alter the level for everyone.
  first.at(0, 0) = 999;
  first.at(first.rows - 1, 1) = 0;
  EXPECT_NE(first, second);
  EXPECT_EQ(BuiltinTableOfSave(info.saveNumber), second);
  EXPECT_NE(first.cells.data(), second.cells.data());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, BuiltinLevelTable, ::testing::ValuesIn(BuiltinLevels()),
                         [](const ::testing::TestParamInfo<BuiltinLevelInfo>& p) {
                           std::string name;
                           // Test names may not contain spaces, so only letters and digits are
                           // kept: "Sus Confusion" becomes SusConfusion. The cast matters because
                           // isalnum is undefined for negative char values.
                           for (const char* c = p.param.sceneName; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST(BuiltinLevelTables, BeginAndEndWithTheirTellingRows) {
  const Grid dance = Save1::GetData();
  ExpectRow(dance, 0, {1, 10, 0, 0, 0}, "Delightful Dance");
  ExpectRow(dance, 1, {1, 26, 0, 0, 0}, "Delightful Dance");
  ExpectRow(dance, 2, {1, 39, 0, 0, 0}, "Delightful Dance");
  // Counting back from the end, rows - 1 is the sentinel, so rows - 2 is the finish and rows - 3
  // the object before it.
  ExpectRow(dance, dance.rows - 3, {3, 924, 0, 0, 0}, "Delightful Dance");
  ExpectRow(dance, dance.rows - 2, {30, 931, 0, 0, 0}, "Delightful Dance");
  const Grid growl = Save0::GetData();
  ExpectRow(growl, 0, {31, 7, 9, 0, 225}, "Cosmic Growl");
  ExpectRow(growl, 1, {1, 9, 0, 0, 0}, "Cosmic Growl");
  const Grid brawl = Save5::GetData();
  ExpectRow(brawl, 0, {31, 6, 17, 0, 315}, "Electrobrawl");
  ExpectRow(brawl, 1, {12, 6, 0, 0, 0}, "Electrobrawl");
  const Grid blip = Save3::GetData();
  ExpectRow(blip, blip.rows - 2, {30, 1031, 0, 0, 360}, "Blip Stream");
}

TEST(BuiltinLevelTables, ScenesAndProvidersMatchTheMenuOrder) {
  const char* names[] = {"Delightful Dance", "Overworld", "Blip Stream", "Aircraft", "Electrobrawl",
                         "Shadow Siege", "Sus Confusion", "Amp It Up", "Moon Raiders", "Cosmic Growl"};
  // Menu position and save number are different things: position 0 uses save 1, and the last
  // position, 9, uses save 0. Code that has a menu index must go through this mapping.
  const int saves[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  for (int i = 0; i < kBuiltinLevelCount; ++i) {
    EXPECT_STREQ(BuiltinLevels()[static_cast<size_t>(i)].sceneName, names[i]);
    EXPECT_EQ(BuiltinLevels()[static_cast<size_t>(i)].saveNumber, saves[i]);
  }
  // The lookup needs the exact scene name; a different case or a trailing space finds nothing and
  // gives null.
  EXPECT_EQ(FindBuiltinLevel("cosmic growl"), nullptr);
  EXPECT_EQ(FindBuiltinLevel("Cosmic Growl "), nullptr);
  ASSERT_NE(FindBuiltinLevel("Cosmic Growl"), nullptr);
}

TEST(BuiltinLevelTables, AnUnknownProviderGivesAnEmptyGrid) {
  // The providers are numbered 0 to 9, so 10 and -1 are the nearest values outside on either side.
  EXPECT_EQ(BuiltinTableOfSave(10), Grid{});
  EXPECT_EQ(BuiltinTableOfSave(-1), Grid{});
}

}  // namespace
}  // namespace beatpath
