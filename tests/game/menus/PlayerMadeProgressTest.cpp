// A player-made level gives back what a built-in one does: the progress bar,
// the attempt counter, the song's credit and "Level complete", with its runs
// kept apart from the built-in levels' in the progress file.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphic.h"
#include "game/common/GameWords.h"
#include "game/content/EditorContent.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/ProgressStore.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/EditorScenes.h"
#include "game/scenes/PlayerMadeLevelScene.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// Rows of index, x, y, z, angle.
Grid LevelGrid(std::initializer_list<std::pair<EditorItem, int>> objects) {
  Grid g(static_cast<int>(objects.size()), kLevelGridColumns);
  int r = 0;
  for (const auto& [item, x] : objects) {
    g.at(r, 0) = +item;
    g.at(r, 1) = x;
    ++r;
  }
  return g;
}

std::string TextOf(const std::string& name) {
  bp::GameObject* go = ScreenDriver::FindActive(name);
  if (!go) return "(not shown)";
  auto* text = go->GetComponentInChildren<bp::Text>();
  return text ? text->text : "(no text)";
}

LevelProgress Stored(const ScreenDriver& d, const std::string& key) {
  ProgressStore store(d.folder / ProgressStore::kFileName);
  EXPECT_TRUE(store.Load());
  return store.Find(key);
}

}  // namespace

TEST(PlayerMadeProgress, TheLevelEndsAtItsNearestFinishOrElseItsFarthestObject) {
  struct Case {
    const char* what;
    Grid grid;
    float length;
  };
  const Case cases[] = {
      {"empty", Grid{}, 0},
      {"no columns", Grid(3, 2), 0},
      {"objects only", LevelGrid({{EditorItem::Block, 30}, {EditorItem::Spike, 120}, {EditorItem::Block, 80}}), 120},
      {"a finish before the last object", LevelGrid({{EditorItem::Block, 30}, {EditorItem::Finish, 90}, {EditorItem::Spike, 140}}), 90},
      {"two finishes, the far one first", LevelGrid({{EditorItem::Finish, 300}, {EditorItem::Block, 10}, {EditorItem::Finish, 200}}), 200},
      {"everything at the start", LevelGrid({{EditorItem::Block, 0}, {EditorItem::Spike, -5}}), 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerMadeLevelLength(c.grid), c.length) << c.what;
}

TEST(PlayerMadeProgress, TheKeyNamesThePlayTestAndTheDownloadedLevel) {
  LevelEditor::ResetMyData();
  LevelEditor::levelName = "Canyon Dash";
  EXPECT_EQ(PlayerMadeProgressKey("Playtest: "), "Playtest: Canyon Dash");
  LevelEditor::currentID = 12;
  EXPECT_EQ(PlayerMadeProgressKey("Online level "), "Online level #12 Canyon Dash");
  LevelEditor::ResetMyData();
}

TEST(PlayerMadeProgress, APlayTestCountsAttemptsShowsTheBarAndTheSongAndCompletes) {
  ScreenDriver d;
  RegisterEditorScenes();
  LevelEditor::levelName = "Canyon Dash";
  LevelEditor::songId = 2;
  LevelEditor::levelData = LevelGrid({{EditorItem::Finish, 60}});
  const EditorContent content = MakeEditorContent();
  const std::string key = "Playtest: Canyon Dash";

  ASSERT_TRUE(d.engine.LoadSceneNow(scene::kHub));
  d.Frames(2);
  d.Click("Play Test Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  EXPECT_EQ(TextOf("Attempt"), "Attempt 1");
  EXPECT_EQ(TextOf("Song Title"), content.songNames[2]);
  EXPECT_EQ(TextOf("Song Artist"), content.songAuthors[2]);
  EXPECT_NE(ScreenDriver::FindActive("Progress Bar"), nullptr);
  d.Key(bp::Key::Space);  // the first press starts the run

  // A death half way: the bar read the distance, and the best is kept under the play-test's key.
  while (PathFollower::distanceTravelled < 30.0f) d.Frames(1);
  EXPECT_EQ(TextOf("Percent"), std::to_string(static_cast<int>(PathFollower::distanceTravelled / 60.0f * 100.0f)) + "%");
  d.Key(bp::Key::Backspace);
  EXPECT_NEAR(Stored(d, key).bestPercent, 50.0f, 2.0f);
  d.Frames(70);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  EXPECT_EQ(TextOf("Attempt"), "Attempt 2");
  EXPECT_EQ(Stored(d, key).attempts, 2);

  // On to the finish: "Level complete" with the attempts.
  for (int i = 0; i < 600 && !ScreenDriver::FindActive("Level Complete"); ++i) d.Frames(1);
  ASSERT_NE(ScreenDriver::FindActive("Level Complete"), nullptr);
  EXPECT_EQ(TextOf("Title"), "Level complete");
  const std::string details = ScreenDriver::FindActive("Details")->GetComponent<bp::Text>()->text;
  EXPECT_EQ(details.rfind("Attempts: 2\nTime: 0:0", 0), 0u) << details;
  EXPECT_EQ(TextOf("Percent"), "100%");
  const LevelProgress won = Stored(d, key);
  EXPECT_EQ(won.completions, 1);
  EXPECT_FLOAT_EQ(won.bestPercent, 100.0f);

  // Nothing else is in the file: no built-in level got the play-test's runs.
  ProgressStore store(d.folder / ProgressStore::kFileName);
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(store.levels().size(), 1u);
  EXPECT_EQ(store.levels().begin()->first, key);

  // A new play-test from the hub counts from one again.
  ASSERT_TRUE(d.engine.LoadSceneNow(scene::kHub));
  d.Frames(2);
  d.Click("Play Test Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  EXPECT_EQ(TextOf("Attempt"), "Attempt 1");
  EXPECT_EQ(Stored(d, key).attempts, 3);
}

TEST(PlayerMadeProgress, AnEmptyLevelShowsNoBarAndKeepsNothing) {
  ScreenDriver d;
  RegisterEditorScenes();
  ASSERT_TRUE(d.engine.LoadSceneNow(scene::kPlaytester));
  d.Frames(5);
  EXPECT_EQ(ScreenDriver::FindActive("Progress Bar"), nullptr);
  EXPECT_EQ(ScreenDriver::FindActive("Attempt"), nullptr);
  EXPECT_NE(ScreenDriver::FindActive("Pause Button"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(d.folder / ProgressStore::kFileName));
}
