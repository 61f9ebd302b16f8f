// The level grid to the flat editor's buckets and back: the bucket order
// (x, then layer, then placement), the round trip, and rows the buckets
// cannot hold, which come back unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {
namespace {

// Valid catalogue indices run from 0 to 32, so the value 33 itself serves below as the first index
// the buckets cannot take.
constexpr int kCatalogue = 33;

// The defaulted comparison lets whole vectors of rows be compared in one expectation; the field
// order is the column order of the grid.
struct Row {
  int index, x, y, z, angle;
  bool operator==(const Row&) const = default;
};

// Builds the grid by hand, one row per entry in the order given, so that a test controls placement
// order exactly. RowsOf is its inverse.
Grid GridOf(const std::vector<Row>& rows) {
  Grid g(static_cast<int>(rows.size()), kLevelGridColumns);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& v = rows[r];
    const int i = static_cast<int>(r);
    g.at(i, 0) = v.index;
    g.at(i, 1) = v.x;
    g.at(i, 2) = v.y;
    g.at(i, 3) = v.z;
    g.at(i, 4) = v.angle;
  }
  return g;
}

std::vector<Row> RowsOf(const Grid& g) {
  std::vector<Row> rows;
  for (int r = 0; r < g.rows; ++r) rows.push_back({g.at(r, 0), g.at(r, 1), g.at(r, 2), g.at(r, 3), g.at(r, 4)});
  return rows;
}

class FlatConversion : public ::testing::Test {
 protected:
  void SetUp() override { bp::Log::SetQuiet(true); }
  void TearDown() override { bp::Log::SetQuiet(false); }
};

TEST_F(FlatConversion, RowsComeOutByColumnThenLayerThenPlacement) {
  // Placed out of order: a later column first, a higher layer before a lower
  // one, two objects in one cell in the order they were placed.
  const std::vector<Row> in = {
      {1, 30, 0, 2, 0}, {2, 5, 1, 4, 45}, {3, 5, 0, -4, 90}, {4, 5, 2, 0, 0},
      {5, 5, 3, 0, 180}, {6, 0, -10, 1, 355}, {7, 1999, 29, -1, 5},
  };
  // Rows 4 and 5 share x 5 and layer 0, so both land in At(0, 5): the layer comes first in that
  // call, the column second.
  const FlatGrid buckets = LevelEditor::EditorDataToFlatData(GridOf(in), kCatalogue);
  EXPECT_EQ(buckets.TotalItems(), 7);
  ASSERT_EQ(buckets.At(0, 5).size(), 2u);
  EXPECT_EQ(buckets.At(0, 5)[0].index, 4);  // the cell keeps the order of placement
  EXPECT_EQ(buckets.At(0, 5)[1].index, 5);

  // At x 5 the layers come out as -4, 0, 0, 4, which gives indices 3, 4, 5, 2. The tie at layer 0
  // is settled by placement, not by y.
  const Grid out = LevelEditor::FlatDataToEditorData(buckets, buckets.TotalItems());
  EXPECT_EQ(out.columns, kLevelGridColumns);
  const std::vector<Row> expected = {
      {6, 0, -10, 1, 355}, {3, 5, 0, -4, 90}, {4, 5, 2, 0, 0}, {5, 5, 3, 0, 180},
      {2, 5, 1, 4, 45}, {1, 30, 0, 2, 0}, {7, 1999, 29, -1, 5},
  };
  EXPECT_EQ(RowsOf(out), expected);
}

TEST_F(FlatConversion, SortedGridsSurviveTheRoundTripUnchanged) {
  std::vector<Row> sorted;
  // Ascending x outside and ascending z inside produce rows already in bucket order, so the round
  // trip has nothing to move. The remainders keep the values in range: x 1995 with z 2 gives index
  // 21, y 25 and angle 255.
  for (int x = 0; x < 2000; x += 7)
    for (int z = -4; z <= 4; z += 3) sorted.push_back({(x + z + 4) % kCatalogue, x, (x % 40) - 10, z, (x * 5) % 360});
  const Grid grid = GridOf(sorted);
  const FlatGrid buckets = LevelEditor::EditorDataToFlatData(grid, kCatalogue);
  EXPECT_EQ(LevelEditor::FlatDataToEditorData(buckets, buckets.TotalItems()), grid);
}

TEST_F(FlatConversion, EmptyAndAbsentGridsGiveEmptyBucketsAndAnEmptyFiveColumnGrid) {
  // One grid has no shape of its own and the other has five columns but no rows; both must come
  // back with five columns.
  for (const Grid& grid : {Grid(), Grid(0, kLevelGridColumns)}) {
    const FlatGrid buckets = LevelEditor::EditorDataToFlatData(grid, kCatalogue);
    EXPECT_EQ(buckets.TotalItems(), 0);
    const Grid out = LevelEditor::FlatDataToEditorData(buckets, 0);
    EXPECT_EQ(out.rows, 0);
    EXPECT_EQ(out.columns, kLevelGridColumns);
  }
}

TEST_F(FlatConversion, RowsOutsideTheBucketsAreKeptAndRejoinAtTheirColumn) {
  struct Case {
    const char* what;
    Row row;
  };
  // Each row breaks one limit only, so a failure points at that limit. The first test places rows
  // at x 1999 and at layers -4 and 4, which do fit.
  const Case cases[] = {
      {"before the first column", {1, -3, 0, 0, 0}},
      {"past the last column", {1, 2400, 0, 0, 0}},
      {"a layer below -4", {1, 10, 0, -5, 0}},
      {"a layer above 4", {1, 10, 0, 9, 0}},
      {"an index past the catalogue", {kCatalogue, 10, 0, 0, 0}},
      {"a negative index", {-1, 10, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Row> in = {{0, 0, 0, 0, 0}, {2, 10, 1, 0, 0}, c.row, {3, 20, 0, 0, 0}};
    const FlatGrid buckets = LevelEditor::EditorDataToFlatData(GridOf(in), kCatalogue);
    // The total counts bucketed rows only: four go in, one is kept aside, three are counted. The
    // conversion back still has to return four.
    EXPECT_EQ(buckets.TotalItems(), 3);
    ASSERT_EQ(buckets.keptAside().size(), 1u);
    const std::vector<Row> out = RowsOf(LevelEditor::FlatDataToEditorData(buckets, buckets.TotalItems()));
    ASSERT_EQ(out.size(), 4u);
    // Still in ascending x, and the kept row is unchanged.
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].x, out[i].x);
    // The position among rows of equal x is left open; only ascending x and the presence of the
    // unchanged row are required.
    EXPECT_NE(std::find(out.begin(), out.end(), c.row), out.end());
  }
}

TEST_F(FlatConversion, AWrongCountDoesNotCutOrPadTheGrid) {
  const std::vector<Row> in = {{1, 3, 0, 0, 0}, {2, 4, 0, 0, 0}};
  const FlatGrid buckets = LevelEditor::EditorDataToFlatData(GridOf(in), kCatalogue);
  // The claimed count is below or above the real two rows, and both rows must come back each time.
  for (int claimed : {0, 1, 5}) EXPECT_EQ(RowsOf(LevelEditor::FlatDataToEditorData(buckets, claimed)), in);
}

}  // namespace
}  // namespace beatpath
