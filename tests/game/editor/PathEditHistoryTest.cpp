// Undo and redo of the anchor list: order, the redo steps a new change
// clears, no-op changes, and at least 200 steps kept.

#include <gtest/gtest.h>

#include <vector>

#include "game/editor/PathEditHistory.h"

using namespace beatpath;

namespace {
PathEditHistory::Anchors Path(float lastX) {
  return {{{0, 0, 0}, 0}, {{lastX, 0, 0}, 0}};
}
}  // namespace

TEST(PathEditHistory, UndoAndRedoWalkTheSteps) {
  PathEditHistory h;
  h.Record(Path(1), Path(2));
  h.Record(Path(2), Path(3));
  auto back = h.Undo(Path(3));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Path(2));
  back = h.Undo(*back);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Path(1));
  EXPECT_FALSE(h.Undo(*back));
  auto forward = h.Redo(Path(1));
  ASSERT_TRUE(forward);
  EXPECT_EQ(*forward, Path(2));
  forward = h.Redo(*forward);
  ASSERT_TRUE(forward);
  EXPECT_EQ(*forward, Path(3));
  EXPECT_FALSE(h.Redo(*forward));
}

TEST(PathEditHistory, ANewChangeClearsRedo) {
  PathEditHistory h;
  h.Record(Path(1), Path(2));
  ASSERT_TRUE(h.Undo(Path(2)));
  EXPECT_EQ(h.redoCount(), 1);
  h.Record(Path(1), Path(5));
  EXPECT_EQ(h.redoCount(), 0);
  EXPECT_EQ(*h.Undo(Path(5)), Path(1));
}

TEST(PathEditHistory, AChangeThatChangedNothingIsNoStep) {
  PathEditHistory h;
  h.Record(Path(1), Path(1));
  EXPECT_EQ(h.undoCount(), 0);
}

TEST(PathEditHistory, KeepsTheLatestStepsBeyondTwoHundred) {
  PathEditHistory h;
  const int steps = 300;
  for (int i = 0; i < steps; ++i) h.Record(Path(static_cast<float>(i)), Path(static_cast<float>(i + 1)));
  EXPECT_GE(h.undoCount(), 200);
  PathEditHistory::Anchors current = Path(static_cast<float>(steps));
  int undone = 0;
  while (auto back = h.Undo(current)) {
    current = *back;
    ++undone;
  }
  EXPECT_EQ(undone, PathEditHistory::kDefaultCapacity);
  // The oldest steps went first: the walk back ends at the oldest step kept.
  EXPECT_EQ(current, Path(static_cast<float>(steps - PathEditHistory::kDefaultCapacity)));
}
