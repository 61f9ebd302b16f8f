// A level made in the flat editor only through the pointer and the keys:
// objects in several layers and angles by single clicks and strokes, a
// replacement, a removal, a pick, a zoom and two pans, two undos and a redo,
// reached from the slot screen through the hub, then quit and saved there. The slot file, read back by beatpath-level to-json,
// holds exactly the grid that was made.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/common/GameWords.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/levels/RecoveryFile.h"
#include "game/levels/SaveSelect.h"
#include "tests/game/editor/EditorRig.h"
#include "tests/game/levels/DataFolder.h"

namespace beatpath {
namespace {

namespace fs = std::filesystem;
using testing::EditorRig;

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { FlatEditor::returnView.reset(); }
  // The slot as beatpath-level prints it.
  std::string ToJson(const std::string& slot) {
    const fs::path out = folder_ / "out.json";
    const std::string command = std::string("'") + BEATPATH_LEVEL_TOOL + "' to-json '" +
                                SaveSelect::GetPath(slot) + "' >'" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testing::DataFolder data_{"bp-editor-e2e"};
  const fs::path& folder_ = data_.path();
};

TEST_F(EditorEndToEnd, ALevelMadeWithThePointerAndKeysIsSavedExactly) {
  // A stored level in slot 1, opened from the slot screen through the hub.
  LevelEditor::currentSave = "1";
  LevelEditor::levelName = "Made By Hand";
  ASSERT_TRUE(LevelEditor::SaveLevel());
  LevelEditor::ResetMyData();

  EditorRig rig;
  ASSERT_TRUE(rig.engine.LoadSceneNow(scene::kSaveSelect));
  rig.Frames(2);
  rig.Click("Slot 1");
  rig.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  rig.Click("Flat Editor Button");
  rig.Frames(3);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kFlatEditor);

  rig.ClickCell(10, 1);                       // a block at 0 degrees
  rig.Tap(bp::Key::Q);                        // 45
  rig.DragRow(12, 14, 2);                     // a stroke of three
  rig.Scroll(-1);                             // the next kind: a spike
  rig.Tap(bp::Key::Up);                       // layer -1
  rig.ClickCell(11, 0);
  rig.Tap(bp::Key::E);
  rig.Tap(bp::Key::E);                        // 315: a second spike stacks
  rig.ClickCell(11, 0);
  rig.Click("Palette Jump Orb");
  rig.Hold(bp::Key::LeftControl);             // replaces both spikes
  rig.ClickCell(11, 0);
  rig.Let(bp::Key::LeftControl);
  for (int i = 0; i < 3; ++i) rig.Tap(bp::Key::Down);  // layer 2
  rig.Chord(bp::Key::LeftShift, bp::Key::Q);  // 320
  rig.ClickCell(15, 3);
  rig.ClickCell(16, 3);
  rig.ClickCell(15, 3, 1);                    // removed again
  rig.Tap(bp::Key::Z);
  rig.Tap(bp::Key::Z);                        // back to layer 0
  rig.ClickCell(13, 2, 2);                    // pick the stroke's block at 45
  rig.ClickCell(17, 1);
  rig.Hold(bp::Key::LeftControl);             // zoom out twice
  rig.Scroll(-1);
  rig.Scroll(-1);
  rig.Let(bp::Key::LeftControl);
  rig.Hold(bp::Key::D);                       // pan right with the keys
  rig.Frames(30);
  rig.Let(bp::Key::D);
  const bp::Vector2 grab = EditorRig::CellPoint(30, 2);  // and a little with the middle button
  EditorRig::MoveTo(grab);
  rig.Frames(1);
  rig.Press(2);
  EditorRig::MoveTo(grab - bp::Vector2{120, 0});
  rig.Frames(1);
  EditorRig::MoveTo(grab - bp::Vector2{240, 0});
  rig.Frames(1);
  rig.Release(2);
  rig.ClickCell(30, 0);
  rig.ClickCell(31, 0);
  rig.ClickCell(32, 0);
  rig.Chord(bp::Key::LeftControl, bp::Key::Z);
  rig.Chord(bp::Key::LeftControl, bp::Key::Z);  // 32 and 31 undone
  rig.Chord(bp::Key::LeftControl, bp::Key::Y);  // 31 again
  EXPECT_FLOAT_EQ(EditorRig::Editor()->cam->orthographicSize, 10.0f);

  rig.Click("Quit Button");
  rig.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  rig.Click("Save Button");

  Level saved;
  std::string error;
  ASSERT_TRUE(JSONToLevel(ToJson("1"), saved, &error)) << error;
  EXPECT_EQ(saved.name, "Made By Hand");
  const IntArray expected = {
      0, 10, 1, 0, 0,        //
      6, 11, 0, -1, 315,     // the orb that replaced both spikes
      0, 12, 2, 0, 45,       // the stroke
      0, 13, 2, 0, 45,       //
      0, 14, 2, 0, 45,       //
      6, 16, 3, 2, 320,      // 15 was removed
      0, 17, 1, 0, 45,       // placed with the picked kind and angle
      0, 30, 0, 0, 45,       // after the zoom and the pans
      0, 31, 0, 0, 45,       // undone and redone; 32 stays undone
  };
  ASSERT_TRUE(saved.levelData);
  EXPECT_EQ(*saved.levelData, expected);
  EXPECT_FALSE(RecoveryFile::Exists("1"));
}

}  // namespace
}  // namespace beatpath
