// The shipped tables: well formed, and complete for every text the game's
// scenes show and every static text of its code.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UISystem.h"
#include "game/common/GameWords.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/translation/TranslatorUtils.h"
#include "game/levels/LevelEditor.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/RunResult.h"
#include "game/menus/LevelProgressHud.h"
#include "game/scenes/AllScenes.h"
#include "game/translation/LanguageChoice.h"
#include "game/translation/TranslatorEntry.h"
#include "game/translation/TranslatorManager.h"
#include "SceneTexts.h"

namespace beatpath {
namespace {

using testing::ShownText;

// Holds the translation tables against the game itself. The table tests parse each non-English
// table and check its entries against one another and against the static texts. The scene tests
// start each registered scene headless through SceneRun, compare its texts with those of an
// English run by object path, and measure whether the labels fit. The translation layer, the pause
// flag, the time scale and BEATPATH_DATA_DIR are shared by the whole process, so SceneRun sets up
// what a run needs before loading and resets them when it ends.
std::vector<std::string> ShippedLanguages() {
  std::vector<std::string> out;
  for (const Language& l : LanguageChoice::kLanguages)
    if (std::string_view(l.code) != LanguageChoice::kEnglish) out.emplace_back(l.code);
  return out;
}

// A table that cannot be loaded reads as empty text, which EveryTableIsWellFormed reports as a
// failure for that language.
std::string TableOf(const std::string& language) {
  return bp::App::LoadTextResource("translation/" + language).value_or("");
}

// Gives the numbered places as a set, so order and repetition don't count: "{1} {0} {1}" and "{0}
// {1}" both give {0} and {1}. A translation may therefore rearrange its places, but not drop or
// add one.
std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> out;
  static const std::regex place(R"(\{[0-9]+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(ShippedTablesTest, EveryTableIsWellFormed) {
  for (const std::string& language : ShippedLanguages()) {
    const std::string table = TableOf(language);
    ASSERT_FALSE(table.empty()) << language;
    // Deserialize leaves a carriage return in the line, so with CRLF endings it would become the
    // last character of the shown translation.
    EXPECT_EQ(table.find('\r'), std::string::npos) << language << ": line feeds only";
    std::set<std::string> keys;
    for (const TranslatorEntry& e : TranslatorEntry::Deserialize(table)) {
      EXPECT_TRUE(keys.insert(e.key).second) << language << ": '" << e.key << "' twice";
      EXPECT_TRUE(e.HasTranslation()) << language << ": '" << e.key << "' has no translation";
      // FillText leaves a place without an argument as it is, so an extra {1} would reach the
      // player as typed, while a missing one would lose its value.
      EXPECT_EQ(Placeholders(e.key), Placeholders(e.value)) << language << ": '" << e.key << "'";
      EXPECT_EQ(std::string(TrimBlanks(e.key)), e.key) << language << ": a key is looked up without its spaces";
    }
    // A text shown through a static text is looked up again by its label's
    // Translator: a translation that is also a key must come back unchanged.
    const auto entries = TranslatorEntry::Deserialize(table);
    // try_emplace keeps the first value of a repeated key, as the lookup does.
    std::map<std::string, std::string> first;
    for (const TranslatorEntry& e : entries) first.try_emplace(e.key, e.value);
    for (const auto& [key, value] : first) {
      const auto again = first.find(value);
      // With Play,Start and Start,Los a text would go from Play to Start and then to Los, which
      // fails. Start,Start would pass, and so does a translation that is no key.
      if (again == first.end()) continue;
      EXPECT_EQ(again->second, value) << language << ": '" << key << "' becomes '" << value << "', then '"
                                      << again->second << "'";
    }
  }
}

std::map<std::string, std::string> EntriesOf(const std::string& language) {
  std::map<std::string, std::string> entries;
  for (const TranslatorEntry& e : TranslatorEntry::Deserialize(TableOf(language))) entries.try_emplace(e.key, e.value);
  return entries;
}

TEST(ShippedTablesTest, EveryStaticTextHasAnEntry) {
  // Starting without a table puts the static texts back to their source wording. With a table in
  // force the loop below would collect translations and look for those as keys.
  TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All());
  std::vector<std::string> sources;
  for (const GSContainer& h : TranslatorUtils::PackAttribute(MarkedStaticMembers::All())) {
    std::string s;
    if (h.TryGet(s)) sources.push_back(s);
  }
  // Guards against a hollow pass: with no sources collected, the loops below would have nothing to
  // check.
  EXPECT_GT(sources.size(), 20u);
  for (const std::string& language : ShippedLanguages()) {
    const std::map<std::string, std::string> entries = EntriesOf(language);
    for (const std::string& s : sources)
      EXPECT_TRUE(entries.count(std::string(TrimBlanks(s)))) << language << " lacks " << TranslatorEntry(s, "").ToString();
  }
}

// Texts that read the same in every language: numbers and signs, units, the
// game's name and the built-in levels' and songs' names.
bool SameInEveryLanguage(const std::string& text) {
  // Built once, on the first call, and kept for the rest of the process.
  static const std::set<std::string> names = [] {
    // The new level's name and author are the player's data once stored.
    LevelEditor::ResetMyData();
    std::set<std::string> n{"Beatpath", "ID", LevelEditor::levelName, LevelEditor::levelAuthor};
    for (const BuiltinLevelInfo& level : BuiltinLevels()) {
      n.insert(level.sceneName);
      n.insert(BuiltinSongTitle(level.sceneName));
    }
    return n;
  }();
  static const std::regex numbers("[0-9]");
  static const std::regex units(R"(\b(ms|s|x)\b)");
  // Digits go first so that units stand alone: in "120ms" there is no word boundary between 0 and
  // m, so \b(ms)\b matches only after the number has been cut.
  std::string rest = std::regex_replace(std::regex_replace(text, numbers, ""), units, "");
  // Cuts each occurrence of each name. A name must have at least one character, since an empty one
  // would be found at 0 again and again without shortening the text.
  for (const std::string& name : names)
    for (size_t at; (at = rest.find(name)) != std::string::npos;) rest.erase(at, name.size());
  // What is left may hold signs and spaces but no letters. Bytes from 0x80 up belong to non-ASCII
  // UTF-8 characters and count as letters. The unsigned char matters because isalpha is undefined
  // for negative values.
  return std::none_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// Each shipping scene started headless in a language, with its texts read.
class SceneRun {
 public:
  SceneRun(const std::string& scene, const std::string& language) {
    // The process id keeps test programs running side by side apart. Within one process each run
    // uses the same path, so it is emptied first.
    folder_ = std::filesystem::temp_directory_path() / ("bp-words-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("BEATPATH_DATA_DIR", folder_.c_str(), 1);
    bp::Log::SetQuiet(true);
    // English runs without a table, so the texts read are the source wording that the tables use
    // as keys.
    if (language == "en") TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All());
    else TranslatorManager::Init(language);
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::paused = false;
    player::ResetRun();
    LevelProgressHud::EndSession();  // every run is a first visit, with its start prompt
    AddGameSystems(engine_, true);
    loaded = engine_.LoadSceneNow(scene);
    // A few frames let the scene's objects start and their Translators replace the texts. Hidden
    // objects that have not started are translated by hand next, and the texts are read last.
    for (int i = 0; i < 5; ++i) engine_.RunFrame(1.0f / 50.0f);
    testing::RunPendingTranslators();
    texts = testing::TextsOfScene();
  }
  ~SceneRun() {
    // The time scale and pause flag outlive the engine, so what a scene did to them would carry
    // over into the next run.
    bp::Time::SetTimeScale(1.0f);
    PauseMenuManager::paused = false;
    TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All());
    bp::Log::SetQuiet(false);
    ::unsetenv("BEATPATH_DATA_DIR");
    std::filesystem::remove_all(folder_);
  }

  bool loaded = false;
  std::vector<ShownText> texts;

 private:
  std::filesystem::path folder_;
  bp::Engine engine_{bp::EngineConfig{.headless = true}};
};

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, ShowsEveryTextInEachShippedLanguage) {
  const std::string scene = GetParam();
  std::map<std::string, std::string> english;
  {
    // The block ends this run before the next begins, because both use the same folder and global
    // state.
    SceneRun run(scene, "en");
    ASSERT_TRUE(run.loaded) << scene;
    for (const ShownText& t : run.texts) english[t.where] = t.text;
  }
  for (const std::string& language : ShippedLanguages()) {
    const std::map<std::string, std::string> entries = EntriesOf(language);
    SceneRun run(scene, language);
    ASSERT_TRUE(run.loaded);
    for (const ShownText& t : run.texts) {
      const auto before = english.find(t.where);
      // A text with no counterpart in the English run, or a blank one there, gives nothing to
      // compare.
      if (before == english.end() || IsBlank(before->second)) continue;
      const std::string& source = before->second;
      // The same words in both runs are untranslated, unless the table says
      // the language writes them so too.
      const auto entry = entries.find(std::string(TrimBlanks(source)));
      // True for an entry such as Normal,Normal, which states that the language uses the same
      // word.
      const bool writtenAlike = entry != entries.end() && entry->second == entry->first;
      if (t.text == source && !SameInEveryLanguage(source) && !writtenAlike)
        ADD_FAILURE() << scene << ": " << t.where << " shows English in " << language << "; the table lacks "
                      << TranslatorEntry(std::string(TrimBlanks(source)), "").ToString();
    }
  }
}

// Every laid-out label of the scene reads well: not shrunk past 70 % of its
// size, and inside its rectangle.
void ExpectLabelsFit(const std::string& what) {
  bp::UISystem* ui = bp::UISystem::Current();
  ASSERT_NE(ui, nullptr);
  // Rectangles are worked out afresh, as the caller may have opened a panel since the last frame.
  ui->Layout();
  for (bp::GameObject* go : bp::World::Current().objects()) {
    if (!go || go->isTemplate() || !go->activeInHierarchy()) continue;
    const auto* label = go->GetComponent<bp::Text>();
    if (!label || label->text.empty() || label->rect().width <= 0) continue;
    // The 0.01 absorbs rounding: a label of size 20 may shrink to 14, and 13.99 still passes.
    EXPECT_GE(label->FittedFontSize(), label->fontSize * 0.7f - 0.01f)
        << what << ": " << testing::PathOf(go) << " '" << label->text << "' shrinks to " << label->FittedFontSize()
        << " of " << label->fontSize;
    EXPECT_TRUE(label->FitsItsRect()) << what << ": " << testing::PathOf(go) << " '" << label->text << "' overflows "
                                      << label->rect().width << "x" << label->rect().height << " at size "
                                      << label->FittedFontSize();
  }
}

TEST_P(EveryScene, EveryTextFitsItsWidgetInEachShippedLanguage) {
  const std::string scene = GetParam();
  for (const std::string& language : ShippedLanguages()) {
    SceneRun run(scene, language);
    ASSERT_TRUE(run.loaded);
    ExpectLabelsFit(scene + " in " + language);
    // Hidden panels (questions, help, the pause menu) are opened one at a time.
    std::vector<bp::GameObject*> hidden;
    // The panels are gathered before any is opened, so that opening one does not change which
    // objects count as hidden.
    for (bp::GameObject* go : bp::World::Current().objects()) {
      if (!go || go->isTemplate() || go->activeSelf() || !go->GetComponentInChildren<bp::Text>(true)) continue;
      bp::Transform* parent = go->transform()->parent();
      // Takes just the topmost hidden object of a branch, the one whose own switch makes it
      // visible. A hidden object inside a hidden panel is left out, and so is one without a
      // parent.
      if (parent && parent->gameObject()->activeInHierarchy()) hidden.push_back(go);
    }
    for (bp::GameObject* panel : hidden) {
      panel->SetActive(true);
      ExpectLabelsFit(scene + " in " + language + " with " + testing::PathOf(panel) + " open");
      panel->SetActive(false);
    }
  }
}

// Googletest calls this while registering the tests, before any test body runs, so it cannot rely
// on a test having registered the scenes.
std::vector<std::string> ShippingScenes() {
  RegisterAllScenes();
  return bp::SceneManager::SceneNames();
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene, ::testing::ValuesIn(ShippingScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Googletest accepts only letters, digits and underscores here, so
                           // "Level 1" becomes "Level_1". The results must also be unique: two
                           // scene names differing just in punctuation would clash.
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace beatpath
