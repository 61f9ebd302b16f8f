// Code that recognises a widget by its label keeps working when the label is
// translated: the publisher's build hides the practice button in German too.
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/common/GameWords.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {
namespace {

// Starts a level headless in English, German and Spanish, pauses it with the publisher's
// restrictions on, and checks that the practice button is hidden while its label shows the current
// language. The language is set before the scene loads, and a frame runs before Pause so that the
// labels are already translated when the menu looks at them. The expected wording comes from
// kPracticeLabel, whose str() follows the language while source() stays English.
TEST(TranslatedPauseMenu, ThePublishersBuildHidesThePracticeButtonInEveryLanguage) {
  const auto folder = std::filesystem::temp_directory_path() / ("bp-words-pause-" + std::to_string(::getpid()));
  ::setenv("BEATPATH_DATA_DIR", folder.c_str(), 1);
  bp::Log::SetQuiet(true);
  RegisterAllScenes();
  for (const char* language : {"en", "de", "es"}) {
    SCOPED_TRACE(language);
    TranslatorManager::Init(language);
    player::ResetRun();
    bp::Engine engine{bp::EngineConfig{.headless = true}};
    AddGameSystems(engine, true);
    ASSERT_TRUE(engine.LoadSceneNow(scene::kDelightfulDance));
    engine.RunFrame(1.0f / 50.0f);
    auto* menu = bp::World::Current().FindObjectOfType<PauseMenuManager>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->practiceButtonText);
    menu->publisherRestrictions = true;
    menu->Pause();
    engine.RunFrame(1.0f / 50.0f);
    EXPECT_EQ(menu->practiceButtonText->text, PauseMenuManager::kPracticeLabel.str());
    // In English the shown text and the source are the same words, so the inequality can hold only
    // for the others.
    if (std::string(language) != "en") {
      EXPECT_NE(menu->practiceButtonText->text, PauseMenuManager::kPracticeLabel.source()) << "shown translated";
    }
    EXPECT_FALSE(menu->practiceButtonText->gameObject()->activeInHierarchy());
    // Pausing changes process-wide state, which would otherwise carry over into the next
    // language's engine.
    bp::Time::SetTimeScale(1.0f);
    PauseMenuManager::paused = false;
  }
  TranslatorManager::Init("en");
  bp::Log::SetQuiet(false);
  ::unsetenv("BEATPATH_DATA_DIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace beatpath
