// The "Settings" screen driven as a player would: reached from the main
// menu, each change taking effect at once, and kept in the settings file
// when the player goes back.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Graphic.h"
#include "game/common/GameWords.h"
#include "game/menus/SettingsMenu.h"
#include "game/settings/Settings.h"
#include "game/settings/SettingsFile.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

// Drives the settings scene with clicks and compares the places a change must reach: the shared
// Settings::Current(), the engine's mixer and screen state, and the JSON file on disk. The fixture
// points XDG_CONFIG_HOME into the driver's folder before a scene loads, and resets the shared
// settings before and after a test. One test goes from the menu to the settings and back, then
// reads the file; the other loads the settings scene directly and pushes an offset against its
// upper limit.
class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (driver.folder / "config").c_str(), 1);
    Settings::Current() = Settings{};
    RegisterAllScenes();
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    Settings::Current() = Settings{};
    // The mixer holds its group volumes apart from Settings, so resetting the struct alone would
    // leave the music turned down for later tests in this process.
    Settings{}.ApplyVolumes();
    bp::Screen::SetFullScreen(false);
  }
  ScreenDriver driver;
};

TEST_F(SettingsScreen, ChangesTakeEffectAndAreKeptOnTheWayBack) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kMenu));
  driver.Frames(2);
  driver.Click("Settings Button");
  driver.Frames(70);  // the fade to black
  ASSERT_EQ(driver.Scene(), scene::kSettings);

  for (int i = 0; i < 3; ++i) driver.Click("Audio Offset Up");
  driver.Click("Visual Offset Down");
  EXPECT_EQ(Settings::Current().audioOffsetMs, 3 * SettingsMenu::kOffsetStepMs);
  EXPECT_EQ(Settings::Current().visualOffsetMs, -SettingsMenu::kOffsetStepMs);
  EXPECT_EQ(ScreenDriver::FindActive("Audio Offset Value")->GetComponent<bp::Text>()->text, "+15 ms");

  // The slider is the music volume at once.
  driver.Click("Music Volume Slider", 0.0f);
  EXPECT_NEAR(Settings::Current().musicVolume, 0.0f, 0.05f);
  // Compared with the stored volume and not with zero, since the click may land slightly off the
  // slider's end; setting and mixer must still agree.
  EXPECT_NEAR(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Music), Settings::Current().musicVolume, 1e-6);

  driver.Click("Full Screen Toggle");
  EXPECT_TRUE(bp::Screen::fullScreen());
  driver.Click("Vsync Toggle");
  EXPECT_FALSE(Settings::Current().vsync);

  driver.Click("Back Button");
  driver.Frames(2);
  EXPECT_EQ(driver.Scene(), scene::kMenu);
  const std::filesystem::path file = driver.folder / "config" / "beatpath" / "settings.json";
  ASSERT_TRUE(std::filesystem::exists(file));
  // A new SettingsFile takes the values from disk, not from Settings::Current().
  const Settings stored = SettingsFile(file).Load();
  EXPECT_EQ(stored.audioOffsetMs, 15);
  EXPECT_EQ(stored.visualOffsetMs, -5);
  EXPECT_NEAR(stored.musicVolume, 0.0f, 0.05f);
  EXPECT_TRUE(stored.fullScreen);
  EXPECT_FALSE(stored.vsync);
}

TEST_F(SettingsScreen, OffsetsStopAtTheirLimits) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(1);
  // One step short of the limit: from 495 the first click gives 500, and the second must stay
  // there instead of giving 505.
  Settings::Current().audioOffsetMs = Settings::kMaxOffsetMs - SettingsMenu::kOffsetStepMs;
  driver.Click("Audio Offset Up");
  driver.Click("Audio Offset Up");
  EXPECT_EQ(Settings::Current().audioOffsetMs, Settings::kMaxOffsetMs);
  EXPECT_EQ(ScreenDriver::FindActive("Audio Offset Value")->GetComponent<bp::Text>()->text, "+500 ms");
}

}  // namespace
}  // namespace beatpath
