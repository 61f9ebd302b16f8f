// The path editor's rules: what a click does at the limits, key and twist
// steps, the angle's wrap, and where an insertion puts its anchors.

#include <gtest/gtest.h>

#include "game/editor/PathEditRules.h"

using namespace beatpath::path_edit;

// Checks the path editor's rules as plain functions, with no scene or input behind them.
// DecideClick weighs the modifiers, the anchor that was hit and the room left under the limit;
// CanInsertAround and InsertTimesAround cover what an insertion needs next. For keys, the step
// functions choose a size from the modifiers, while MoveDirection, TwistDelta and WrapAngle turn
// the keys into a direction or a new angle.
TEST(PathEditRules, ClickDecisions) {
  struct Case {
    const char* name;
    ClickInput in;
    ClickAction action;
    bool maySelect;
  };
  // An insertion adds two anchors and an append one. At 499 of 500 an insertion would reach 501,
  // so the click falls back to Select, while an append still fits. Shift is looked at first and
  // Control only once Shift has no room, which is why both keys together remove at 500 but insert
  // at 5. A case that sets no hitAnchor is a click on nothing.
  const Case cases[] = {
      {"plain click on an anchor", {.anchorCount = 4, .hitAnchor = 2}, ClickAction::Select, true},
      {"plain click on nothing", {.anchorCount = 4}, ClickAction::Select, true},
      {"shift on empty ground", {.shift = true, .anchorCount = 4}, ClickAction::Append, true},
      {"shift on an inner anchor", {.shift = true, .anchorCount = 4, .hitAnchor = 1}, ClickAction::Insert, false},
      {"shift on the first anchor still takes the click",
       {.shift = true, .anchorCount = 4, .hitAnchor = 0}, ClickAction::Insert, false},
      {"shift on an anchor with limit - 1 anchors",
       {.shift = true, .anchorCount = 499, .anchorLimit = 500, .hitAnchor = 5}, ClickAction::Select, true},
      {"shift on empty ground with limit - 1 anchors",
       {.shift = true, .anchorCount = 499, .anchorLimit = 500}, ClickAction::Append, true},
      {"shift on empty ground at the limit", {.shift = true, .anchorCount = 500, .anchorLimit = 500},
       ClickAction::Select, true},
      {"shift on an anchor at the limit", {.shift = true, .anchorCount = 500, .anchorLimit = 500, .hitAnchor = 3},
       ClickAction::Select, true},
      {"control on an anchor of three", {.control = true, .anchorCount = 3, .hitAnchor = 1}, ClickAction::Remove,
       false},
      {"control on an anchor of two", {.control = true, .anchorCount = 2, .hitAnchor = 1}, ClickAction::Select,
       false},
      {"control on nothing", {.control = true, .anchorCount = 5}, ClickAction::Select, false},
      {"shift and control: shift wins below the limit", {.shift = true, .control = true, .anchorCount = 5,
       .hitAnchor = 2}, ClickAction::Insert, false},
      {"shift and control at the limit: removal", {.shift = true, .control = true, .anchorCount = 500,
       .anchorLimit = 500, .hitAnchor = 2}, ClickAction::Remove, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClickDecision d = DecideClick(c.in);
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.maySelect, c.maySelect);
  }
}

// An insertion needs a neighbour on both sides, so the index must lie from 1 to count - 2. With
// two anchors no index qualifies.
TEST(PathEditRules, OnlyInnerAnchorsGetInsertions) {
  EXPECT_FALSE(CanInsertAround(0, 4));
  EXPECT_TRUE(CanInsertAround(1, 4));
  EXPECT_TRUE(CanInsertAround(2, 4));
  EXPECT_FALSE(CanInsertAround(3, 4));
  EXPECT_FALSE(CanInsertAround(0, 2));
  EXPECT_FALSE(CanInsertAround(1, 2));
}

TEST(PathEditRules, StepsByModifier) {
  struct Case {
    bool control, shift;
    float move;
    int angle;
  };
  // Control outranks Shift: with both held the coarse steps of 1.0 and 45 apply.
  const Case cases[] = {{false, false, 0.1f, 10}, {false, true, 0.01f, 1}, {true, false, 1.0f, 45},
                        {true, true, 1.0f, 45}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MoveStep(c.control, c.shift), c.move) << c.control << c.shift;
    EXPECT_EQ(AngleStep(c.control, c.shift), c.angle) << c.control << c.shift;
  }
}

TEST(PathEditRules, TwistsWrapRound) {
  struct Case {
    const char* name;
    int from;
    bool z, c;
    int step;
    int to;
  };
  // Z adds the step and C subtracts it, so both together cancel. Results stay within 0 to 359: 330
  // + 45 = 375 becomes 15, and 0 - 10 becomes 350.
  const Case cases[] = {
      {"C from 0", 0, false, true, 10, 350},
      {"Control Z from 330", 330, true, false, 45, 15},
      {"Z to 359 stays", 349, true, false, 10, 359},
      {"Z to 360 wraps", 350, true, false, 10, 0},
      {"Shift C from 0", 0, false, true, 1, 359},
      {"Z and C together", 120, true, true, 10, 120},
      {"neither", 120, false, false, 10, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapAngle(c.from + TwistDelta(c.z, c.c, c.step)), c.to);
  }
}

TEST(PathEditRules, KeysAddUpToADirection) {
  struct Case {
    const char* name;
    MoveKeys keys;
    bool is3d;
    bp::Vector3 dir;
  };
  // The keys are summed per axis and the sum is not normalised: W with D gives {1, 0, 1}, so a
  // diagonal step is longer than a straight one. Q and E count in 3D mode only.
  const Case cases[] = {
      {"W", {.w = true}, false, {0, 0, 1}},
      {"S", {.s = true}, false, {0, 0, -1}},
      {"A and D cancel", {.a = true, .d = true}, false, {0, 0, 0}},
      {"W and D", {.w = true, .d = true}, false, {1, 0, 1}},
      {"E in flat mode does nothing", {.e = true}, false, {0, 0, 0}},
      {"E in 3D mode raises", {.e = true}, true, {0, 1, 0}},
      {"Q and A in 3D mode", {.a = true, .q = true}, true, {-1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MoveDirection(c.keys, c.is3d), c.dir);
  }
}

TEST(PathEditRules, InsertionTimesLieHalfWayToTheNeighbours) {
  // The gaps differ on purpose, so swapped neighbours would show: (0.2 + 0.4) / 2 = 0.3 and (0.4 +
  // 0.8) / 2 = 0.6.
  const InsertTimes t = InsertTimesAround(0.2f, 0.4f, 0.8f);
  EXPECT_FLOAT_EQ(t.before, 0.3f);
  EXPECT_FLOAT_EQ(t.after, 0.6f);
}
