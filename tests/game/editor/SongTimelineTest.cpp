// The song timeline's run along the grid: the speed from the portals, the
// start time found from the view's left edge, the beat lines at the speeds
// the portals set, and the state a play-test from the view starts in.

#include <gtest/gtest.h>

#include <cmath>

#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/editor/BeatMap.h"
#include "game/editor/PortalState.h"
#include "game/editor/SongTimeline.h"

namespace beatpath {
namespace {

// Catalogue indices by kind, so the tests read as what they place.
int32_t IndexOf(ItemKind kind) {
  const auto& entries = EditorCatalogueEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == kind) return static_cast<int32_t>(i);
  ADD_FAILURE() << "no such kind";
  return -1;
}

FlatItemValues At(ItemKind kind, int x, int z = 0, int y = 0) {
  return {.index = IndexOf(kind), .angle = 0, .x = x, .y = y, .z = z};
}

TEST(SongTimeline, TheThreeSpeedPortalsSetTheirSpeedsAndNothingElseDoes) {
  EXPECT_EQ(SongTimeline::PortalSpeed(IndexOf(ItemKind::SpeedSlow)), 10.4f);
  EXPECT_EQ(SongTimeline::PortalSpeed(IndexOf(ItemKind::SpeedNormal)), 12.9f);
  EXPECT_EQ(SongTimeline::PortalSpeed(IndexOf(ItemKind::SpeedFast)), 15.6f);
  for (int32_t other : {IndexOf(ItemKind::Block), IndexOf(ItemKind::Finish), -1, 500})
    EXPECT_EQ(SongTimeline::PortalSpeed(other), std::nullopt) << other;
}

TEST(SongTimeline, TheLastPortalFoundInAColumnWins) {
  FlatGrid grid;
  grid.Append(At(ItemKind::SpeedNormal, 40, -4));
  grid.Append(At(ItemKind::SpeedFast, 40, 4));
  grid.Append(At(ItemKind::SpeedNormal, 41, 1));
  grid.Append(At(ItemKind::SpeedSlow, 41, 1));
  grid.Append(At(ItemKind::Block, 41, 2));
  EXPECT_EQ(SongTimeline::SpeedAtColumn(grid, 40, 10.4f), 15.6f);
  EXPECT_EQ(SongTimeline::SpeedAtColumn(grid, 41, 15.6f), 10.4f);  // layer 1 in cell order
  EXPECT_EQ(SongTimeline::SpeedAtColumn(grid, 42, 12.9f), 12.9f);  // no portal: unchanged
  EXPECT_EQ(SongTimeline::SpeedAtColumn(grid, 5000, 12.9f), 12.9f);  // clipped to the grid
}

TEST(SongTimeline, PlaybackStartsAtTheSongStartWhenTheViewIsAtTheBeginning) {
  FlatGrid grid;
  for (float left : {0.0f, -20.0f}) {
    const SongTimeline::Start start = SongTimeline::FindStart(grid, left, 1500);
    EXPECT_FLOAT_EQ(start.songTime, 1.5f);
    EXPECT_FLOAT_EQ(start.playX, 0.0f);
    EXPECT_FLOAT_EQ(start.speed, 10.4f);
  }
}

TEST(SongTimeline, TheStartTimeIsTheRunSimulatedUpToTheLeftEdge) {
  // 10.4 x 0.06 = 0.624 a step until a step lands in column 50 (the 81st, at
  // 50.544); then 15.6 x 0.06 = 0.936 a step: 160 more to pass 200.
  FlatGrid grid;
  grid.Append(At(ItemKind::SpeedFast, 50, 2));
  const SongTimeline::Start start = SongTimeline::FindStart(grid, 200, 1500);
  EXPECT_NEAR(start.songTime, 1.5f + 241 * 0.06f, 1e-3f);
  EXPECT_NEAR(start.playX, 50.544f + 160 * 0.936f, 1e-2f);
  EXPECT_FLOAT_EQ(start.speed, 15.6f);

  // Without the portal the same edge takes 321 steps of 0.624.
  const SongTimeline::Start plain = SongTimeline::FindStart(FlatGrid(), 200, 0);
  EXPECT_NEAR(plain.songTime, 321 * 0.06f, 1e-3f);
}

TEST(BeatMap, BeatsFallAtTheTempoAndMoveFartherApartPastAFastPortal) {
  FlatGrid grid;
  BeatMap map;
  map.Rebuild(grid);
  // 120 beats a minute: a beat every 0.5 s, 5.2 units at 10.4; quarters every 1.3.
  const auto lines = map.LinesBetween(0, 10.5f, 120, 0);
  ASSERT_EQ(lines.size(), 9u);
  const BeatKind kinds[] = {BeatKind::Beat, BeatKind::Quarter, BeatKind::Half, BeatKind::Quarter, BeatKind::Beat};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(lines[i].x, 1.3f * static_cast<float>(i), 1e-4f) << i;
    EXPECT_EQ(lines[i].kind, kinds[i % 4]) << i;
  }

  // A portal at 52 (reached at 5 s, beat 10): from there 7.8 units a beat.
  grid.Append(At(ItemKind::SpeedFast, 52, -3));
  map.Rebuild(grid);
  EXPECT_NEAR(map.TimeAt(52), 5.0, 1e-5);
  EXPECT_NEAR(map.TimeAt(59.8), 5.5, 1e-5);
  EXPECT_NEAR(map.XAt(6.0), 67.6, 1e-4);
  std::vector<float> beats;
  for (const BeatLine& line : map.LinesBetween(50, 68, 120, 0))
    if (line.kind == BeatKind::Beat) beats.push_back(line.x);
  ASSERT_EQ(beats.size(), 3u);
  EXPECT_NEAR(beats[0], 52.0f, 1e-3f);
  EXPECT_NEAR(beats[1], 59.8f, 1e-3f);
  EXPECT_NEAR(beats[2], 67.6f, 1e-3f);
}

TEST(BeatMap, TheSongStartTimeShiftsTheBeatsAlongTheGrid) {
  BeatMap map;
  map.Rebuild(FlatGrid());
  // The level starts a quarter of a second in: x = 0 is half a beat.
  const auto lines = map.LinesBetween(0, 6, 120, 0.25f);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NEAR(lines[0].x, 0.0f, 1e-4f);
  EXPECT_EQ(lines[0].kind, BeatKind::Half);
  EXPECT_NEAR(lines[2].x, 2.6f, 1e-4f);
  EXPECT_EQ(lines[2].kind, BeatKind::Beat);
  EXPECT_TRUE(map.LinesBetween(0, 100, 0, 0).empty());  // no tempo, no lines
}

TEST(PortalState, ThePortalsBeforeTheColumnSetThePlaytestsStart) {
  FlatGrid grid;
  grid.Append(At(ItemKind::RocketPortal, 10));
  grid.Append(At(ItemKind::SmallPortal, 20, 3));
  grid.Append(At(ItemKind::SpeedFast, 30));
  grid.Append(At(ItemKind::GravityFlipPortal, 40, -4));
  grid.Append(At(ItemKind::WavePortal, 40, 4));  // same column, later layer: met after
  grid.Append(At(ItemKind::NormalSizePortal, 50));
  grid.Append(At(ItemKind::GravityNormalPortal, 60));
  grid.Append(At(ItemKind::SpeedNormal, 60));
  struct Case {
    int column;
    int shape;
    bool mini, upsideDown;
    float speed;
  };
  const Case cases[] = {
      {0, 0, false, false, 10.4f},
      {10, 0, false, false, 10.4f},  // the portal in the start column is not behind the avatar
      {11, 1, false, false, 10.4f},
      {25, 1, true, false, 10.4f},
      {31, 1, true, false, 15.6f},
      {45, 2, true, true, 15.6f},
      {55, 2, false, true, 15.6f},
      {1999, 2, false, false, 12.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const PlaytestStart start = PortalState::StartAt(grid, c.column, scene::kFlatEditor);
    EXPECT_FLOAT_EQ(start.distance, static_cast<float>(c.column));
    EXPECT_EQ(start.shape, c.shape);
    EXPECT_EQ(start.mini, c.mini);
    EXPECT_EQ(start.upsideDown, c.upsideDown);
    EXPECT_FLOAT_EQ(start.speed, c.speed);
    EXPECT_EQ(start.returnScene, scene::kFlatEditor);
  }
}

}  // namespace
}  // namespace beatpath
