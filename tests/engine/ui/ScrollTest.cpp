/*
 * Taps, wheels and drags a masked list of buttons, checking which entry is clicked and how far the
 * content has moved. The content's anchoredPosition.y is 0 at the top of the list and grows as
 * later entries come into view.
 */
#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// A 400-high viewport at y = 200..600 holding ten 100-high level buttons.
struct ScrollRig : UITestRig {
  ScrollRig() {
    GameObject* view = Add("Recent", Box(100, 200, 600, 400));
    view->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    // Pinned to the top edge of the view; the group gives it its height, 10 * 100 = 1000.
    GameObject* content = Add("Content", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                          .anchoredPosition = {0, 0}, .sizeDelta = {0, 0}}, view);
    auto* group = content->AddComponent<LayoutGroup>();
    group->fitContent = true;
    scroll->content = content->GetComponent<RectTransform>();
    for (int i = 0; i < 10; ++i) {
      GameObject* entry = Add("Level", Box(0, 0, 600, 100), content);
      entry->AddComponent<Image>();
      entry->AddComponent<Button>()->onClick.AddListener([this, i] { clicked = i; });
    }
    Frame();
    Frame();
  }
  ScrollRect* scroll;
  int clicked = -1;
};

TEST(UIScroll, TapPicksTheEntryUnderThePointer) {
  ScrollRig rig;
  rig.MoveTo({300, 550});
  rig.Click({300, 550});
  EXPECT_EQ(rig.clicked, 0);
  // 350 below the view's top at 600, which is inside the fourth entry.
  rig.Click({300, 250});
  EXPECT_EQ(rig.clicked, 3);
}

TEST(UIScroll, WheelAndDragMoveTheContentWithinRange) {
  ScrollRig rig;
  InputEvent wheel;
  wheel.type = InputEvent::Type::Scroll;
  wheel.scroll = {0, -2};  // wheel down: the list moves up
  rig.MoveTo({300, 400});
  Input::QueueEvent(wheel);
  rig.Frame();
  // Two wheel steps of 80 units each.
  EXPECT_FLOAT_EQ(rig.scroll->content->anchoredPosition.y, 160);

  // A drag that starts on an entry scrolls and does not click it.
  rig.Press({300, 300});
  rig.MoveTo({300, 340});
  // Far beyond the end, so the offset must stop at 1000 - 400 = 600.
  rig.MoveTo({300, 2000});
  rig.Release({300, 2000});
  EXPECT_EQ(rig.clicked, -1);
  EXPECT_FLOAT_EQ(rig.scroll->content->anchoredPosition.y, 600) << "1000 of content in a 400 view";
  EXPECT_FLOAT_EQ(rig.scroll->verticalNormalizedPosition(), 0);
  rig.Frame();
  // Entries scrolled out of the viewport cannot be hit.
  EXPECT_EQ(rig.ui->Raycast({300, 650}), nullptr);
  rig.Click({300, 550});
  // 600 scrolled plus 50 below the top is 650, inside entry 6.
  EXPECT_EQ(rig.clicked, 6);
}

}  // namespace
