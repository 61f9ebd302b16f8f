// The screens worked without a pointer: by the keyboard alone (Tab, arrows,
// Enter, Escape) and by a game controller plugged in through SDL's virtual
// joystick (d-pad, A, B, Start), as a player would.

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/GamepadSystem.h"
#include "engine/input/VirtualPad.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/Settings.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

// Runs whole screens through the driver. Settings are global, so each test starts by resetting
// them to their defaults, and the scenes are registered before any test loads one by name.
class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Current() = Settings{};
    RegisterAllScenes();
  }
  // An empty string means that no control has the focus.
  std::string Focused() const {
    const bp::Selectable* f = bp::UISystem::Current()->focusedControl();
    return f ? f->gameObject()->name : "";
  }
  // Needs the menu scene loaded with its "Panner" active, because the result of the search is used
  // unchecked.
  float StripX() const { return ScreenDriver::FindActive("Panner")->GetComponent<bp::RectTransform>()->anchoredPosition.x; }
  void Keys(std::initializer_list<bp::Key> keys) {
    for (bp::Key k : keys) driver.Key(k);
  }
  ScreenDriver driver;
};

TEST_F(Navigation, TheMainMenuAndTheLevelPagesByTheKeyboardAlone) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kMenu));
  driver.Frames(2);
  driver.Key(bp::Key::Tab);
  EXPECT_EQ(Focused(), "Play Button");
  // Tab landed on Play, so two Downs pass Create and stop at Online. Two Ups return to Play for
  // the Return below.
  Keys({bp::Key::Down, bp::Key::Down});
  EXPECT_EQ(Focused(), "Online Button");
  driver.Key(bp::Key::Up);
  driver.Key(bp::Key::Up);
  driver.Key(bp::Key::Return);
  // The strip covers a tenth of the remaining way per fixed step, so it takes about 76 steps to
  // come within one unit of -3000.
  driver.Frames(100);
  EXPECT_NEAR(StripX(), -3000.0f, 1.0f) << "the levels page";

  // Escape is the page's Back.
  driver.Key(bp::Key::Escape);
  driver.Frames(100);
  EXPECT_NEAR(StripX(), 0.0f, 1.0f);

  // Back on the first page, Tab finds Play again and Return reopens the levels page.
  Keys({bp::Key::Tab, bp::Key::Return});
  driver.Frames(100);
  const std::string second = BuiltinLevels()[1].sceneName;
  driver.Key(bp::Key::Down);
  EXPECT_EQ(Focused(), BuiltinLevels()[0].sceneName) << "the first level at the top";
  driver.Key(bp::Key::Down);
  EXPECT_EQ(Focused(), second);
  driver.Key(bp::Key::Return);
  // Long enough for the menu's one-second fade to finish and the chosen level to load.
  driver.Frames(70);
  EXPECT_EQ(driver.Scene(), second);
}

TEST_F(Navigation, ThePauseMenuByTheKeyboardAlone) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(BuiltinLevels()[0].sceneName));
  driver.Frames(2);
  driver.Key(bp::Key::Space);
  driver.Frames(20);
  ASSERT_GT(PathFollower::distanceTravelled, 1.0f);
  EXPECT_EQ(Focused(), "") << "playing, the jump keys do not walk onto the on-screen buttons";

  driver.Key(bp::Key::Escape);
  ASSERT_TRUE(PauseMenuManager::paused);
  // The pause menu opens with nothing focused: the first Down takes Resume, the third Settings.
  Keys({bp::Key::Down, bp::Key::Down, bp::Key::Down});
  EXPECT_EQ(Focused(), "Settings Button");
  driver.Key(bp::Key::Return);
  ASSERT_NE(ScreenDriver::FindActive("Settings Over Pause"), nullptr);
  driver.Key(bp::Key::Tab);
  EXPECT_EQ(Focused(), "Music Volume Slider");
  driver.Key(bp::Key::Left);
  // The value depends on SetUp having restored the default volume. A change to that default or to
  // the slider's step changes this number.
  EXPECT_NEAR(Settings::Current().musicVolume, 0.95f, 1e-4) << "left steps the focused slider";
  // Escape closes only the settings on top. The game must stay paused underneath, which the next
  // two checks confirm.
  driver.Key(bp::Key::Escape);
  EXPECT_EQ(ScreenDriver::FindActive("Settings Over Pause"), nullptr);
  ASSERT_TRUE(PauseMenuManager::paused);

  Keys({bp::Key::Down, bp::Key::Down, bp::Key::Down, bp::Key::Down});
  EXPECT_EQ(Focused(), "Menu Button");
  driver.Key(bp::Key::Return);
  // Stops at the first frame in which the menu is the scene. The limit of 100 turns a load that
  // never comes into a failed check, not an endless loop.
  for (int i = 0; i < 100 && driver.Scene() != scene::kMenu; ++i) driver.Frames(1);
  EXPECT_EQ(driver.Scene(), scene::kMenu);
}

// Adds a virtual controller to the keyboard fixture. The driver belongs to the base class, so it
// is built before the pad and destroyed after it.
class PadNavigation : public Navigation {
 protected:
  void SetUp() override {
    Navigation::SetUp();
    // The engine takes ownership of the system, so pads only borrows it.
    pads = &driver.engine.AddSystem(std::make_unique<bp::GamepadSystem>());
    // Skipping in SetUp also keeps the test body from running where SDL cannot offer a virtual
    // controller.
    if (!pads->available() || !pad.ok()) GTEST_SKIP() << "no virtual controller here: " << pad.error();
    driver.Frames(2);
  }
  // A press and release as SDL reports them; the system reads them at a
  // frame's end and they count from the next.
  void Press(SDL_GameControllerButton button) {
    // Frames must run between press and release, or the system would find the button already up
    // when it reads.
    pad.Set(button, true);
    driver.Frames(2);
    pad.Set(button, false);
    driver.Frames(2);
  }
  bp::test::VirtualPad pad;
  bp::GamepadSystem* pads = nullptr;
};

TEST_F(PadNavigation, TheDpadMovesThroughTheMenuAButtonPressesAndBGoesBack) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kMenu));
  driver.Frames(2);
  EXPECT_EQ(bp::Input::padCount(), 1);
  // With nothing focused, the first press takes the first control, as Tab does. The second moves
  // on to Create.
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "Play Button");
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "Create Button");
  // SDL's vertical axis is negative upwards and ends at -32768, so this is almost full tilt. Held
  // for three frames, it must move the focus by one control only.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // the stick up
  driver.Frames(3);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  driver.Frames(2);
  EXPECT_EQ(Focused(), "Play Button");
  Press(SDL_CONTROLLER_BUTTON_A);
  driver.Frames(100);
  EXPECT_NEAR(StripX(), -3000.0f, 1.0f);
  Press(SDL_CONTROLLER_BUTTON_B);
  driver.Frames(100);
  EXPECT_NEAR(StripX(), 0.0f, 1.0f);
}

TEST_F(PadNavigation, AJumpsStartPausesAndTheMenuAnswersThePad) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(BuiltinLevels()[0].sceneName));
  driver.Frames(2);
  auto* player = bp::World::Current().FindObjectOfType<PlayerScript>();
  ASSERT_NE(player, nullptr);
  // Set directly and not through Press, because jumpInput has to be read while the button is still
  // down.
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  driver.Frames(2);
  EXPECT_TRUE(player->jumpInput) << "A is a jump control";
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  driver.Frames(20);
  ASSERT_GT(PathFollower::distanceTravelled, 1.0f) << "the first jump starts the run";

  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(PauseMenuManager::paused);
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Focused(), "Resume Button");
  // A is also the jump control, but with Resume focused in the pause menu it has to press that
  // button.
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(PauseMenuManager::paused);
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(PauseMenuManager::paused);
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(PauseMenuManager::paused) << "Start resumes too";
}

TEST_F(PadNavigation, RebindingTheJumpButtonTakesEffectOnThePad) {
  // Replaces the whole list, so A stops being a jump button.
  Settings::Current().jumpButtons = {"x"};
  ASSERT_TRUE(driver.engine.LoadSceneNow(BuiltinLevels()[0].sceneName));
  driver.Frames(2);
  auto* player = bp::World::Current().FindObjectOfType<PlayerScript>();
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  driver.Frames(2);
  EXPECT_FALSE(player->jumpInput);
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  // A is released first, so the jump seen below can come only from X.
  pad.Set(SDL_CONTROLLER_BUTTON_X, true);
  driver.Frames(2);
  EXPECT_TRUE(player->jumpInput);
  pad.Set(SDL_CONTROLLER_BUTTON_X, false);
  driver.Frames(2);
  // Later tests outside this fixture do not pass through its SetUp, so the global settings are
  // restored here.
  Settings::Current() = Settings{};
}

}  // namespace
}  // namespace beatpath
