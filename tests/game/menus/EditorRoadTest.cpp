// The level maker's whole road, driven only through clicks, keys and typing
// in the real scenes: the menu's "Create", an empty slot, the settings typed
// and chosen, the hub, saving, the play-test with a death and a restart,
// practice mode with a checkpoint, and the way back to the hub. The slot's
// file is then read back with the level tool.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Selectable.h"
#include "game/levels/LevelJson.h"
#include "game/common/GameWords.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/EditorScenes.h"
#include "game/scenes/MenuScene.h"
#include "tests/game/menus/RecordingAdvertising.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;

TEST(EditorRoad, FromTheMenuThroughSettingsHubAndPlayTestBackToTheHub) {
  ScopedAdvertising ads;
  ScreenDriver d;
  RegisterMenuScene();
  RegisterEditorScenes();
  ASSERT_TRUE(d.engine.LoadSceneNow(scene::kMenu));
  d.Frames(2);

  d.Click("Create Button");
  d.Frames(60);  // the menu's fade
  ASSERT_EQ(d.Scene(), scene::kSaveSelect);
  d.Click("Slot 2");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kLevelSettings);
  ASSERT_TRUE(std::filesystem::exists(d.folder / "save2.dat")) << "the new level is written at once";

  d.Retype("Name Field", "Canyon Dash");
  d.Retype("Author Field", "Ada 7");
  d.Click("Song Next");
  d.Click("Floor Next");
  d.Click("Floor Next");
  d.Click("Background Next");
  d.Click("Start Color Slider", 0.25f);
  const float hue = ScreenDriver::FindActive("Start Color Slider")->GetComponent<bp::Slider>()->value();
  d.Frames(1);
  d.Click("Hub Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kHub);
  d.Click("Save Button");

  d.Click("Play Test Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  d.Frames(40);
  EXPECT_GT(PathFollower::distanceTravelled, 5.0f);
  d.Key(bp::Key::Backspace);  // a death; the play-test starts again
  d.Frames(70);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  auto* avatar = bp::World::Current().FindObjectOfType<PlayerScriptEditor>();
  ASSERT_NE(avatar, nullptr);
  EXPECT_FALSE(avatar->dead);
  EXPECT_LT(PathFollower::distanceTravelled, 5.0f);

  d.Frames(20);
  d.Click("Pause Button");
  d.Click("Practice Button");
  ASSERT_TRUE(PauseMenuManager::inPracticeMode);
  d.Frames(20);
  d.Click("Checkpoint Button");
  EXPECT_EQ(CheckpointScript::All().size(), 1u);
  d.Click("Pause Button");
  d.Click("Hub Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kHub);
  EXPECT_FALSE(PauseMenuManager::inPracticeMode);
  d.Frames(2);
  EXPECT_TRUE(CheckpointScript::All().empty());

  // What the slot holds, read back by the level tool.
  const std::string json =
      CommandOutput(std::string("'") + BEATPATH_LEVEL_TOOL + "' to-json '" + (d.folder / "save2.dat").string() + "'");
  Level stored;
  std::string error;
  ASSERT_TRUE(JSONToLevel(json, stored, &error)) << error << "\n" << json;
  EXPECT_EQ(stored.name, "Canyon Dash");
  EXPECT_EQ(stored.author, "Ada 7");
  EXPECT_EQ(stored.difficulty, 0);
  EXPECT_EQ(stored.songId, 1);
  EXPECT_EQ(stored.songStartTime, 0);
  EXPECT_EQ(stored.floorId, 2);
  EXPECT_EQ(stored.backgroundId, 1);
  EXPECT_NEAR(hue, 0.25f, 0.03f);
  EXPECT_EQ(stored.startingColor, ColorToArray(bp::HSVToRGB(hue, 0.7f, 0.9f)));
  EXPECT_EQ(stored.levelData, IntArray{});
  EXPECT_EQ(stored.pathData, IntArray{});
  EXPECT_EQ(stored.cameraData, IntArray{});
}
