/*
 * Drives the slider, toggle and drop-down with simulated pointer input and checks their values and
 * notifications. The rigs add widgets to a test canvas, collect what the listeners hear, and run
 * one frame so that the layout exists before the first click. Positions are in canvas units with y
 * growing upwards. Tests that set values from code sit beside them and pin when a change stays
 * silent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestRig.h"
#include "engine/ui/Selectable.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// Track from x = 200 to 1200 at y = 500..560; the handle is 60 wide, so its
// centre travels from 230 to 1170.
struct SliderRig : UITestRig {
  // The listener captures this, so a rig must not be copied or moved once it is built.
  SliderRig() {
    GameObject* go = Add("Slider", Box(200, 500, 1000, 60));
    slider = go->AddComponent<Slider>();
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    Frame();
  }
  // Gives the point where the handle's centre sits for value t: At(0.25) is x = 230 + 235 = 465,
  // at mid-height of the track.
  static Vector2 At(float t) { return {230 + 940 * t, 530}; }
  Slider* slider;
  std::vector<float> heard;
};

TEST(UISlider, PressAndDragSetTheValue) {
  SliderRig rig;
  rig.MoveTo(SliderRig::At(0.25f));
  rig.Press(SliderRig::At(0.25f));
  EXPECT_NEAR(rig.slider->value(), 0.25f, 1e-4f);
  rig.MoveTo(SliderRig::At(0.5f));
  EXPECT_NEAR(rig.slider->value(), 0.5f, 1e-4f);
  // Dragging past the end and off the widget clamps; the drag keeps going.
  rig.MoveTo({1500, 900});
  EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
  rig.MoveTo({0, 0});
  EXPECT_FLOAT_EQ(rig.slider->value(), 0.0f);
  rig.Release({0, 0});
  rig.MoveTo(SliderRig::At(0.8f));  // not held: no change
  EXPECT_FLOAT_EQ(rig.slider->value(), 0.0f);
  // One entry for each real change: the press, the drag and the two clamped ends. Hovering before
  // the press, letting go, and moving afterwards add nothing.
  ASSERT_EQ(rig.heard.size(), 4u);
  EXPECT_NEAR(rig.heard[0], 0.25f, 1e-4f);
  EXPECT_NEAR(rig.heard[1], 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(rig.heard[2], 1.0f);
  EXPECT_FLOAT_EQ(rig.heard[3], 0.0f);
}

TEST(UISlider, ValueIsClampedRoundedAndOnlyChangesNotify) {
  SliderRig rig;
  rig.slider->SetValue(3);
  EXPECT_FLOAT_EQ(rig.slider->value(), 1);
  rig.slider->SetValue(1);  // same value: silent
  rig.slider->SetValueWithoutNotify(0.3f);
  // The listener heard the clamped 1 and not the 3 that was passed in.
  EXPECT_EQ(rig.heard, (std::vector<float>{1}));
  rig.slider->minValue = 0;
  rig.slider->maxValue = 10;
  rig.slider->wholeNumbers = true;
  // Rounds to 7, and the normalized value follows the rounded one: 7 / 10 = 0.7.
  rig.slider->SetValue(6.6f);
  EXPECT_FLOAT_EQ(rig.slider->value(), 7);
  EXPECT_FLOAT_EQ(rig.slider->normalizedValue(), 0.7f);
}

TEST(UISlider, RightToLeftAndVerticalDirections) {
  {
    // The inner block destroys this rig before the next one is built.
    SliderRig rig;
    rig.slider->direction = Slider::Direction::RightToLeft;
    // A quarter of the way from the left is three quarters of the way from the right, where this
    // direction starts.
    rig.Click(SliderRig::At(0.25f));
    EXPECT_NEAR(rig.slider->value(), 0.75f, 1e-4f);
  }
  UITestRig vertical;  // one engine at a time
  // The track runs from y = 100 to 1060. With a handle 60 long its centre travels from 130 to
  // 1030, so 0.4 is at 130 + 360 = 490.
  auto* v = vertical.Add("V", UITestRig::Box(100, 100, 60, 1060 - 100))->AddComponent<Slider>();
  v->direction = Slider::Direction::BottomToTop;
  vertical.Frame();
  vertical.Click({130, 130 + 900 * 0.4f});
  EXPECT_NEAR(v->value(), 0.4f, 1e-4f);
}

TEST(UISlider, NotInteractableIgnoresThePointer) {
  SliderRig rig;
  rig.slider->interactable = false;
  // Runs through hover, press, drag and release, since any one of them could let a change through.
  rig.MoveTo(SliderRig::At(0.5f));
  rig.Press(SliderRig::At(0.5f));
  rig.MoveTo(SliderRig::At(0.9f));
  rig.Release(SliderRig::At(0.9f));
  EXPECT_FLOAT_EQ(rig.slider->value(), 0);
  EXPECT_TRUE(rig.heard.empty());
}

TEST(UIToggle, ClickFlipsAndNotifies) {
  UITestRig rig;
  auto* toggle = rig.Add("Path Toggle", UITestRig::Box(100, 100, 300, 80))->AddComponent<Toggle>();
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  rig.Frame();
  rig.Click({150, 140});
  EXPECT_TRUE(toggle->isOn());
  rig.Click({150, 140});
  EXPECT_FALSE(toggle->isOn());
  // The silent setter has already turned it on, so the SetIsOn(true) after it is no change and the
  // list keeps just the two clicks.
  toggle->SetIsOnWithoutNotify(true);
  toggle->SetIsOn(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// A drop-down at the middle of the screen with a button under its list.
struct DropdownRig : UITestRig {
  DropdownRig() {
    dropdown = Add("Preview Mode", Box(800, 600, 400, 80))->AddComponent<Dropdown>();
    dropdown->options = {"None", "Section", "Full"};
    dropdown->onValueChanged.AddListener([this](int v) { heard.push_back(v); });
    // This box fills y = 300 to 600, right where the list opens. Option(2) is at y = 400, inside
    // both the list and this button, which is what lets a test see whether a click falls through.
    GameObject* below = Add("Below", Box(800, 300, 400, 300));
    below->AddComponent<Image>();
    belowButton = below->AddComponent<Button>();
    belowButton->onClick.AddListener([this] { ++belowClicks; });
    Frame();
  }
  // Option rows are 80 high, hanging from the drop-down's bottom at y = 600.
  static Vector2 Option(int i) { return {1000, 600 - 40 - 80.0f * i}; }
  Dropdown* dropdown;
  Button* belowButton;
  std::vector<int> heard;
  int belowClicks = 0;
};

TEST(UIDropdown, PickAnOption) {
  DropdownRig rig;
  rig.MoveTo({1000, 640});
  rig.Click({1000, 640});
  ASSERT_TRUE(rig.dropdown->isExpanded());
  EXPECT_TRUE(UISystem::IsPointerOverUI());
  rig.MoveTo(DropdownRig::Option(2));
  rig.Click(DropdownRig::Option(2));
  EXPECT_FALSE(rig.dropdown->isExpanded());
  EXPECT_EQ(rig.dropdown->value(), 2);
  EXPECT_EQ(rig.dropdown->captionText(), "Full");
  EXPECT_EQ(rig.heard, (std::vector<int>{2}));
  EXPECT_EQ(rig.belowClicks, 0) << "the list covers the button under it";
}

TEST(UIDropdown, PressOutsideClosesAndGoesNoFurther) {
  DropdownRig rig;
  rig.Click({1000, 640});
  ASSERT_TRUE(rig.dropdown->isExpanded());
  // No widget lies at this point, so closing the list is the one effect the click can have here.
  rig.Click({100, 100});
  EXPECT_FALSE(rig.dropdown->isExpanded());
  EXPECT_TRUE(rig.heard.empty());
  // Picking the current option changes nothing and tells no one.
  rig.Click({1000, 640});
  // The value starts at 0, so the first row is the current one.
  rig.Click(DropdownRig::Option(0));
  EXPECT_EQ(rig.dropdown->value(), 0);
  EXPECT_TRUE(rig.heard.empty());
  // Once closed, the button below works again.
  rig.Click({1000, 350});
  EXPECT_EQ(rig.belowClicks, 1);
}

TEST(UIDropdown, PressOnOneOptionReleaseOnAnotherPicksNothing) {
  DropdownRig rig;
  rig.Click({1000, 640});
  // A pick needs press and release on the same row. A mismatch leaves the list open so the player
  // can try again.
  rig.Press(DropdownRig::Option(1));
  rig.MoveTo(DropdownRig::Option(2));
  rig.Release(DropdownRig::Option(2));
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_TRUE(rig.dropdown->isExpanded());
}

TEST(UIDropdown, OpensUpwardsWithoutRoomBelowAndHidesWhenHidden) {
  UITestRig rig;
  GameObject* go = rig.Add("Low", UITestRig::Box(100, 40, 400, 80));
  auto* dd = go->AddComponent<Dropdown>();
  dd->options = {"a", "b", "c"};
  rig.Frame();
  rig.Click({300, 80});
  ASSERT_TRUE(dd->isExpanded());
  // Three rows of 80 need 240 units and there are 40 below the control, so the list stands on its
  // top edge: 40 + 80 = 120.
  EXPECT_FLOAT_EQ(dd->ListRect().y, 120);
  // The list reaches from 120 to 360 and its top row from 280 to 360, with its middle at 320. The
  // order of the rows does not flip when the list opens upwards.
  rig.Click({300, 120 + 240 - 40});  // the top row is the first option
  EXPECT_EQ(dd->value(), 0);
  rig.Click({300, 80});
  ASSERT_TRUE(dd->isExpanded());
  // The list has to close at once, before any frame runs. The frame that follows is for the
  // pointer state.
  go->SetActive(false);
  EXPECT_FALSE(dd->isExpanded());
  rig.Frame();
  EXPECT_FALSE(UISystem::IsPointerOverUI());
}

TEST(UIDropdown, ValueIsClampedToTheOptions) {
  // Needs no rig, since the clamping does not depend on a canvas. Both ends are tried, and an
  // empty list has to give an empty caption.
  Dropdown dd;
  dd.options = {"x", "y"};
  dd.SetValueWithoutNotify(5);
  EXPECT_EQ(dd.value(), 1);
  dd.SetValueWithoutNotify(-3);
  EXPECT_EQ(dd.value(), 0);
  dd.ClearOptions();
  EXPECT_EQ(dd.captionText(), "");
}

}  // namespace
