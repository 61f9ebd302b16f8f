// A level maker's whole road through the path editor, driven only by the
// pointer and the keys: a new slot, the hub, the path editor (append, drag,
// raise in 3D mode, twist, insert, remove, undo and redo), quit, save; the
// slot file read back by beatpath-level holds exactly that path grid, and
// the play-test runs along that path.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/path/PathCreator.h"
#include "engine/path/VertexPath.h"
#include "game/levels/LevelJson.h"
#include "game/runtime/PathSetterEditor.h"
#include "tests/game/editor/PathEditorWorld.h"

using namespace beatpath;
using namespace beatpath::testing;
using bp::Key;
using bp::Vector3;
namespace fs = std::filesystem;

namespace {

// beatpath-level to-json of a slot file.
std::string SlotAsJson(const fs::path& slot, const fs::path& folder) {
  const fs::path out = folder / "slot.json";
  const std::string command =
      std::string("'") + BEATPATH_LEVEL_TOOL + "' to-json '" + slot.string() + "' >'" + out.string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool OnRaster(float v) { return std::fabs(v * 100.0f - std::round(v * 100.0f)) < 1e-3f; }

}  // namespace

TEST(PathEditorEndToEnd, ShapedPathIsSavedAndPlayTested) {
  DataFolder data;
  SceneDriver g;

  // A new level in slot 4, then the hub, then the path editor.
  ASSERT_TRUE(g.engine.LoadSceneNow(scene::kSaveSelect));
  g.Frames(2);
  g.Click("Slot 4");
  g.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kLevelSettings);
  g.Click("Hub Button");
  g.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  g.Click("Path Editor Button");
  g.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kPathEditor);
  ASSERT_EQ(SceneDriver::Anchors().size(), 4u);  // the default path of a new level
  const Vector3 second = SceneDriver::Anchors()[2].position;

  // Flat mode: Shift-click on the ground appends an anchor there.
  g.ClickWith(Key::LeftShift, SceneDriver::ScreenOf({6, 0, 70}));
  std::vector<PathAnchor> anchors = SceneDriver::Anchors();
  ASSERT_EQ(anchors.size(), 5u);
  EXPECT_NEAR(anchors[4].position.x, 6, 0.05f);
  EXPECT_NEAR(anchors[4].position.z, 70, 0.05f);
  EXPECT_FLOAT_EQ(anchors[4].position.y, 0);

  // Drag anchor 1 over the ground: it lands on the 0.01 raster at y = 0.
  g.Drag(SceneDriver::ScreenOfAnchor(1), SceneDriver::ScreenOf({-5, 0, 25}));
  anchors = SceneDriver::Anchors();
  EXPECT_NEAR(anchors[1].position.x, -5, 0.05f);
  EXPECT_NEAR(anchors[1].position.z, 25, 0.05f);
  EXPECT_FLOAT_EQ(anchors[1].position.y, 0);
  EXPECT_TRUE(OnRaster(anchors[1].position.x) && OnRaster(anchors[1].position.z));

  // 3D mode: select anchor 2, raise it three whole units, twist it.
  g.Click("Mode Button");
  ASSERT_TRUE(SceneDriver::Editor()->pathIs3d);
  g.ClickAt(SceneDriver::ScreenOfAnchor(2));
  ASSERT_EQ(SceneDriver::Editor()->selectedAnchor.get(), SceneDriver::Editor()->anchorObjects[2].get());
  g.Hold(Key::LeftControl);
  for (int i = 0; i < 3; ++i) g.Press(Key::E);
  g.Release(Key::LeftControl);
  g.Press(Key::C);  // 0 - 10 wraps to 350
  g.Hold(Key::LeftShift);
  g.Press(Key::Z);  // + 1
  g.Release(Key::LeftShift);
  g.Frames(1);
  anchors = SceneDriver::Anchors();
  EXPECT_EQ(anchors[2].position, (second + Vector3{0, 3, 0}));
  EXPECT_EQ(anchors[2].angle, 351);
  auto* description = SceneDriver::FindActive("Item Description");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetComponent<bp::Text>()->text, "Selected Point\n(8.00, 3.00, 40.00)\n351 degrees");

  // Insert two anchors around the inner anchor 3, then remove the dragged one.
  g.ClickWith(Key::LeftShift, SceneDriver::ScreenOfAnchor(3));
  ASSERT_EQ(SceneDriver::Anchors().size(), 7u);
  const std::vector<PathAnchor> beforeRemoval = SceneDriver::Anchors();
  g.ClickWith(Key::LeftControl, SceneDriver::ScreenOfAnchor(1));
  ASSERT_EQ(SceneDriver::Anchors().size(), 6u);
  const std::vector<PathAnchor> afterRemoval = SceneDriver::Anchors();
  EXPECT_EQ(SceneDriver::Editor()->selectedAnchor.get(), nullptr);

  // Undo brings the removed anchor back; the Redo button removes it again.
  g.Hold(Key::LeftControl);
  g.Press(Key::Z);
  g.Release(Key::LeftControl);
  g.Frames(1);
  EXPECT_EQ(SceneDriver::Anchors(), beforeRemoval);
  g.Click("Redo Button");
  EXPECT_EQ(SceneDriver::Anchors(), afterRemoval);
  auto* counter = SceneDriver::FindActive("Object Limit Text");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetComponent<bp::Text>()->text, "Points: 6/500");

  // Quit to the hub and save the slot.
  g.Click("Quit Button");
  g.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  const Grid expected = PathGridFromAnchors(afterRemoval);
  EXPECT_EQ(LevelEditor::pathData, expected);
  g.Click("Save Button");

  // The slot file, read by the tool, holds exactly that path grid.
  const std::string json = SlotAsJson(data.path() / "save4.dat", data.path());
  Level saved;
  std::string error;
  ASSERT_TRUE(JSONToLevel(json, saved, &error)) << error << "\n" << json;
  ASSERT_TRUE(saved.pathData);
  EXPECT_EQ(*saved.pathData, expected.cells);
  EXPECT_EQ(expected.at(0, 0), 0);
  EXPECT_EQ(expected.at(1, 1), 300);  // the raised anchor, now second
  EXPECT_EQ(expected.at(1, 3), 351);

  // The play-test runs along that path.
  g.Click("Play Test Button");
  g.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kPlaytester);
  std::vector<PathSetterEditor::Anchor> points;
  for (const PathAnchor& a : afterRemoval) points.push_back({a.position, static_cast<float>(a.angle)});
  const bp::VertexPath expectedPath(*PathSetterEditor::BuildSpline(points));
  auto* follower = bp::World::Current().FindObjectOfType<PathFollower>();
  ASSERT_NE(follower, nullptr);
  const bp::Vector2 track{300, 540};
  g.ClickAt(track);  // the first click starts the run
  g.Frames(90);
  ASSERT_GT(PathFollower::distanceTravelled, 5.0f);
  const Vector3 at = follower->transform()->position();
  const Vector3 onPath = expectedPath.GetPointAtDistance(PathFollower::distanceTravelled, bp::EndOfPathInstruction::Stop);
  EXPECT_LT(Vector3::Distance(at, onPath), 0.05f);
  EXPECT_GT(at.y, 0.5f);  // on its way up to the raised anchor
}
