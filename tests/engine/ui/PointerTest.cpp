/*
 * Feeds scripted mouse and touch input through whole frames and checks who receives it. ButtonRig
 * counts the clicks of one button, PointerRecorder logs handler calls in the order they arrive,
 * and OverUIProbe asks about the pointer from a game Update. MoveTo, Press, Release and Click
 * leave the UI up to date for the checks that follow them, while tests that need several events in
 * one frame queue them on Input and call Frame themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestRig.h"
#include "engine/ui/Selectable.h"

using namespace bp;
using bp::testing::UITestRig;

namespace {

// Records the pointer events its object receives.
class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerExitHandler {
  BP_COMPONENT(PointerRecorder)
 public:
  // Names in order of arrival, so a test can check the sequence as well as the count. Entering is
  // not recorded, as the class has no handler for it.
  std::vector<std::string> events;
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
  void OnPointerExit(const PointerEventData&) override { events.push_back("exit"); }
};

// One button covering 800..1120 by 400..540, with a label stretched over its whole face. The click
// listener holds a pointer to the rig, so a rig must stay where it was built and not be copied.
struct ButtonRig : UITestRig {
  ButtonRig() {
    buttonObject = Add("Play", Box(800, 400, 320, 140));
    face = buttonObject->AddComponent<Image>();
    button = buttonObject->AddComponent<Button>();
    GameObject* label = Add("Text", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, buttonObject);
    label->AddComponent<Text>()->text = "Play";
    button->onClick.AddListener([this] { ++clicks; });
    Frame();
  }
  GameObject* buttonObject;
  Image* face;
  Button* button;
  int clicks = 0;
};

// The first point is inside the button, the second over no widget at all.
constexpr Vector2 kOnButton{900, 450};
constexpr Vector2 kOffButton{200, 200};

TEST(UIButton, ClickFiresWhenReleasedOverTheButtonItWentDownOn) {
  struct Case {
    const char* name;
    Vector2 downAt, upAt;
    int clicks;
  };
  // A click needs both ends of the press on the button. The label case uses the button's centre,
  // where the text lies over the face, so the press has to find its way from the child to the
  // button.
  const Case cases[] = {
      {"down and up on it", kOnButton, kOnButton, 1},
      {"down and up on its label", {960, 470}, {960, 470}, 1},
      {"down on it, up elsewhere", kOnButton, kOffButton, 0},
      {"down elsewhere, up on it", kOffButton, kOnButton, 0},
  };
  for (const Case& c : cases) {
    // A fresh rig for each case: the count starts at 0 and no half-finished press is carried over.
    ButtonRig rig;
    rig.MoveTo(c.downAt);
    rig.Press(c.downAt);
    rig.MoveTo(c.upAt);
    rig.Release(c.upAt);
    EXPECT_EQ(rig.clicks, c.clicks) << c.name;
  }
}

TEST(UIButton, AOneFrameTapClicks) {
  ButtonRig rig;
  // Both events arrive in one frame, with no earlier move onto the button. Code that only looked
  // at whether the button is held at the end of the frame would miss the tap.
  Input::QueueEvent(InputScript::MouseDown(0, kOnButton));
  Input::QueueEvent(InputScript::MouseUp(0, kOnButton));
  rig.Frame();
  EXPECT_EQ(rig.clicks, 1);
}

TEST(UIButton, DisabledHiddenOrCoveredButtonsDoNotClick) {
  {
    ButtonRig rig;
    rig.button->interactable = false;
    rig.Click(kOnButton);
    EXPECT_EQ(rig.clicks, 0) << "not interactable";
    EXPECT_TRUE(UISystem::IsPointerOverUI()) << "a disabled button still stops the pointer";
  }
  {
    ButtonRig rig;
    rig.buttonObject->SetActive(false);
    rig.Click(kOnButton);
    EXPECT_EQ(rig.clicks, 0) << "hidden";
    EXPECT_FALSE(UISystem::IsPointerOverUI()) << "a hidden button takes no input";
  }
  {
    ButtonRig rig;
    // Added after the button, so it is drawn on top. It has no handler, yet it must swallow the
    // click and not pass it down; being partly transparent makes no difference.
    GameObject* cover = rig.Add("Cover", UITestRig::Box(0, 0, 1920, 1080));
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    rig.Click(kOnButton);
    EXPECT_EQ(rig.clicks, 0) << "a panel drawn over it";
  }
  {
    ButtonRig rig;
    // The group is on the canvas, so the lock has to reach the button from its parent. Setting the
    // flag back must be enough to make the button work again.
    auto* group = rig.canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    rig.Click(kOnButton);
    EXPECT_EQ(rig.clicks, 0) << "its group is not interactable";
    group->interactable = true;
    rig.Click(kOnButton);
    EXPECT_EQ(rig.clicks, 1);
  }
}

TEST(UIButton, StateTintsItsFace) {
  ButtonRig rig;
  rig.MoveTo(kOnButton);
  rig.Press(kOnButton);
  EXPECT_EQ(rig.button->state(), Selectable::State::Pressed);
  EXPECT_EQ(rig.face->stateTint(), rig.button->colors.pressed);
  // The mouse button is still held here: sliding off ends the pressed look without waiting for the
  // release.
  rig.MoveTo(kOffButton);
  EXPECT_EQ(rig.button->state(), Selectable::State::Normal);
  rig.Release(kOffButton);
  rig.button->interactable = false;
  rig.Frame();
  EXPECT_EQ(rig.face->stateTint(), rig.button->colors.disabled);
}

TEST(UIPointer, DownUpAndExitReachABehaviourOnAWidget) {
  UITestRig rig;
  GameObject* practice = rig.Add("Create", UITestRig::Box(40, 40, 200, 200));
  practice->AddComponent<Image>();
  // There is no Button on this object. An image to hit and a behaviour with the handlers are
  // enough.
  auto* recorder = practice->AddComponent<PointerRecorder>();
  rig.Frame();

  rig.MoveTo({100, 100});
  rig.Press({100, 100});
  rig.MoveTo({120, 150});  // still over it: nothing new
  rig.MoveTo({600, 600});  // leaves it while held
  rig.Release({600, 600});  // up goes to the object that got the down
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "exit", "up"}));

  // The pointer was left at (600, 600), so the second run starts off the widget. Released while
  // over it, the widget gets its "up" before the "exit", the reverse of the first run.
  recorder->events.clear();
  rig.MoveTo({100, 100});
  rig.Press({100, 100});
  rig.Release({100, 100});
  rig.MoveTo({600, 600});
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up", "exit"}));
}

TEST(UIPointer, EventsBubbleToTheNearestParentWithAHandler) {
  UITestRig rig;
  GameObject* holder = rig.Add("Holder", UITestRig::Box(0, 0, 400, 400));
  auto* recorder = holder->AddComponent<PointerRecorder>();
  // The icon can be hit but handles nothing, and the holder handles events but cannot be hit. The
  // events must climb from one to the other.
  GameObject* icon = rig.Add("Icon", UITestRig::Box(100, 100, 100, 100), holder);
  icon->AddComponent<Image>();
  rig.Frame();
  rig.MoveTo({150, 150});
  rig.Click({150, 150});
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up"}));
  // The holder itself has no graphic: the pointer passes through it.
  EXPECT_EQ(rig.ui->Raycast({50, 50}), nullptr);
}

TEST(UIPointer, DisabledHandlersAndHiddenObjectsGetNothing) {
  UITestRig rig;
  GameObject* target = rig.Add("Target", UITestRig::Box(0, 0, 200, 200));
  target->AddComponent<Image>();
  auto* recorder = target->AddComponent<PointerRecorder>();
  recorder->SetEnabled(false);
  rig.Frame();
  rig.Click({50, 50});
  EXPECT_TRUE(recorder->events.empty());
  // Enabled again, so that in the second half only the hidden object can explain the silence.
  recorder->SetEnabled(true);
  target->SetActive(false);
  rig.Click({50, 50});
  EXPECT_TRUE(recorder->events.empty());
}

TEST(UIPointer, IsPointerOverUIFollowsRaycastTargetsAndGroups) {
  UITestRig rig;
  GameObject* panel = rig.Add("Panel", UITestRig::Box(0, 0, 500, 500));
  auto* image = panel->AddComponent<Image>();
  rig.Frame();
  struct Step {
    const char* name;
    Vector2 at;
    std::function<void()> change;
    bool over;
  };
  // The steps share one rig and must run in this order, as each starts from what the last one
  // left. Each of the last two first undoes the previous change, so that only the new one can let
  // the pointer through.
  const Step steps[] = {
      {"over the panel", {100, 100}, [] {}, true},
      {"off the panel", {900, 900}, [] {}, false},
      {"over it, not a raycast target", {100, 100}, [&] { image->raycastTarget = false; }, false},
      {"over it, group lets the pointer through", {100, 100},
       [&] {
         image->raycastTarget = true;
         panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       false},
      {"canvas disabled", {100, 100},
       [&] {
         panel->GetComponent<CanvasGroup>()->blocksRaycasts = true;
         rig.canvas->SetEnabled(false);
       },
       false},
  };
  for (const Step& s : steps) {
    s.change();
    // In the last three steps the pointer stays at (100, 100), so the answer has to follow the
    // change in the UI and not a movement.
    rig.MoveTo(s.at);
    EXPECT_EQ(UISystem::IsPointerOverUI(), s.over) << s.name;
  }
}

TEST(UIPointer, AButtonWithoutAFaceIsAnInvisibleHitArea) {
  UITestRig rig;
  GameObject* area = rig.Add("Tap To Continue", UITestRig::Box(0, 0, 1920, 1080));
  int clicks = 0;
  // An object with no graphic normally lets the pointer through; here the Button alone makes the
  // area respond.
  area->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  rig.Frame();
  rig.Click({960, 540});
  EXPECT_EQ(clicks, 1);
}

TEST(UIPointer, HigherSortingOrderCanvasIsHitFirst) {
  UITestRig rig;
  GameObject* under = rig.Add("Under", UITestRig::Box(0, 0, 400, 400));
  under->AddComponent<Image>();
  GameObject* overlayCanvas = rig.engine.world().CreateGameObject("Overlay Canvas");
  overlayCanvas->AddComponent<RectTransform>();
  auto* top = overlayCanvas->AddComponent<Canvas>();
  GameObject* over = rig.Add("Over", UITestRig::Box(0, 0, 400, 400), overlayCanvas);
  over->AddComponent<Image>();
  // The overlay canvas was created later but has the lower order, so the older canvas wins.
  // Raising the order to 10 must turn this round by the next frame.
  rig.canvas->sortingOrder = 5;
  top->sortingOrder = 1;
  rig.Frame();
  EXPECT_EQ(rig.ui->Raycast({100, 100}), under);
  top->sortingOrder = 10;
  rig.Frame();
  EXPECT_EQ(rig.ui->Raycast({100, 100}), over);
}

TEST(UIPointer, ListenerThatDestroysItsButtonIsSafe) {
  ButtonRig rig;
  // Listeners run in the order they were added: the rig's own counts the click, then this one
  // destroys the button. From then on the rig's buttonObject, face and button must not be used.
  rig.button->onClick.AddListener([&] { DestroyImmediate(rig.buttonObject); });
  rig.MoveTo(kOnButton);
  rig.Click(kOnButton);
  EXPECT_EQ(rig.clicks, 1);
  rig.MoveTo(kOffButton);
  // Pressing where the button stood must find nothing, so the count stays at 1.
  rig.Click(kOnButton);
  EXPECT_EQ(rig.clicks, 1);
  EXPECT_FALSE(UISystem::IsPointerOverUI());
}

// Reads the UI state from a game Update, as the flat editor does.
class OverUIProbe : public Behaviour {
  BP_COMPONENT(OverUIProbe)
 public:
  bool pressedOverUI = false;
  bool pressedSeen = false;
  void Update() override {
    // Written only in a frame with a press, so both values keep the last press until the next one.
    if (Input::GetMouseButtonDown(0)) {
      pressedSeen = true;
      pressedOverUI = UISystem::IsPointerOverUI();
    }
  }
};

TEST(UIPointer, UpdateSeesThisFramesPointerOverUI) {
  ButtonRig rig;
  auto* probe = rig.engine.world().CreateGameObject("Editor")->AddComponent<OverUIProbe>();
  rig.Frame();
  // The pointer jumps onto the button and presses in the same frame.
  rig.Press(kOnButton);
  // The UI has to place the pointer before Update runs. If it did so afterwards, the probe would
  // still see the previous frame's answer, from before the jump.
  EXPECT_TRUE(probe->pressedSeen);
  EXPECT_TRUE(probe->pressedOverUI);
  // A new press is seen only after a release. The second one lands off the button and must
  // overwrite the earlier true.
  rig.Release(kOnButton);
  rig.Press(kOffButton);
  EXPECT_FALSE(probe->pressedOverUI);
}

TEST(UIPointer, ALiftedFingerLeavesTheButton) {
  UITestRig rig;
  GameObject* go = rig.Add("Create", UITestRig::Box(40, 40, 200, 200));
  go->AddComponent<Image>();
  auto* recorder = go->AddComponent<PointerRecorder>();
  rig.Frame();
  // The window reports the first finger as the primary button too.
  InputEvent begin;
  begin.type = InputEvent::Type::TouchBegin;
  begin.position = {100, 100};
  Input::QueueEvent(begin);
  // The same touch arrives twice, as a finger and as a mouse button, and must still give a single
  // "down".
  Input::QueueEvent(InputScript::MouseDown(0, {100, 100}));
  rig.Frame();
  InputEvent end = begin;
  end.type = InputEvent::Type::TouchEnd;
  Input::QueueEvent(end);
  Input::QueueEvent(InputScript::MouseUp(0, {100, 100}));
  rig.Frame();
  // The exit comes without any move: a lifted finger is no longer anywhere, unlike a mouse that
  // stays where it was released.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up", "exit"}));
  EXPECT_FALSE(UISystem::IsPointerOverUI());
  rig.Frame();
  EXPECT_FALSE(UISystem::IsPointerOverUI()) << "no finger, nothing under it";
  rig.MoveTo({110, 100});
  EXPECT_TRUE(UISystem::IsPointerOverUI()) << "a mouse that moves is back";
}

}  // namespace
