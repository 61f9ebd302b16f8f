// Player-made levels come from anywhere. Each hostile file below is imported
// as --level does and played in "Playtester" for ten seconds: nothing
// crashes or hangs, every bad row is skipped with one log line, and what is
// sound still plays. CI runs this under the address and undefined-behaviour
// sanitizers too.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "game/levels/LevelFile.h"
#include "game/levels/LevelJson.h"
#include "game/common/GameWords.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/EditorScenes.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

struct HostileCase {
  const char* name;
  IntArray levelData;
  IntArray pathData;
  IntArray cameraData;
  const char* logged;  // the line every bad row leaves
  int badRows;
};

// A spike and a block far ahead.
IntArray Sound() { return {+EditorItem::Spike, 300, 0, 0, 0, +EditorItem::Block, 320, 0, 0, 0}; }

}  // namespace

TEST(HostileLevels, EveryBadRowIsSkippedWithOneLineAndTheRestPlays) {
  constexpr int kMax = INT_MAX, kMin = INT_MIN;
  const std::vector<HostileCase> cases = {
      {"unknown object index", {99, 20, 0, 0, 0, 1000000, 25, 0, 0, 0}, {}, {}, "which the catalogue does not hold", 2},
      {"negative object index", {-5, 20, 0, 0, 0}, {}, {}, "is negative", 1},
      {"distances out of range", {0, -1, 0, 0, 0, 0, 2000, 0, 0, 0, 0, kMax, 0, 0, 0}, {}, {}, "distance", 3},
      {"heights, layers, angles out of range",
       {0, 20, 30, 0, 0, 0, 21, -11, 0, 0, 0, 22, 0, 5, 0, 0, 23, 0, -5, 0, 0, 24, 0, 0, 360, 0, 25, 0, 0, -5,
        31, 26, kMin, 0, kMax},
       {}, {}, "skipped", 7},
      {"no path at all", Sound(), {}, {}, "", 0},
      {"a path of one anchor", Sound(), {0, 0, 0, 0}, {}, "fewer than two usable anchors", 1},
      {"anchors on top of each other", Sound(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, "repeats the anchor", 2},
      {"huge coordinates", Sound(), {0, 0, 0, 0, kMax, 0, 0, 0, 0, kMin, 0, 0, 5000, 0, 0, 0}, {}, "units out", 2},
      {"a path too long to sample", Sound(), {0, 0, 0, 0, 1000000, 0, 0, 0, 2500000, 0, 0, 0, 3000000, 0, 0, 0, 1500000, 0, 0, 0}, {},
       "longer than", 2},
      {"extreme angles", Sound(), {0, 0, 0, kMax, 100000, 0, 0, kMin}, {}, "", 0},
      {"an empty camera grid", Sound(), {}, {}, "", 0},
      {"extreme camera keys", Sound(), {}, {kMax, kMin, kMax, 0, kMin, kMax, kMin, 1, 0, 0, 0, kMax}, "", 0},
      {"camera keys at one time", Sound(), {}, {10, 10, 10, 5, 20, 20, 20, 5, 30, 30, 30, 5}, "", 0},
  };
  ScreenDriver d;
  RegisterEditorScenes();
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    level.name = c.name;
    level.author = "anyone";
    level.startingColor = IntArray{27, 52, 90};
    level.levelData = c.levelData;
    level.pathData = c.pathData;
    level.cameraData = c.cameraData;
    const auto file = d.folder / "hostile.json";
    std::ofstream(file) << LevelToJSON(level);
    std::string error;
    ASSERT_TRUE(ImportLevelFileIntoWorkspace(file, &error)) << error;

    d.log.clear();
    player::ResetRun();
    ASSERT_TRUE(d.engine.LoadSceneNow(scene::kPlaytester));
    d.Key(bp::Key::Space);  // the player starts the run
    d.Frames(500);  // ten seconds: past every row within the editor's reach of the start
    auto* avatar = bp::World::Current().FindObjectOfType<PlayerScriptEditor>();
    ASSERT_NE(avatar, nullptr);
    if (c.badRows > 0) {
      EXPECT_EQ(d.LoggedCount(c.logged), c.badRows);
    }
    EXPECT_TRUE(std::isfinite(PathFollower::distanceTravelled));
    EXPECT_GT(PathFollower::distanceTravelled, 0.0f) << "the level plays";
    const bp::Vector3 p = avatar->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}
