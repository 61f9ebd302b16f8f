// The path grid as anchors: hundredths rounded halves to even, row order,
// and the editor's 0.01 raster.

#include <gtest/gtest.h>

#include <vector>

#include "game/levels/PathGrid.h"

using namespace beatpath;

TEST(PathGrid, AnchorsBecomeRowsOfHundredths) {
  struct Case {
    const char* name;
    PathAnchor anchor;
    std::vector<int32_t> row;
  };
  // The half cases are exact in binary, so they hit the tie: 0.125 is 12.5 hundredths and gives
  // 12, 0.375 is 37.5 and gives 38, -0.125 gives -12. The last column is copied unscaled, so 359
  // stays 359.
  const Case cases[] = {
      {"dragged to (1.5, 0, -2.25)", {{1.5f, 0, -2.25f}, 0}, {150, 0, -225, 0}},
      {"key move from 1.23 by 0.1", {{1.23f + 0.1f, 0, 0}, 10}, {133, 0, 0, 10}},
      {"half a hundredth goes to even", {{0.125f, 0.375f, -0.125f}, 359}, {12, 38, -12, 359}},
      {"raised and far", {{-412.07f, 33.3f, 1000.01f}, 45}, {-41207, 3330, 100001, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid grid = PathGridFromAnchors(std::vector<PathAnchor>{c.anchor});
    ASSERT_EQ(grid.rows, 1);
    ASSERT_EQ(grid.columns, kPathGridColumns);
    EXPECT_EQ(grid.cells, c.row);
  }
}

TEST(PathGrid, RowsKeepAnchorOrder) {
  const std::vector<PathAnchor> anchors = {{{0, 0, 0}, 0}, {{10.5f, 2, 3}, 90}, {{-4, 0, 20.25f}, 350}};
  const Grid grid = PathGridFromAnchors(anchors);
  ASSERT_EQ(grid.rows, 3);
  // Row first, then column: the second anchor's x of 10.5 is stored as 1050.
  EXPECT_EQ(grid.at(1, 0), 1050);
  EXPECT_EQ(grid.at(2, 2), 2025);
  EXPECT_EQ(grid.at(2, 3), 350);
  EXPECT_EQ(grid.at(0, 0), 0);
  // An empty list still gives a grid with its full column count.
  EXPECT_EQ(PathGridFromAnchors({}).columns, kPathGridColumns);
}

TEST(PathGrid, SnapRoundsEachCoordinateToHundredths) {
  struct Case {
    float in, out;
  };
  // Negatives go to the nearest step, not toward zero: -0.006 is -0.6 hundredths and becomes
  // -0.01.
  const Case cases[] = {{1.234f, 1.23f}, {1.236f, 1.24f}, {-2.2549f, -2.25f}, {0.0f, 0.0f}, {7.0f, 7.0f},
                        {0.004f, 0.0f},   {-0.006f, -0.01f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapToHundredths(c.in), c.out) << c.in;
  const bp::Vector3 snapped = SnapToHundredths(bp::Vector3{1.501f, -0.004f, -2.2519f});
  EXPECT_FLOAT_EQ(snapped.x, 1.5f);
  // Rounding -0.004 may give negative zero, which this comparison takes as equal to 0.
  EXPECT_FLOAT_EQ(snapped.y, 0.0f);
  EXPECT_FLOAT_EQ(snapped.z, -2.25f);
  // A snapped anchor is stored as exactly what it shows.
  EXPECT_EQ(PathGridFromAnchors(std::vector<PathAnchor>{{snapped, 0}}).cells, (std::vector<int32_t>{150, 0, -225, 0}));
}
