// The jump and pause controls follow the player's bindings; the pause menu's
// volume slider is the settings' music volume.

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Selectable.h"
#include "game/settings/Settings.h"
#include "tests/game/player/PracticeWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {
// Settings::Current() is shared by the tests in this program. The destructor puts the defaults
// back, not the earlier values, even when an ASSERT leaves the test early. Declared first in a
// test, it runs after the world is destroyed.
struct DefaultSettingsAfter {
  ~DefaultSettingsAfter() { Settings::Current() = Settings{}; }
};

bool JumpsOn(PracticeWorld& w, bp::Key key) {
  PracticeScene s = w.scene();
  bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
  w.Frame();
  // Read before the key goes up, and both flags must be set: the held state and the latch. The
  // latch is cleared by hand further down, because a release alone doesn't clear it.
  const bool jumped = s.player->jumpInput && s.player->jumpInputPressed;
  bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
  w.Frame();
  s.player->jumpInputPressed = false;
  return jumped;
}
}  // namespace

TEST(ControlBindings, TheJumpFollowsTheBoundKeys) {
  DefaultSettingsAfter restore;
  struct Case {
    const char* name;
    std::vector<bp::Key> jumpKeys;
    bp::Key pressed;
    bool jumps;
  };
  const Case cases[] = {
      {"default space", Settings{}.jumpKeys, bp::Key::Space, true},
      {"default up", Settings{}.jumpKeys, bp::Key::Up, true},
      {"default J", Settings{}.jumpKeys, bp::Key::J, false},
      {"bound J", {bp::Key::J}, bp::Key::J, true},
      {"space unbound", {bp::Key::J}, bp::Key::Space, false},
      {"no keys at all", {}, bp::Key::Space, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PracticeWorld w;
    w.Step(2);
    // Changed while the world is already running, so a player that read its bindings only at the
    // start would fail here.
    Settings::Current().jumpKeys = c.jumpKeys;
    EXPECT_EQ(JumpsOn(w, c.pressed), c.jumps);
  }
}

TEST(ControlBindings, ThePauseFollowsTheBoundKeys) {
  DefaultSettingsAfter restore;
  PracticeWorld w;
  w.Step(2);
  // Replaces the whole list, so Escape no longer pauses. The second tap on P resumes, which also
  // leaves the static flag false for later tests.
  Settings::Current().pauseKeys = {bp::Key::P};
  w.Tap(bp::Key::Escape);
  EXPECT_FALSE(PauseMenuManager::paused);
  w.Tap(bp::Key::P);
  EXPECT_TRUE(PauseMenuManager::paused);
  w.Tap(bp::Key::P);
  EXPECT_FALSE(PauseMenuManager::paused);
}

TEST(ControlBindings, ThePauseSliderIsTheMusicVolumeSetting) {
  DefaultSettingsAfter restore;
  PracticeWorld w;
  PracticeScene s = w.scene();
  bp::GameObject* go = w.engine.world().CreateGameObject("Slider");
  auto* slider = go->AddComponent<bp::Slider>();
  s.menu->volumeSlider = slider;
  // No change event is sent, so the value can reach the settings only if a frame reads the slider
  // itself.
  slider->SetValueWithoutNotify(0.4f);
  w.Frame();
  EXPECT_FLOAT_EQ(Settings::Current().musicVolume, 0.4f);
  EXPECT_FLOAT_EQ(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Music), 0.4f);
  // The guard assigns the settings but doesn't touch the global mixer, so its volumes are put back
  // here.
  Settings{}.ApplyVolumes();
}
