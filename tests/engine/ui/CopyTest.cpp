/*
 * Checks that Instantiate turns references inside the copied tree into references to the copy's
 * own parts. Each test builds a widget with a component that refers to a child, copies it, and
 * compares the copied reference with the child found under the copy. A reference still aimed at
 * the source would let a copy act on its template.
 */
#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

TEST(UICopy, CopiedWidgetsPointIntoTheCopyAndWorkOnTheirOwn) {
  UITestRig rig;
  // A list entry kept as a template, copied as the last child of a list, as
  // the recent-levels list does.
  GameObject* list = rig.Add("Recent Content", UITestRig::Box(0, 0, 600, 1000));
  list->AddComponent<LayoutGroup>();
  GameObject* entry = rig.Add("Level Button", UITestRig::Box(0, 0, 600, 120), list);
  auto* face = entry->AddComponent<Image>();
  auto* button = entry->AddComponent<Button>();
  GameObject* icon = rig.Add("Icon", UITestRig::Box(0, 0, 100, 100), entry);
  // The reference under test: it points from the button to a child, so the copy needs a new target
  // and not the same pointer.
  button->targetGraphic = icon->AddComponent<Image>();
  entry->SetActive(false);

  GameObject* copy = Instantiate(entry, list->transform());
  // The template was switched off before the copy was made, so the copy is switched on before the
  // frame that lays it out.
  copy->SetActive(true);
  int copyClicks = 0;
  auto* copiedButton = copy->GetComponent<Button>();
  copiedButton->onClick.AddListener([&] { ++copyClicks; });
  rig.Frame();

  EXPECT_EQ(copiedButton->targetGraphic.get(), copy->transform()->Find("Icon")->gameObject()->GetComponent<Image>());
  EXPECT_NE(copiedButton->targetGraphic.get(), button->targetGraphic.get());
  // The template is hidden; the copy sits where the list puts its first entry.
  const Vector2 at = rig.CenterOf(copy);
  // The list is 1000 high and an entry is 120, so the first entry's centre lies 60 below the top.
  EXPECT_FLOAT_EQ(at.y, 1000 - 60);
  rig.MoveTo(at);
  rig.Click(at);
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(face->stateTint(), Color::white()) << "the template was never touched";
}

TEST(UICopy, ScrollViewContentIsRemapped) {
  UITestRig rig;
  GameObject* view = rig.Add("View", UITestRig::Box(0, 0, 400, 400));
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = rig.Add("Content", UITestRig::Box(0, 0, 400, 800), view);
  // The content is a child of the view and so is copied along with it, which gives the copy its
  // own target.
  scroll->content = content->GetComponent<RectTransform>();
  GameObject* copy = Instantiate(view, rig.canvasObject->transform());
  EXPECT_EQ(copy->GetComponent<ScrollRect>()->content.get(),
            copy->transform()->Find("Content")->gameObject()->GetComponent<RectTransform>());
}

}  // namespace
