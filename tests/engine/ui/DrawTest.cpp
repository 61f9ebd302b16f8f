/*
 * Checks what the UI draws without a window, by counting the vertices in the ImGui draw data, and
 * checks font choice and text measuring directly. A count describes the last frame built, so each
 * change is followed by Frame() before the next count. Counts are compared with a baseline from
 * the same test, so no absolute number is fixed.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "UITestRig.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDraw.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// Adds up all command lists. Missing draw data gives -1, which keeps it apart from a frame that
// drew nothing and makes the first check below fail.
int VertexCount(ImDrawData* data) {
  if (!data) return -1;
  int n = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) n += data->CmdLists[i]->VtxBuffer.Size;
  return n;
}

TEST(UIDraw, HeadlessFramesBuildDrawListsFromTheWidgets) {
  UITestRig rig;
  rig.Frame();
  const int empty = VertexCount(rig.ui->drawData());
  ASSERT_GE(empty, 0);

  GameObject* panel = rig.Add("Panel", UITestRig::Box(100, 100, 600, 400));
  auto* image = panel->AddComponent<Image>();
  image->color = {0, 0, 0, 0.6f};
  image->cornerRadius = 24;
  // Anchored to all four sides with no size of its own, the label fills the panel. As the panel's
  // child it has to vanish with it when the panel is hidden or faded.
  auto* label = rig.Add("Title", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, panel)
                    ->AddComponent<Text>();
  label->text = "Paused";
  label->bold = true;
  rig.Frame();
  const int withPanel = VertexCount(rig.ui->drawData());
  // A glyph is a quad of 4 vertices, so the six letters account for 24 and the panel has to add
  // more on top.
  EXPECT_GT(withPanel, empty + 4 * 6) << "a rounded panel and six glyphs";

  panel->SetActive(false);
  rig.Frame();
  EXPECT_EQ(VertexCount(rig.ui->drawData()), empty) << "hidden objects draw nothing";

  // Switched on again first, so that the alpha of 0 is the one reason left for an empty frame.
  panel->SetActive(true);
  panel->AddComponent<CanvasGroup>()->alpha = 0;
  rig.Frame();
  EXPECT_EQ(VertexCount(rig.ui->drawData()), empty) << "a fully faded group draws nothing";
}

TEST(UIDraw, EveryControlDrawsHeadless) {
  UITestRig rig;
  rig.Add("Slider", UITestRig::Box(0, 0, 400, 60))->AddComponent<Slider>()->SetValue(0.5f);
  rig.Add("Toggle", UITestRig::Box(0, 100, 300, 60))->AddComponent<Toggle>()->SetIsOn(true);
  auto* dd = rig.Add("Dropdown", UITestRig::Box(0, 400, 400, 80))->AddComponent<Dropdown>();
  dd->options = {"None", "Section", "Full"};
  auto* field = rig.Add("Field", UITestRig::Box(0, 600, 400, 80))->AddComponent<InputField>();
  field->placeholder = "Level ID";
  rig.Frame();
  const int closed = VertexCount(rig.ui->drawData());
  // Lands inside the drop-down's box, which spans y = 400 to 480.
  rig.Click({200, 440});
  ASSERT_TRUE(dd->isExpanded());
  rig.Frame();
  EXPECT_GT(VertexCount(rig.ui->drawData()), closed) << "the open list draws on top";
}

TEST(UIDraw, FontsReadOnAPhoneAndWrapLines) {
  UIFonts& fonts = UIFonts::Shared();
  EXPECT_TRUE(fonts.usingDejaVu()) << "fonts-dejavu-core is installed on the build machines";
  // A 40-unit label on a 1080-pixel-high phone screen is drawn from a font
  // baked at 40 pixels or more, not scaled up from a small one.
  EXPECT_GE(fonts.Pick(40, false)->FontSize, 40);
  EXPECT_NE(fonts.Pick(40, true), fonts.Pick(40, false));

  Text text;
  text.fontSize = 40;
  text.text = "The level you selected\nhas invalid data.";
  // Measures on a copy, so the font settings are the same and the string in the outer text stays
  // as it is.
  auto sizeOf = [&](const char* s, float maxWidth) {
    Text t = text;
    t.text = s;
    return t.PreferredSize(maxWidth);
  };
  // One line break at font size 40 gives 2 x 40 = 80.
  EXPECT_FLOAT_EQ(text.PreferredSize().y, 80) << "two lines";
  text.text = "has invalid data.";
  // The huge width keeps this on one line. Used as a limit with 1 unit to spare, it fits these two
  // words but not the third, which wraps. The widest line is then exactly this one, without the
  // space that followed it.
  const float firstTwoWords = sizeOf("has invalid", 1e9f).x;
  EXPECT_FLOAT_EQ(text.PreferredSize(firstTwoWords + 1).y, 80) << "wrapped at the last word";
  EXPECT_FLOAT_EQ(text.PreferredSize(firstTwoWords + 1).x, firstTwoWords) << "no trailing space counted";
  EXPECT_FLOAT_EQ(text.PreferredSize().y, 40);
  // With wrapping off the width limit is ignored and the height falls back to one line of 40.
  text.wrap = false;
  EXPECT_FLOAT_EQ(text.PreferredSize(firstTwoWords + 1).y, 40);
}

}  // namespace

TEST(UIDraw, F3ShowsAndHidesTheFrameStatistics) {
  UITestRig rig;
  rig.Frame();
  const int plain = VertexCount(rig.ui->drawData());
  Input::QueueEvent(InputScript::KeyDown(Key::F3));
  rig.Frame();
  EXPECT_GT(VertexCount(rig.ui->drawData()), plain + 6 * 20) << "a box and a few lines of text";
  // The key has to come up before the second press, so that it counts as a new press and not as
  // the first one still held.
  Input::QueueEvent(InputScript::KeyUp(Key::F3));
  rig.Frame();
  Input::QueueEvent(InputScript::KeyDown(Key::F3));
  rig.Frame();
  EXPECT_EQ(VertexCount(rig.ui->drawData()), plain);
}
