// The keyboard and controller focus over a small grid of controls, and the
// player's UI scale growing a layout only as far as the screen allows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UITestRig.h"

namespace bp {
namespace {

using testing::UITestRig;

// Three buttons in a row over two more, and a slider below them:
//   A B C
//   D   E
//   [slider]
class FocusTest : public ::testing::Test {
 protected:
  // Button boxes are 300 x 150, given by their lower left corner, so the row at y = 700 is above
  // the one at 450. The name is copied into a std::string that the listener keeps for itself.
  FocusTest() {
    const struct {
      const char* name;
      float x, y;
    } at[] = {{"A", 100, 700}, {"B", 500, 700}, {"C", 900, 700}, {"D", 100, 450}, {"E", 900, 450}};
    for (const auto& b : at) {
      GameObject* go = rig.Add(b.name, UITestRig::Box(b.x, b.y, 300, 150));
      go->AddComponent<Image>();
      auto* button = go->AddComponent<Button>();
      const std::string name = b.name;
      button->onClick.AddListener([this, name] { pressed.push_back(name); });
      buttons.push_back(button);
    }
    GameObject* s = rig.Add("Slider", UITestRig::Box(100, 200, 1100, 80));
    slider = s->AddComponent<Slider>();
    // Starts in the middle so that a step either way has room, and silently because it is setup.
    slider->SetValueWithoutNotify(0.5f);
    rig.Frame();
  }
  // An empty string stands for no focus, so tests can compare names without a null check.
  std::string Focused() const {
    const Selectable* f = rig.ui->focusedControl();
    return f ? f->gameObject()->name : "";
  }
  // Press and release get a frame each, so pressing the same button twice in a row is seen as two
  // presses.
  void Pad(PadButton b) {
    Input::QueueEvent(InputScript::PadDown(b));
    rig.Frame();
    Input::QueueEvent(InputScript::PadUp(b));
    rig.Frame();
  }

  UITestRig rig;
  // In the order they were built, so index 0 is A and index 4 is E.
  std::vector<Button*> buttons;
  Slider* slider = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(FocusTest, ArrowsAndTheDpadMoveToTheNearestControlThatWay) {
  EXPECT_EQ(Focused(), "");
  rig.Key(Key::Down);
  EXPECT_EQ(Focused(), "A") << "the first press shows the focus at the top left";
  // Each move starts from where the last one ended. The second Right from C stays put, as arrows
  // do not wrap. Left from E reaches D across the gap in the middle, and Down from D goes on to
  // the slider.
  const struct {
    Key key;
    const char* to;
  } moves[] = {{Key::Right, "B"}, {Key::Right, "C"}, {Key::Right, "C"}, {Key::Down, "E"},
               {Key::Left, "D"},  {Key::Up, "A"},    {Key::Down, "D"},  {Key::Down, "Slider"}};
  for (const auto& m : moves) {
    rig.Key(m.key);
    EXPECT_EQ(Focused(), m.to) << KeyName(m.key);
  }
  rig.Key(Key::Up);
  // The slider spans x = 100 to 1200, so its middle is 650, the same as B's. D ends at 400 and E
  // starts at 900, so the nearer row has nothing straight above and is passed over.
  EXPECT_EQ(Focused(), "B") << "straight above the slider's middle";
  Pad(PadButton::DpadRight);
  EXPECT_EQ(Focused(), "C");
  Pad(PadButton::StickDown);
  EXPECT_EQ(Focused(), "E");
}

TEST_F(FocusTest, TabStepsInReadingOrderAndWraps) {
  // The seventh Tab comes back to A, which shows the wrap forwards; Shift+Tab from A then shows it
  // backwards.
  const char* order[] = {"A", "B", "C", "D", "E", "Slider", "A"};
  for (const char* name : order) {
    rig.Key(Key::Tab);
    EXPECT_EQ(Focused(), name);
  }
  // Shift is queued down and left down, so it is held while rig.Key sends the Tab. It is let go
  // after the check.
  Input::QueueEvent(InputScript::KeyDown(Key::LeftShift));
  rig.Key(Key::Tab);
  EXPECT_EQ(Focused(), "Slider") << "Shift+Tab goes back";
  Input::QueueEvent(InputScript::KeyUp(Key::LeftShift));
}

TEST_F(FocusTest, EnterAndAPressTheFocusedControlAndSlidersStepSideways) {
  rig.Key(Key::Tab);
  rig.Key(Key::Return);
  rig.Key(Key::Tab);
  Pad(PadButton::A);
  EXPECT_EQ(pressed, (std::vector<std::string>{"A", "B"}));
  // Focus is set from code so that the steps are the one thing tested. A step is 0.05: 0.5 goes to
  // 0.55 on the right press, and two left presses bring it to 0.45.
  rig.ui->SetFocus(slider);
  rig.Key(Key::Right);
  EXPECT_NEAR(slider->value(), 0.55f, 1e-4);
  EXPECT_EQ(Focused(), "Slider") << "left and right step the slider, not the focus";
  Pad(PadButton::DpadLeft);
  Pad(PadButton::DpadLeft);
  EXPECT_NEAR(slider->value(), 0.45f, 1e-4);
}

TEST_F(FocusTest, EscapeAndBPressTheCancelButtonEvenWithNothingFocused) {
  // Button E is marked and nothing has been focused yet. Each of the two inputs has to press it
  // exactly once.
  buttons[4]->cancel = true;
  rig.Key(Key::Escape);
  Pad(PadButton::B);
  EXPECT_EQ(pressed, (std::vector<std::string>{"E", "E"}));
}

TEST_F(FocusTest, HiddenCoveredUnavailableAndUnnavigableControlsAreSkipped) {
  // Each control is ruled out for a different reason, which leaves A and the slider as the whole
  // Tab order.
  buttons[1]->interactable = false;              // B
  buttons[2]->gameObject()->SetActive(false);    // C
  buttons[3]->navigable = false;                 // D
  // A panel over E stops the pointer, so it stops the focus too.
  rig.Add("Cover", UITestRig::Box(850, 400, 400, 250))->AddComponent<Image>();
  rig.Frame();
  rig.Key(Key::Tab);
  EXPECT_EQ(Focused(), "A");
  rig.Key(Key::Tab);
  EXPECT_EQ(Focused(), "Slider");
  rig.Key(Key::Tab);
  EXPECT_EQ(Focused(), "A");
}

TEST_F(FocusTest, ThePointerTakesTheFocusAwayAndHeldNavigationDoesNothing) {
  rig.Key(Key::Tab);
  ASSERT_EQ(Focused(), "A");
  rig.MoveTo({50, 50});  // the first position seen is no movement yet
  // This second position is what counts as movement and clears the focus.
  rig.MoveTo({60, 50});
  EXPECT_EQ(Focused(), "");
  // While navigation is held, Tab must not bring the focus back and Return must not press
  // anything.
  rig.ui->HoldNavigation(true);
  rig.Key(Key::Tab);
  rig.Key(Key::Return);
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(pressed.empty());
  rig.ui->HoldNavigation(false);
}

// The user scale is set through a static call and not on the rig, so each case sets it to 1 before
// measuring and again at the end. The checks are EXPECTs, which carry on after a failure, so the
// closing reset is still reached.
TEST(UserScale, GrowsALayoutAsFarAsItFitsOnTheScreen) {
  struct Case {
    const char* name;
    float panelWidth;   // canvas units, centred
    float userScale;
    float wantGrowth;   // of the panel's width on screen
  };
  // 1920 x 1080 design on a 1920 x 1080 screen.
  const Case cases[] = {
      {"small panel doubles", 600, 2.0f, 2.0f},
      {"one and a half", 600, 1.5f, 1.5f},
      {"wide panel grows until it fills the width", 1200, 2.0f, 1920.0f / 1200.0f},
      {"full-width panel stays", 1920, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UITestRig rig;
    GameObject* panel = rig.Add("Panel", {.anchoredPosition = {0, 0}, .sizeDelta = {c.panelWidth, 200}});
    panel->AddComponent<Image>();
    Canvas::SetUserScale(1.0f);
    rig.Frame();
    const float normal = rig.ui->ScreenRectOf(panel).width;
    Canvas::SetUserScale(c.userScale);
    rig.Frame();
    const UIRect grown = rig.ui->ScreenRectOf(panel);
    EXPECT_NEAR(grown.width / normal, c.wantGrowth, 0.02f);
    EXPECT_GE(grown.x, -1.0f);
    EXPECT_LE(grown.xMax(), 1921.0f);
    // A panel that appears later is fitted too.
    GameObject* wide = rig.Add("Wide", {.anchoredPosition = {0, 0}, .sizeDelta = {1900, 100}});
    wide->AddComponent<Image>();
    rig.Frame();
    EXPECT_LE(rig.ui->ScreenRectOf(wide).xMax(), 1921.0f);
    Canvas::SetUserScale(1.0f);
  }
}

TEST(UserScale, PiecesThatStandApartStopGrowingBeforeTheyTouch) {
  // By itself
  UITestRig rig;
  // A corner label and a centred bar with 260 units between them at 100 %.
  GameObject* corner = rig.Add("Corner", {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1},
                                          .anchoredPosition = {40, -40}, .sizeDelta = {400, 80}});
  corner->AddComponent<Image>();
  GameObject* bar = rig.Add("Bar", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1},
                                    .anchoredPosition = {0, -40}, .sizeDelta = {600, 80}});
  bar->AddComponent<Image>();
  // The label ends at 40 + 400 = 440 and the bar starts at 960 - 300 = 660. Growing about their
  // anchors by 2 they would end at 880 and start at 360, far into each other. They meet when 440s
  // = 960 - 300s, at s of about 1.3, which is why growth above 1.2 can be asked for below.
  Canvas::SetUserScale(2.0f);
  rig.Frame();
  const UIRect a = rig.ui->ScreenRectOf(corner), b = rig.ui->ScreenRectOf(bar);
  // Reset before the checks, since the rectangles are already copied out.
  Canvas::SetUserScale(1.0f);
  EXPECT_LE(a.xMax(), b.x + 1.0f) << "the corner label runs into the bar";
  EXPECT_GT(a.width, 400.0f * 1.2f) << "both still grew";
}

}  // namespace
}  // namespace bp
