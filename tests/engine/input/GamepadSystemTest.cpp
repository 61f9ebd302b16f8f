// The controller layer driven through SDL's virtual joystick: plugging in and
// pulling out while the game runs, buttons and the stick as bp::Input sees them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/input/GamepadSystem.h"
#include "engine/input/VirtualPad.h"

namespace bp {
namespace {

// Sets up a headless engine with the controller layer added as a system. The engine owns that
// system and pads only borrows it, so the pointer is good for as long as the fixture's engine.
class GamepadSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input keeps its state in statics shared by all tests in the process, so it is cleared before
    // and after each one; a button left held would leak into the next test.
    Input::Reset();
    pads = &engine.AddSystem(std::make_unique<GamepadSystem>());
    if (!pads->available()) GTEST_SKIP() << "no SDL controller layer here";
  }
  void TearDown() override { Input::Reset(); }
  // The events read at one frame's end count from the next frame.
  void Frame() { engine.RunFrame(1.0f / 60.0f); }

  Engine engine{EngineConfig{.headless = true}};
  GamepadSystem* pads = nullptr;
};

TEST_F(GamepadSystemTest, AControllerPluggedInWhileRunningIsOpenedAndCounted) {
  EXPECT_EQ(Input::padCount(), 0);
  auto pad = std::make_unique<test::VirtualPad>();
  ASSERT_TRUE(pad->ok()) << pad->error();
  // Two frames are needed: the first reads the plug-in event at its end, the second is where Input
  // shows it.
  Frame();
  Frame();
  EXPECT_EQ(pads->connectedCount(), 1);
  EXPECT_EQ(Input::padCount(), 1);
  // Destroying the pad detaches the virtual device, which the system sees as a controller pulled
  // out.
  pad.reset();
  Frame();
  Frame();
  EXPECT_EQ(pads->connectedCount(), 0);
  EXPECT_EQ(Input::padCount(), 0);
}

TEST_F(GamepadSystemTest, ButtonsGoDownForOneFrameAndHoldUntilReleased) {
  test::VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << pad.error();
  Frame();
  const struct {
    SDL_GameControllerButton sdl;
    PadButton button;
  } cases[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
               {SDL_CONTROLLER_BUTTON_B, PadButton::B},
               {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
               {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
               {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight}};
  for (const auto& c : cases) {
    pad.Set(c.sdl, true);
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetPadButtonDown(c.button)) << PadButtonName(c.button);
    EXPECT_TRUE(Input::GetPadButton(c.button));
    // One frame more with no new event: the down edge clears while the held state stays.
    Frame();
    EXPECT_FALSE(Input::GetPadButtonDown(c.button)) << "a press lasts one frame";
    EXPECT_TRUE(Input::GetPadButton(c.button));
    pad.Set(c.sdl, false);
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetPadButtonUp(c.button)) << PadButtonName(c.button);
    EXPECT_FALSE(Input::GetPadButton(c.button));
  }
}

TEST_F(GamepadSystemTest, TheStickPastHalfWayIsADirectionAndLetsGoBelowAQuarter) {
  test::VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << pad.error();
  Frame();
  const struct {
    int16_t value;
    bool held;
  } steps[] = {{10000, false}, {20000, true}, {12000, true}, {7000, false}, {-20000, false}};
  // The order matters, since each result depends on the one before. Of a full 32767, 10000 is
  // about 0.31 and does not press, 20000 is 0.61 and presses, 12000 is 0.37 and keeps the hold,
  // and 7000 is 0.21 and lets go. The same 12000 from rest would not count as held.
  for (const auto& s : steps) {
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, s.value);
    Frame();
    Frame();
    EXPECT_EQ(Input::GetPadButton(PadButton::StickRight), s.held) << s.value;
  }
  // The last step left the stick at -20000, about 0.61 to the left.
  EXPECT_TRUE(Input::GetPadButton(PadButton::StickLeft));
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // SDL's y grows downwards
  Frame();
  Frame();
  EXPECT_TRUE(Input::GetPadButton(PadButton::StickUp));
}

TEST_F(GamepadSystemTest, PullingOutAControllerLetsGoOfItsButtons) {
  auto pad = std::make_unique<test::VirtualPad>();
  ASSERT_TRUE(pad->ok()) << pad->error();
  Frame();
  pad->Set(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  Frame();
  ASSERT_TRUE(Input::GetPadButton(PadButton::A));
  // The button is still down here and no release is ever set, so the system itself must let go of
  // it when the device disappears.
  pad.reset();
  Frame();
  Frame();
  EXPECT_FALSE(Input::GetPadButton(PadButton::A));
}

TEST(PadButtonNames, AreSdlsNamesAndReadBack) {
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
    const auto b = static_cast<PadButton>(i);
    // An unknown name gives an empty optional, which compares unequal to b, so a button without a
    // readable name fails here.
    EXPECT_EQ(PadButtonFromName(PadButtonName(b)), b);
  }
  EXPECT_EQ(PadButtonFromName("start"), PadButton::Start);
  EXPECT_EQ(PadButtonFromName("dpup"), PadButton::DpadUp);
  // Names are matched by exact case.
  EXPECT_FALSE(PadButtonFromName("Start").has_value());
  EXPECT_FALSE(PadButtonFromName("").has_value());
}

TEST(PadScript, PressesReadBackFromTheScriptText) {
  std::string error;
  auto script = InputScript::Parse("frame 3 pad-down a\nframe 5 pad-up a\n", &error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->entries().size(), 2u);
  EXPECT_EQ(script->entries()[0].event.type, InputEvent::Type::PadDown);
  EXPECT_EQ(script->entries()[0].event.padButton, PadButton::A);
  auto again = InputScript::Parse(script->ToText(), &error);
  ASSERT_TRUE(again) << error;
  // The texts are compared with each other and not with the input, so ToText may lay out a script
  // differently as long as its own output reads back unchanged.
  EXPECT_EQ(again->ToText(), script->ToText());
  // One unknown button fails the whole parse, and the message has to name the offending word.
  EXPECT_FALSE(InputScript::Parse("frame 3 pad-down jump\n", &error));
  EXPECT_NE(error.find("jump"), std::string::npos);
}

}  // namespace
}  // namespace bp
