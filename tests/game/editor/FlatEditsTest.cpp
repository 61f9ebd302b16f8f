// The flat editor's changes to the grid: the replace rules with and without
// Left Control, the object limit, strokes, removal, a layer's clear, and
// undo and redo of each kind of change.

#include <gtest/gtest.h>

#include <vector>

#include "game/editor/FlatEdits.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {
namespace {

// Runs FlatEdits on an empty FlatGrid, the pair held together in Edits, and reads the result
// straight from the grid. Changes go in through Place, RemoveAt and ClearLayer. Results come back
// as a cell's contents from At, as a count from TotalItems, or as a whole snapshot from Saved that
// undo and redo must reproduce. The limit is an argument of each Place call, so a test can tighten
// it or lift it out of the way without any setup.
constexpr int kLimit = 100;

FlatItemValues Item(int index, int x, int y, int z = 0, int angle = 0) {
  return {.index = index, .angle = angle, .x = x, .y = y, .z = z};
}

// Everything the grid holds, as the level grid would store it.
Grid Saved(const FlatGrid& grid) { return LevelEditor::FlatDataToEditorData(grid, grid.TotalItems()); }

// The grid stands before the edits because members are initialised in declaration order and edits
// is built from grid.
struct Edits {
  FlatGrid grid;
  FlatEdits edits{grid};
};

TEST(FlatEdits, PlacingReplacesOnlyTheSameKindAndAngleUnlessControlIsHeld) {
  struct Case {
    const char* what;
    FlatItemValues second;
    bool control;
    std::vector<int> cellIndices;  // the cell afterwards, in order
  };
  // Each second object meets item 4 at column 10, height 2, angle 45. Without Control both kind
  // and angle must match for a replacement, so item 4 at 90 degrees stacks. With Control neither
  // counts, and item 5 at 90 degrees is left alone.
  const Case cases[] = {
      {"same kind, same angle: replaced", Item(4, 10, 2, 0, 45), false, {4}},
      {"other angle: stacks", Item(4, 10, 2, 0, 90), false, {4, 4}},
      {"other kind: stacks", Item(5, 10, 2, 0, 45), false, {4, 5}},
      {"other height: a different cell", Item(4, 10, 3, 0, 45), false, {4, 4}},
      {"control: replaces everything at that height", Item(5, 10, 2, 0, 90), true, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edits e;
    ASSERT_EQ(e.edits.Place(Item(4, 10, 2, 0, 45), false, kLimit), PlaceOutcome::Placed);
    ASSERT_EQ(e.edits.Place(c.second, c.control, kLimit), PlaceOutcome::Placed);
    std::vector<int> indices;
    // A cell covers a whole column of a layer, all heights together, so the "other height" case
    // still finds both objects here.
    for (const auto& v : e.grid.At(0, 10)) indices.push_back(v.index);
    EXPECT_EQ(indices, c.cellIndices);
    // The total shows that nothing was left behind in, or added to, some other cell.
    EXPECT_EQ(e.grid.TotalItems(), static_cast<int>(c.cellIndices.size()));
  }
}

TEST(FlatEdits, ControlLeavesOneObjectInACellThatHeldMany) {
  Edits e;
  // Five different kinds, so each one stacks instead of replacing the one before it.
  for (int i = 0; i < 5; ++i) e.edits.Place(Item(i, 7, 0), false, kLimit);
  e.edits.Place(Item(9, 7, 1), false, kLimit);  // another height in the same column stays
  e.edits.Place(Item(2, 7, 0, 0, 180), true, kLimit);
  ASSERT_EQ(e.grid.At(0, 7).size(), 2u);
  // The survivor comes first: the five objects at height 0 are taken out and the new one is
  // appended after item 9.
  EXPECT_EQ(e.grid.At(0, 7)[0].index, 9);
  EXPECT_EQ(e.grid.At(0, 7)[1], Item(2, 7, 0, 0, 180));
}

TEST(FlatEdits, NothingIsPlacedOutsideTheGridOrAtTheLimit) {
  Edits e;
  // Each object is one step beyond a bound: columns run from 0 to 1999, heights from -10 to 29,
  // layers from -4 to 4.
  for (const FlatItemValues& outside : {Item(0, -1, 0), Item(0, 2000, 0), Item(0, 5, -11), Item(0, 5, 30),
                                        Item(0, 5, 0, -5), Item(0, 5, 0, 5)})
    EXPECT_EQ(e.edits.Place(outside, false, kLimit), PlaceOutcome::OutsideGrid);
  for (const FlatItemValues& edge : {Item(0, 0, -10), Item(0, 1999, 29), Item(0, 3, 0, -4), Item(0, 3, 0, 4)})
    EXPECT_EQ(e.edits.Place(edge, false, kLimit), PlaceOutcome::Placed);
  EXPECT_EQ(e.grid.TotalItems(), 4);

  Edits full;
  for (int x = 0; x < 3; ++x) full.edits.Place(Item(1, x, 0), false, 3);
  // Column 9 is empty, so only the count of 3 against the limit of 3 can refuse this.
  EXPECT_EQ(full.edits.Place(Item(1, 9, 0), false, 3), PlaceOutcome::AtLimit);
  // Not even a replacement of an identical object goes through at the limit.
  EXPECT_EQ(full.edits.Place(Item(1, 0, 0), true, 3), PlaceOutcome::AtLimit);
  EXPECT_EQ(full.grid.TotalItems(), 3);
}

TEST(FlatEdits, EachKindOfChangeUndoesAndRedoesAsOneStep) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; kLimit is a
    // namespace constant.
    void (*change)(FlatEdits&);
  };
  const Case cases[] = {
      {"a placement", [](FlatEdits& e) { e.Place(Item(3, 50, 1), false, kLimit); }},
      {"a replacement", [](FlatEdits& e) { e.Place(Item(6, 12, 0), true, kLimit); }},
      {"a stroke of placements",
       [](FlatEdits& e) {
         e.BeginStroke();
         for (int x = 20; x < 26; ++x) e.Place(Item(1, x, 4), false, kLimit);
         e.EndStroke();
       }},
      {"a removal stroke",
       [](FlatEdits& e) {
         e.BeginStroke();
         e.RemoveAt(0, 12, 0);
         e.RemoveAt(0, 13, 0);
         // The stroke crosses into layer -2, and must still count as one step.
         e.RemoveAt(-2, 12, 0);
         e.EndStroke();
       }},
      {"a layer's clear", [](FlatEdits& e) { e.ClearLayer(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edits e;
    // A starting level with stacked cells and several layers.
    e.edits.Place(Item(2, 12, 0), false, kLimit);
    e.edits.Place(Item(4, 12, 0, 0, 90), false, kLimit);
    e.edits.Place(Item(5, 12, 0, -2), false, kLimit);
    e.edits.Place(Item(2, 13, 0), false, kLimit);
    const Grid before = Saved(e.grid);
    // The setup's own placements are steps too, so the check below compares with this count and
    // not with zero.
    const size_t steps = e.edits.undoSteps();

    c.change(e.edits);
    const Grid after = Saved(e.grid);
    // Without this, a change that did nothing would pass the undo and redo comparisons below.
    ASSERT_NE(after, before);
    EXPECT_EQ(e.edits.undoSteps(), steps + 1);

    EXPECT_TRUE(e.edits.Undo());
    EXPECT_EQ(Saved(e.grid), before);
    EXPECT_TRUE(e.edits.Redo());
    EXPECT_EQ(Saved(e.grid), after);
    EXPECT_FALSE(e.edits.Redo());
  }
}

TEST(FlatEdits, UndoingTwiceAndRedoingOnceRestoresTheMiddleState) {
  Edits e;
  e.edits.Place(Item(1, 1, 0), false, kLimit);
  const Grid one = Saved(e.grid);
  e.edits.Place(Item(1, 2, 0), false, kLimit);
  const Grid two = Saved(e.grid);
  e.edits.Place(Item(1, 3, 0), false, kLimit);
  e.edits.Undo();
  e.edits.Undo();
  EXPECT_EQ(Saved(e.grid), one);
  e.edits.Redo();
  EXPECT_EQ(Saved(e.grid), two);
  // A new change ends the redo line.
  e.edits.Place(Item(7, 9, 0), false, kLimit);
  EXPECT_FALSE(e.edits.CanRedo());
}

TEST(FlatEdits, AtLeastTwoHundredStepsCanBeUndone) {
  Edits e;
  // The limit is 10000 because kLimit would refuse everything after the hundredth object. Each
  // object has its own column, so none replaces another and every placement is a step.
  for (int x = 0; x < 260; ++x) e.edits.Place(Item(x % 30, x, x % 20), false, 10000);
  for (int i = 0; i < 260; ++i) ASSERT_TRUE(e.edits.Undo()) << i;
  EXPECT_EQ(e.grid.TotalItems(), 0);
  EXPECT_FALSE(e.edits.Undo());
}

TEST(FlatEdits, ChangesThatDoNothingLeaveNoStep) {
  Edits e;
  e.edits.BeginStroke();
  e.edits.RemoveAt(0, 5, 5);  // an empty cell
  e.edits.Place(Item(0, 5000, 0), false, kLimit);
  e.edits.EndStroke();
  e.edits.ClearLayer(3);
  EXPECT_FALSE(e.edits.CanUndo());
  // The revision must stay put as well, or a refused edit would look like a change to whoever
  // compares revisions.
  EXPECT_EQ(e.edits.revision(), 0u);
}

TEST(FlatEdits, PickingFindsTheFirstObjectAtThatHeight) {
  Edits e;
  e.edits.Place(Item(8, 30, 1, 2, 45), false, kLimit);
  e.edits.Place(Item(9, 30, 2, 2, 90), false, kLimit);
  e.edits.Place(Item(10, 30, 2, 2, 135), false, kLimit);
  // Items 9 and 10 share this height; the one placed earlier is picked.
  EXPECT_EQ(e.edits.PickAt(2, 30, 2), Item(9, 30, 2, 2, 90));
  EXPECT_EQ(e.edits.PickAt(2, 30, 1), Item(8, 30, 1, 2, 45));
  EXPECT_EQ(e.edits.PickAt(2, 30, 3), std::nullopt);
  EXPECT_EQ(e.edits.PickAt(1, 30, 2), std::nullopt);   // another layer
  EXPECT_EQ(e.edits.PickAt(2, -1, 2), std::nullopt);   // off the grid
  EXPECT_EQ(e.edits.PickAt(2, 2000, 2), std::nullopt);
}

}  // namespace
}  // namespace beatpath
