// The Settings screen's Language row driven as a player would: each press
// switches the game's language at once, the screen comes back in it, and the
// choice is kept in the settings file.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/common/GameWords.h"
#include "game/player/PauseMenuManager.h"
#include "game/settings/Settings.h"
#include "game/settings/SettingsFile.h"
#include "game/translation/TranslatorManager.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

std::string TextOf(const std::string &object) {
  bp::GameObject *go = ScreenDriver::FindActive(object);
  return go ? go->GetComponent<bp::Text>()->text : "(missing " + object + ")";
}

// Each test starts in English with the language left to the system (a C
// locale), its settings in a folder of its own, and leaves things so.
class LanguageRow : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (driver.folder / "config").c_str(), 1);
    ::unsetenv("BEATPATH_LANGUAGE");
    ::setenv("LC_ALL", "C", 1);
    Settings::Current() = Settings{};
    TranslatorManager::Init("en");
    RegisterAllScenes();
  }
  void TearDown() override {
    TranslatorManager::Init("en");
    Settings::Current() = Settings{};
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("LC_ALL");
  }

  ScreenDriver driver;
};

TEST_F(LanguageRow, SwitchesTheLanguageAtOnceAndKeepsIt) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  EXPECT_EQ(TextOf("Language Value"), "Automatic");

  driver.Click("Language Up"); // English
  driver.Frames(2);
  EXPECT_EQ(TextOf("Language Value"), "English");
  driver.Click("Language Up"); // Deutsch
  driver.Frames(2);
  EXPECT_EQ(Settings::Current().language, "de");
  EXPECT_EQ(TranslatorManager::language(), "de");
  EXPECT_EQ(TextOf("Language Value"), "Deutsch");
  EXPECT_EQ(TextOf("Title"), "Einstellungen");
  EXPECT_EQ(TextOf("Language Label"), "Sprache");
  driver.Click("Language Up"); // Español
  driver.Frames(2);
  EXPECT_EQ(TextOf("Title"), "Ajustes");
  driver.Click("Language Down"); // back to Deutsch
  driver.Frames(2);
  EXPECT_EQ(TextOf("Language Value"), "Deutsch");

  driver.Click("Back Button");
  driver.Frames(3);
  EXPECT_EQ(SettingsFile().Load().language, "de");
  std::ifstream in(SettingsFile::DefaultPath());
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("\"language\": \"de\""), std::string::npos)
      << file.str();
  // The menu it leads to speaks German too.
  EXPECT_EQ(driver.Scene(), scene::kMenu);
  bp::GameObject *play = ScreenDriver::FindActive("Play Button");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetComponentInChildren<bp::Text>()->text, "Spielen");
}

TEST_F(LanguageRow, OverAPausedLevelTheSettingsComeBackInTheNewLanguage) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kDelightfulDance));
  driver.Frames(3);
  driver.Key(bp::Key::Escape);
  driver.Click("Settings Button");
  driver.Frames(2);
  ASSERT_EQ(TextOf("Language Value"), "Automatic");
  driver.Click("Language Up"); // English
  driver.Frames(2);
  driver.Click("Language Up"); // Deutsch
  driver.Frames(2);
  EXPECT_EQ(TextOf("Language Value"), "Deutsch");
  EXPECT_EQ(TextOf("Title"), "Einstellungen");
  int settingsViews = 0;
  for (bp::GameObject *go : bp::World::Current().objects())
    if (go && go->name == "Settings Over Pause" && !go->IsDestroyRequested())
      ++settingsViews;
  EXPECT_EQ(settingsViews, 1) << "the old view is gone";
  EXPECT_EQ(driver.Scene(), scene::kDelightfulDance)
      << "the level stays where it was";
  EXPECT_TRUE(PauseMenuManager::paused);
}

} // namespace
} // namespace beatpath
