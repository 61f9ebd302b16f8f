/*
 * Checks the conversions between the level's flat integer arrays and the forms used in memory:
 * grids of rows and columns, and colours. Grids are flattened and cut back, including lengths that
 * do not divide evenly. Colours go to whole hundredths and back, which loses precision and alpha.
 * Impossible column counts and colours that are too short must throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/levels/Level.h"

namespace beatpath {
namespace {

TEST(LevelGrids, FlattensRowAfterRowAndCutsBack) {
  Grid grid(2, 4);
  int32_t value = 1;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) grid.at(r, c) = value++;
  // The cell at row r, column c lands at r * 4 + c: row 1, column 2 holds 7 and becomes element 6.
  const IntArray flat = GridToArray(grid);
  EXPECT_EQ(flat, (IntArray{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ArrayToGrid(flat, 4), grid);
}

TEST(LevelGrids, EmptyGridFlattensToEmptyArray) {
  EXPECT_TRUE(GridToArray(Grid()).empty());
  EXPECT_TRUE(GridToArray(Grid(0, 5)).empty());
}

TEST(LevelGrids, CuttingDropsTheIncompleteLastRow) {
  struct Case {
    int length, columns, rows;
  };
  for (Case c : {Case{7, 5, 1}, Case{3, 4, 0}, Case{0, 4, 0}, Case{10, 5, 2}, Case{9, 4, 2}}) {
    IntArray array(static_cast<size_t>(c.length));
    for (int i = 0; i < c.length; ++i) array[static_cast<size_t>(i)] = i * 10;
    const Grid grid = ArrayToGrid(array, c.columns);
    SCOPED_TRACE(std::to_string(c.length) + " values into " + std::to_string(c.columns));
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.columns, c.columns);
    ASSERT_EQ(grid.cells.size(), static_cast<size_t>(c.rows * c.columns));
    // A grid without rows has no last cell to look at. Otherwise that cell shows where the cut
    // fell: 9 values in 4 columns keep 8, so it holds 70 and the value 80 is dropped.
    if (c.rows > 0) {
      EXPECT_EQ(grid.at(c.rows - 1, c.columns - 1), (c.rows * c.columns - 1) * 10);
    }
  }
}

TEST(LevelGrids, RefusesAColumnCountBelowOne) {
  const IntArray array{1, 2, 3};
  EXPECT_THROW(ArrayToGrid(array, 0), std::invalid_argument);
  EXPECT_THROW(ArrayToGrid(array, -4), std::invalid_argument);
}

TEST(LevelColors, StoresHundredthsRoundedHalfToEven) {
  struct Case {
    bp::Color color;
    IntArray stored;
  };
  // Ties go to the even neighbour: 12.5 becomes 12 and 37.5 becomes 38. Values outside 0 to 1 are
  // kept, so 2.5 gives 250; only the integer range limits them.
  const Case cases[] = {
      {bp::HSVToRGB(0.6f, 0.7f, 0.9f), {27, 52, 90}},  // the workspace's default colour
      {{0.125f, 0.375f, 1.0f}, {12, 38, 100}},
      {{0.0f, 0.005f, 0.015f}, {0, 0, 2}},
      {{-0.125f, 2.5f, 0.999f}, {-12, 250, 100}},
      {{1e30f, -1e30f, std::nanf("")}, {2147483647, -2147483647 - 1, 0}},  // clamped, never undefined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(bp::ToString(c.color));
    EXPECT_EQ(ColorToArray(c.color), c.stored);
  }
}

TEST(LevelColors, ReadsHundredthsWithAlphaOne) {
  // The fourth number is ignored: alpha comes back as 1, not 0.55, and storing the colour again
  // yields three numbers.
  const IntArray stored{27, 52, 90, 55};
  const bp::Color color = ArrayToColor(stored);
  EXPECT_FLOAT_EQ(color.r, 0.27f);
  EXPECT_FLOAT_EQ(color.g, 0.52f);
  EXPECT_FLOAT_EQ(color.b, 0.9f);
  EXPECT_EQ(color.a, 1.0f);
  EXPECT_EQ(ColorToArray(color), (IntArray{27, 52, 90}));
}

TEST(LevelColors, RefusesFewerThanThreeComponents) {
  EXPECT_THROW(ArrayToColor(IntArray{10, 20}), std::invalid_argument);
  EXPECT_THROW(ArrayToColor(IntArray{}), std::invalid_argument);
}

}  // namespace
}  // namespace beatpath
