// The layout is made only when something needs it; whatever needs it must
// still find the widgets where the last frame left them, not where an older
// layout had them.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "UITestRig.h"
#include "engine/ui/Selectable.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// Game code that changes the UI in the middle of a frame, once.
class ChangeInUpdate : public Behaviour {
  BP_COMPONENT(ChangeInUpdate)
 public:
  std::function<void()> change;
  void Update() override {
    if (auto run = std::exchange(change, nullptr)) run();
  }
};

// A button (canvas units 800,400 320x140, centre 960,470 on a 1920x1080
// screen) with a label, and a script that can change them during a frame.
struct MovingButtonRig : UITestRig {
  MovingButtonRig() {
    buttonObject = Add("Play", Box(800, 400, 320, 140));
    face = buttonObject->AddComponent<Image>();
    button = buttonObject->AddComponent<Button>();
    GameObject* labelObject =
        Add("Text", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, buttonObject);
    label = labelObject->AddComponent<Text>();
    label->text = "Play";
    button->onClick.AddListener([this] { ++clicks; });
    script = canvasObject->AddComponent<ChangeInUpdate>();
    Frame();
  }
  void ChangeDuringNextFrame(std::function<void()> change) {
    script->change = std::move(change);
    Frame();
  }
  RectTransform* placement() { return buttonObject->GetComponent<RectTransform>(); }

  GameObject* buttonObject;
  Image* face;
  Button* button;
  Text* label;
  ChangeInUpdate* script;
  int clicks = 0;
};

constexpr Vector2 kWhereItStood{960, 470};

struct Move {
  const char* name;
  std::function<void(MovingButtonRig&)> change;
  Vector2 nowAt;          // screen pixels inside where it stands after the change
  bool leavesOldSpot;     // the old centre is no longer on it
};

const Move kMoves[] = {
    {"moved", [](MovingButtonRig& r) { r.placement()->anchoredPosition = {1200, 600}; }, {1360, 670}, true},
    {"grown about its bottom-left pivot",
     [](MovingButtonRig& r) { r.buttonObject->transform()->SetLocalScale({2, 2, 1}); }, {1300, 620}, false},
    {"canvas shrunk by a smaller screen", [](MovingButtonRig&) { Screen::SetSize(960, 540); }, {480, 235}, true},
    {"canvas designed for a smaller screen",
     [](MovingButtonRig& r) { r.canvas->referenceResolution = {960, 540}; }, {1700, 900}, true},
    {"hidden and shown again elsewhere",
     [](MovingButtonRig& r) {
       r.buttonObject->SetActive(false);
       r.placement()->anchoredPosition = {100, 100};
       r.buttonObject->SetActive(true);
     },
     {200, 150}, true},
};

TEST(UILayoutOnDemand, AScriptedClickHitsTheWidgetWhereItNowStands) {
  for (const Move& m : kMoves) {
    for (const bool clickedBefore : {false, true}) {
      SCOPED_TRACE(std::string(m.name) + (clickedBefore ? ", after a click" : ", first pointer input"));
      MovingButtonRig rig;
      if (clickedBefore) {
        rig.Click(kWhereItStood);
        ASSERT_EQ(rig.clicks, 1);
      }
      const int before = rig.clicks;
      rig.ChangeDuringNextFrame([&] { m.change(rig); });
      rig.Frame();
      rig.Click(m.nowAt);
      EXPECT_EQ(rig.clicks, before + 1) << "a click where it now stands";
      if (m.leavesOldSpot) {
        rig.Click(kWhereItStood);
        EXPECT_EQ(rig.clicks, before + 1) << "a click where it stood";
      }
    }
  }
}

TEST(UILayoutOnDemand, ReadsAfterAFrameSeeWhatThatFrameChanged) {
  // No pointer input at all: nothing lays the UI out but these reads.
  {
    MovingButtonRig rig;
    rig.ChangeDuringNextFrame([&] { rig.placement()->anchoredPosition = {1200, 600}; });
    EXPECT_EQ(rig.button->rect(), (UIRect{1200, 600, 320, 140}));
    EXPECT_EQ(rig.placement()->laidOutRect(), (UIRect{1200, 600, 320, 140}));
    EXPECT_EQ(rig.ui->ScreenRectOf(rig.buttonObject), (UIRect{1200, 600, 320, 140}));
    EXPECT_NE(rig.ui->Raycast({1360, 670}), nullptr);
    EXPECT_EQ(rig.ui->Raycast(kWhereItStood), nullptr);
  }
  {
    MovingButtonRig rig;
    rig.ChangeDuringNextFrame([&] { Screen::SetSize(960, 540); });
    EXPECT_FLOAT_EQ(rig.canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(rig.ui->ScreenRectOf(rig.buttonObject), (UIRect{400, 200, 160, 70}));
  }
  {
    // A label that shrinks to fit reads the size its new, narrower box gives.
    MovingButtonRig rig;
    rig.label->text = "Play the level";
    rig.label->fontSize = 60;
    rig.label->minFontSize = 10;
    rig.Frame();
    const float wide = rig.label->FittedFontSize();
    rig.ChangeDuringNextFrame([&] { rig.placement()->sizeDelta = {120, 140}; });
    EXPECT_LT(rig.label->FittedFontSize(), wide);
    EXPECT_TRUE(rig.label->FitsItsRect());
  }
  {
    // A group that locks the button: it reads as not interactable and wears
    // the disabled tint, though nothing was drawn.
    MovingButtonRig rig;
    EXPECT_TRUE(rig.button->IsInteractable());
    rig.ChangeDuringNextFrame([&] { rig.canvasObject->AddComponent<CanvasGroup>()->interactable = false; });
    EXPECT_FALSE(rig.button->IsInteractable());
    EXPECT_EQ(rig.face->stateTint(), rig.button->colors.disabled);
  }
}

TEST(UILayoutOnDemand, TheFocusStepsThroughControlsWhereTheyNowStand) {
  MovingButtonRig rig;
  GameObject* other = rig.Add("Quit", UITestRig::Box(800, 100, 320, 140));
  other->AddComponent<Image>();
  auto* quit = other->AddComponent<Button>();
  rig.Frame();
  // Quit moves above Play: the first Tab now lands on it, the top control.
  rig.ChangeDuringNextFrame([&] { other->GetComponent<RectTransform>()->anchoredPosition = {800, 800}; });
  rig.Key(Key::Tab);
  EXPECT_EQ(rig.ui->focusedControl(), quit);
  rig.Key(Key::Tab);
  EXPECT_EQ(rig.ui->focusedControl(), rig.button);
}

}  // namespace
