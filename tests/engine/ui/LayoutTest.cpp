/*
 * Checks layout arithmetic at two levels. The first tests call RectTransform and Canvas directly,
 * handing in a parent rectangle or a screen size, so they need no running engine. The later ones
 * build widgets in a UITestRig, run frames, and read back where the widgets landed through
 * ScreenRectOf, laidOutRect and Raycast. Rectangles are given by their bottom-left corner and y
 * grows upwards, so "below" means a smaller y throughout.
 */
#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

struct RectCase {
  const char* name;
  RectLayout layout;
  UIRect expected;
};

TEST(UILayout, RectTransformPlacesByAnchorsPivotAndOffsets) {
  const UIRect parent{100, 50, 800, 400};
  // The top-left case, step by step: the anchor is the parent's corner (100, 450), the offset (20,
  // -30) puts the pivot at (120, 420), and as the pivot is the top edge, y is 420 - 80 = 340.
  // Where the anchors are apart, sizeDelta is added to the span between them: 800 - 40 = 760 wide.
  const RectCase cases[] = {
      {"centred fixed size", {}, {100 + 400 - 50, 50 + 200 - 50, 100, 100}},
      {"top-left corner, pivot top-left",
       {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .anchoredPosition = {20, -30}, .sizeDelta = {160, 80}},
       {120, 50 + 400 - 30 - 80, 160, 80}},
      {"stretch with margins",
       {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0.5f, 0.5f}, .anchoredPosition = {0, 0}, .sizeDelta = {-40, -20}},
       {120, 60, 760, 380}},
      {"bottom strip stretching in x",
       {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 10}, .sizeDelta = {0, 60}},
       {100, 60, 800, 60}},
      {"right edge, pivot right",
       {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f}, .anchoredPosition = {-10, 0}, .sizeDelta = {50, 50}},
       {100 + 800 - 10 - 50, 50 + 200 - 25, 50, 50}},
  };
  for (const RectCase& c : cases) {
    RectTransform rt;
    rt.Apply(c.layout);
    const UIRect r = rt.RectIn(parent);
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
  }
}

TEST(UILayout, OffsetsRoundTripAndStretch) {
  RectTransform rt;
  rt.pivot = {0.25f, 0.75f};
  rt.SetAnchors({0.1f, 0.2f}, {0.9f, 0.8f});
  // Each offset is measured from its own anchor corner, so a negative offsetMax is an inset. The
  // four values must come back unchanged with a pivot that is off centre.
  rt.SetOffsets({5, 7}, {-11, -13});
  EXPECT_FLOAT_EQ(rt.offsetMin().x, 5);
  EXPECT_FLOAT_EQ(rt.offsetMin().y, 7);
  EXPECT_FLOAT_EQ(rt.offsetMax().x, -11);
  EXPECT_FLOAT_EQ(rt.offsetMax().y, -13);
  // The arguments run left, bottom, right, top: 1000 - 10 - 30 = 960 and 500 - 20 - 40 = 440. The
  // anchors set above must be replaced as well; a left anchor still at 0.1 would put x at 110.
  rt.Stretch(10, 20, 30, 40);
  const UIRect r = rt.RectIn({0, 0, 1000, 500});
  EXPECT_EQ(r, (UIRect{10, 20, 960, 440}));
}

TEST(UILayout, CanvasScaleFollowsTheScreen) {
  struct ScaleCase {
    int w, h;
    float match;
    float expected;
  };
  // Match 0 follows the width (2400 / 1920 = 1.25) and match 1 the height (1080 / 1080 = 1). In
  // between the two ratios blend geometrically: 1920x540 gives sqrt(1 * 0.5) = 0.7071, not the
  // average 0.75.
  const ScaleCase cases[] = {
      {1920, 1080, 0.5f, 1.0f},  {3840, 2160, 0.5f, 2.0f}, {960, 540, 0.0f, 0.5f},
      {2400, 1080, 1.0f, 1.0f},  {2400, 1080, 0.0f, 1.25f}, {1920, 540, 0.5f, 0.70710678f},
  };
  for (const ScaleCase& c : cases) {
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFor(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST(UILayout, WidgetsScaleWithTheWindow) {
  // A phone-sized screen at half the reference size: the layout keeps its
  // proportions and the pointer meets the same widget.
  UITestRig rig(960, 540);
  GameObject* button = rig.Add("Pause Button", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                                .anchoredPosition = {-40, -40}, .sizeDelta = {160, 160}});
  button->AddComponent<Image>();
  rig.Frame();
  const UIRect r = rig.ui->ScreenRectOf(button);
  EXPECT_FLOAT_EQ(r.x, (1920 - 40 - 160) * 0.5f);
  EXPECT_FLOAT_EQ(r.y, (1080 - 40 - 160) * 0.5f);
  EXPECT_FLOAT_EQ(r.width, 80);
  // The button covers 860..940 by 440..520 in pixels, so this point is inside it and the next one
  // is far below.
  EXPECT_EQ(rig.ui->Raycast({900, 470}), button);
  EXPECT_EQ(rig.ui->Raycast({900, 100}), nullptr);
}

TEST(UILayout, LocalScaleShrinksASubtreeAboutItsPivot) {
  UITestRig rig;
  GameObject* panel = rig.Add("Panel", UITestRig::Box(100, 100, 400, 200));
  panel->GetComponent<RectTransform>()->pivot = {0, 0};
  // The panel now covers 100..300 by 100..200. The child hangs from the panel's top-right corner
  // (300, 200) and is halved too, which puts its own corner at (250, 150).
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  GameObject* child = rig.Add("Child", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                        .anchoredPosition = {0, 0}, .sizeDelta = {100, 100}}, panel);
  child->AddComponent<Image>();
  rig.Frame();
  // The panel shrinks towards its bottom-left pivot; the child rides along.
  EXPECT_EQ(rig.ui->ScreenRectOf(child), (UIRect{100 + 150, 100 + 50, 50, 50}));
}

TEST(UILayout, LayoutGroupStacksActiveChildrenFromTheTop) {
  UITestRig rig;
  GameObject* list = rig.Add("List", UITestRig::Box(0, 0, 600, 100));
  auto* group = list->AddComponent<LayoutGroup>();
  group->spacing = 10;
  group->paddingTop = 20;
  group->paddingLeft = 5;
  group->paddingRight = 15;
  group->fitContent = true;
  GameObject* rows[3];
  for (int i = 0; i < 3; ++i) {
    rows[i] = rig.Add("Row", UITestRig::Box(0, 0, 50, 80), list);
    rows[i]->AddComponent<Image>();
  }
  // An inactive row must take neither height nor spacing, so the third row moves up to directly
  // below the first.
  rows[1]->SetActive(false);
  rig.Frame();
  rig.Frame();
  // Height fits two rows: 20 + 80 + 10 + 80 = 190, growing from the list's own pivot.
  const UIRect listRect = list->GetComponent<RectTransform>()->laidOutRect();
  EXPECT_FLOAT_EQ(listRect.height, 190);
  const UIRect first = rig.ui->ScreenRectOf(rows[0]);
  const UIRect third = rig.ui->ScreenRectOf(rows[2]);
  EXPECT_FLOAT_EQ(first.x, 5);
  // The group overrides the 50 the row asked for: 600 - 5 - 15 = 580. The row keeps its height of
  // 80.
  EXPECT_FLOAT_EQ(first.width, 580);
  EXPECT_FLOAT_EQ(first.yMax(), listRect.yMax() - 20);
  EXPECT_FLOAT_EQ(third.yMax(), first.y - 10);
}

}  // namespace
