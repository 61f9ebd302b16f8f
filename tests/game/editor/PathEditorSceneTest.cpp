// The "Path Editor" scene under a person's input: where its anchors come
// from, the limits of insertion and removal, key moves and the raster, flat
// drags after a raise, the help panel, and undo of drags and key moves.

#include <gtest/gtest.h>

#include "engine/path/PathCreator.h"
#include "engine/ui/Selectable.h"
#include "game/editor/AnchorScript.h"
#include "game/editor/PathWorldViewer.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/RecoveryFile.h"
#include "tests/game/editor/PathEditorWorld.h"

using namespace beatpath;
using namespace beatpath::testing;
using bp::Key;
using bp::Vector3;

namespace {

// Plays the path editor scene through pointer and key events and checks the anchors, the
// selection, the history and the stored grid that result. Most tests build an EditorScene, which
// puts a path grid into the static LevelEditor workspace, loads the scene and then offers
// SceneDriver's input calls. PathRows writes such a grid by hand: x, y and z in hundredths of a
// unit, then the angle in degrees, so {1000, 250, 500, 90} is an anchor at (10, 2.5, 5) turned by
// 90. Quitting the scene writes the anchors back into the workspace, where the tests read them.
Grid PathRows(std::initializer_list<std::array<int, 4>> rows) {
  Grid g(static_cast<int>(rows.size()), kPathGridColumns);
  int r = 0;
  for (const auto& row : rows) {
    for (int c = 0; c < kPathGridColumns; ++c) g.at(r, c) = row[static_cast<size_t>(c)];
    ++r;
  }
  return g;
}

// The editor scene with the workspace's path grid set first.
struct EditorScene : SceneDriver {
  explicit EditorScene(const Grid& path = Grid{}) {
    // Set before the load, since the scene takes its anchors from here. It is written every time,
    // so no path from an earlier test remains; the empty default grid makes the scene show its own
    // default path.
    LevelEditor::pathData = path;
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(engine.LoadSceneNow(scene::kPathEditor));
    Frames(2);
  }
  LevelPathEditor* editor() const { return Editor(); }
};

}  // namespace

TEST(PathEditorScene, ANewLevelQuitAtOnceStoresTheDefaultPath) {
  EditorScene s;
  // Read before quitting, because the click below replaces the scene these anchors live in.
  const std::vector<PathAnchor> defaults = SceneDriver::Anchors();
  ASSERT_GE(defaults.size(), 2u);
  s.Click("Quit Button");
  s.Frames(1);
  EXPECT_EQ(LevelEditor::pathData, PathGridFromAnchors(defaults));
  EXPECT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
}

TEST(PathEditorScene, AStoredPathReplacesTheDefault) {
  EditorScene s(PathRows({{0, 0, 0, 0}, {1000, 250, 500, 90}, {2000, 0, 0, 359}}));
  const std::vector<PathAnchor> anchors = SceneDriver::Anchors();
  ASSERT_EQ(anchors.size(), 3u);
  EXPECT_EQ(anchors[1], (PathAnchor{{10, 2.5f, 5}, 90}));
  EXPECT_EQ(anchors[2].angle, 359);
  // The spline runs through them and 2000 units on.
  EXPECT_EQ(s.editor()->splinePath->bezierPath().NumAnchorPoints(), 4);
  EXPECT_EQ(bp::World::Current().FindObjectsOfType<AnchorScript>().size(), 3u);  // the defaults are gone
}

TEST(PathEditorScene, AOneRowPathShowsTheDefault) {
  // A single point makes no path, so the stored row is passed over and the four default anchors
  // appear.
  EditorScene s(PathRows({{500, 0, 0, 0}}));
  EXPECT_EQ(SceneDriver::Anchors().size(), 4u);
}

TEST(PathEditorScene, TwoAnchorsCannotLoseAnother) {
  EditorScene s(PathRows({{0, 0, 0, 0}, {0, 0, 3000, 0}}));
  // Selected first, so that the cleared selection at the end is a visible effect of the
  // Control-click.
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  ASSERT_NE(s.editor()->selectedAnchor.get(), nullptr);
  s.ClickWith(Key::LeftControl, SceneDriver::ScreenOfAnchor(1));
  EXPECT_EQ(SceneDriver::Anchors().size(), 2u);
  // With two anchors the removal is refused, yet the click may not select either, so the selection
  // ends up empty.
  EXPECT_EQ(s.editor()->selectedAnchor.get(), nullptr);
}

TEST(PathEditorScene, ShiftClickOnAnEndInsertsNothingAndClearsTheSelection) {
  // First and last of the four default anchors. Shift on either still counts as an insertion
  // click, so it adds nothing but does not select the end as a plain click would.
  for (int end : {0, 3}) {
    SCOPED_TRACE(end);
    EditorScene s;
    s.ClickAt(SceneDriver::ScreenOfAnchor(1));
    ASSERT_NE(s.editor()->selectedAnchor.get(), nullptr);
    s.ClickWith(Key::LeftShift, SceneDriver::ScreenOfAnchor(end));
    EXPECT_EQ(SceneDriver::Anchors().size(), 4u);
    EXPECT_EQ(s.editor()->selectedAnchor.get(), nullptr);
  }
}

TEST(PathEditorScene, InsertionKeepsTheCurveAndOrder) {
  EditorScene s;
  const std::vector<PathAnchor> before = SceneDriver::Anchors();
  s.ClickWith(Key::LeftShift, SceneDriver::ScreenOfAnchor(2));
  const std::vector<PathAnchor> after = SceneDriver::Anchors();
  ASSERT_EQ(after.size(), 6u);
  // Inserting around index 2 puts new anchors at 2 and 4. The old anchor 2 therefore moves to 3
  // and the old 3 to 5, while 0 and 1 stay.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[3], before[2]);
  EXPECT_EQ(after[5], before[3]);
  // The two new ones lie between their neighbours along the path, on the raster.
  for (int i : {2, 4}) {
    const Vector3 p = after[static_cast<size_t>(i)].position;
    EXPECT_GT(p.z, after[static_cast<size_t>(i - 1)].position.z);
    EXPECT_LT(p.z, after[static_cast<size_t>(i + 1)].position.z);
    // A position already on the raster is unchanged by snapping.
    EXPECT_EQ(p, SnapToHundredths(p));
  }
  EXPECT_EQ(s.editor()->selectedAnchor.get(), nullptr);
}

TEST(PathEditorScene, AtTheLimitShiftClicksActAsPlainClicks) {
  struct Case {
    const char* name;
    int limitOver;  // anchorLimit = anchor count + this
    bool onAnchor;
    size_t anchorsAfter;
    bool selected;
  };
  // With a limit of 5 and four anchors, an insertion would make six and is turned into a
  // selection, while an append makes five and selects the new anchor.
  const Case cases[] = {
      {"limit - 1 anchors, inner anchor: selected, nothing inserted", 1, true, 4, true},
      {"limit anchors, empty ground: nothing added", 0, false, 4, false},
      {"limit - 1 anchors, empty ground: one added", 1, false, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorScene s;
    // Lowering the limit on the running editor reaches the edge with four anchors instead of
    // hundreds.
    s.editor()->anchorLimit = 4 + c.limitOver;
    const bp::Vector2 at = c.onAnchor ? SceneDriver::ScreenOfAnchor(1) : SceneDriver::ScreenOf({-12, 0, 50});
    s.ClickWith(Key::LeftShift, at);
    EXPECT_EQ(SceneDriver::Anchors().size(), c.anchorsAfter);
    EXPECT_EQ(s.editor()->selectedAnchor.get() != nullptr, c.selected);
    EXPECT_EQ(SceneDriver::FindActive("Object Limit Text")->GetComponent<bp::Text>()->text,
              "Points: " + std::to_string(c.anchorsAfter) + "/" + std::to_string(s.editor()->anchorLimit));
  }
}

TEST(PathEditorScene, KeyMovesTakeTheirStepUnsnapped) {
  struct Case {
    const char* name;
    Key modifier;
    Key key;
    Vector3 delta;
    bool is3d;
  };
  const Case cases[] = {
      {"D by 0.1", Key::None, Key::D, {0.1f, 0, 0}, false},
      {"Shift W by 0.01", Key::LeftShift, Key::W, {0, 0, 0.01f}, false},
      {"Control A by 1", Key::LeftControl, Key::A, {-1, 0, 0}, false},
      {"E in flat mode stays", Key::None, Key::E, {0, 0, 0}, false},
      {"Q in 3D mode by 0.1", Key::None, Key::Q, {0, -0.1f, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, with the middle anchor at x = 1.23 so that a step starts from a
    // value that is no multiple of 0.1.
    EditorScene s(PathRows({{0, 0, 0, 0}, {123, 0, 1500, 0}, {0, 0, 3000, 0}}));
    s.editor()->pathIs3d = c.is3d;
    s.ClickAt(SceneDriver::ScreenOfAnchor(1));
    // Taken after the click, so that only the key press is measured.
    const Vector3 start = SceneDriver::Anchors()[1].position;
    if (c.modifier != Key::None) s.Hold(c.modifier);
    s.Press(c.key);
    if (c.modifier != Key::None) s.Release(c.modifier);
    s.Frames(1);
    const Vector3 end = SceneDriver::Anchors()[1].position;
    EXPECT_EQ(end, start + c.delta);
  }
  // 1.23 + 0.1 is stored as 133.
  EditorScene s(PathRows({{0, 0, 0, 0}, {123, 0, 1500, 0}, {0, 0, 3000, 0}}));
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  s.Press(Key::D);
  // The grid holds whole hundredths. Should the float sum lie a hair under 1.33, cutting off the
  // fraction would store 132.
  EXPECT_EQ(PathDataToEditorData(s.editor()->anchorObjects).at(1, 0), 133);
}

TEST(PathEditorScene, RightButtonTurnsTheAnchorKeysOff) {
  EditorScene s;
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  const std::vector<PathAnchor> before = SceneDriver::Anchors();
  // Button 1 is the right one. No release follows, so it is still down when W is pressed; the
  // selected anchor would otherwise move.
  bp::Input::QueueEvent(bp::InputScript::MouseDown(1, SceneDriver::ScreenOfAnchor(1)));
  s.Press(Key::W);
  EXPECT_EQ(SceneDriver::Anchors(), before);
}

TEST(PathEditorScene, AFlatDragPutsARaisedAnchorBackOnTheGround) {
  // The middle anchor starts 4 units above the ground, so a drag that kept its height would show.
  EditorScene s(PathRows({{0, 0, 0, 0}, {500, 400, 2000, 0}, {0, 0, 4000, 0}}));
  const bp::Vector2 from = SceneDriver::ScreenOfAnchor(1);
  s.Drag(from, from + bp::Vector2{40, -30});
  const Vector3 p = SceneDriver::Anchors()[1].position;
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_EQ(p, SnapToHundredths(p));
}

TEST(PathEditorScene, A3dDragKeepsTheAnchorsDepth) {
  EditorScene s(PathRows({{0, 0, 0, 0}, {500, 400, 2000, 0}, {0, 0, 4000, 0}}));
  s.Click("Mode Button");
  const Vector3 start = SceneDriver::Anchors()[1].position;
  // Measured after the mode click, in the view that the drag itself will use.
  const float depth = s.editor()->cam->WorldToScreenPoint(start).z;
  const bp::Vector2 from = SceneDriver::ScreenOfAnchor(1);
  s.Drag(from, from + bp::Vector2{0, 120});
  const Vector3 p = SceneDriver::Anchors()[1].position;
  EXPECT_GT(p.y, start.y + 1.0f);
  // Snapping shifts each coordinate by at most 0.005, together less than 0.009 in any direction,
  // so 0.02 leaves room for it.
  EXPECT_NEAR(s.editor()->cam->WorldToScreenPoint(p).z, depth, 0.02f);
  EXPECT_EQ(p, SnapToHundredths(p));
}

TEST(PathEditorScene, WhileHelpIsShownClicksAndKeysChangeNothing) {
  EditorScene s;
  // Gives the W presses an anchor to move. The last press, after the panel closes, shows that it
  // was the panel that held the first one back.
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  s.Click("Help Button");
  ASSERT_TRUE(SceneDriver::FindActive("Help Panel"));
  const std::vector<PathAnchor> before = SceneDriver::Anchors();
  s.ClickWith(Key::LeftShift, SceneDriver::ScreenOf({-12, 0, 50}));
  s.ClickWith(Key::LeftControl, SceneDriver::ScreenOfAnchor(2));
  s.Press(Key::W);
  s.Drag(SceneDriver::ScreenOfAnchor(1), SceneDriver::ScreenOf({-8, 0, 10}));
  EXPECT_EQ(SceneDriver::Anchors(), before);
  // Even the clicks on the ground and on another anchor leave the selection alone.
  EXPECT_NE(s.editor()->selectedAnchor.get(), nullptr);
  s.Click("Close Help Button");
  EXPECT_FALSE(SceneDriver::FindActive("Help Panel"));
  s.Press(Key::W);
  EXPECT_NE(SceneDriver::Anchors(), before);
}

TEST(PathEditorScene, ADragIsOneUndoStepAndKeysEachOne) {
  EditorScene s;
  const std::vector<PathAnchor> start = SceneDriver::Anchors();
  s.Drag(SceneDriver::ScreenOfAnchor(2), SceneDriver::ScreenOf({-10, 0, 45}));
  const std::vector<PathAnchor> dragged = SceneDriver::Anchors();
  ASSERT_NE(dragged, start);
  EXPECT_EQ(s.editor()->history().undoCount(), 1);
  // No click is needed first: the drag has left its anchor selected.
  s.Press(Key::D);
  s.Press(Key::D);
  // One step for the drag and one for each press. The next two undos take back the presses and the
  // third the drag.
  EXPECT_EQ(s.editor()->history().undoCount(), 3);
  s.Click("Undo Button");
  s.Click("Undo Button");
  EXPECT_EQ(SceneDriver::Anchors(), dragged);
  s.Click("Undo Button");
  EXPECT_EQ(SceneDriver::Anchors(), start);
  s.Hold(Key::LeftControl);
  s.Press(Key::Y);
  s.Release(Key::LeftControl);
  s.Frames(1);
  EXPECT_EQ(SceneDriver::Anchors(), dragged);
  // A new change after an undo drops the redo steps.
  s.Click("Undo Button");
  s.ClickWith(Key::LeftShift, SceneDriver::ScreenOf({-12, 0, 80}));
  EXPECT_EQ(s.editor()->history().redoCount(), 0);
}

TEST(PathEditorScene, TwoHundredKeyMovesUndoBackToTheStart) {
  EditorScene s;
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  const std::vector<PathAnchor> start = SceneDriver::Anchors();
  // 210 presses go past the promised 200 steps. Even turns press D and odd ones W, so 105 presses
  // move along x.
  for (int i = 0; i < 210; ++i) s.Press(i % 2 == 0 ? Key::D : Key::W);
  ASSERT_NE(SceneDriver::Anchors(), start);
  for (int i = 0; i < 210; ++i) s.editor()->Undo();
  EXPECT_EQ(SceneDriver::Anchors(), start);
  for (int i = 0; i < 210; ++i) s.editor()->Redo();
  // 105 steps of 0.1 make 10.5. The tolerance is there because rounding adds up over so many float
  // additions.
  EXPECT_NEAR(SceneDriver::Anchors()[1].position.x, start[1].position.x + 10.5f, 1e-3f);
}

TEST(PathEditorScene, ThePreviewFollowsAnAnchorWhileItIsDragged) {
  Grid level(3, kLevelGridColumns);
  level.cells = {0, 10, 0, 0, 0, 0, 30, 0, 0, 0, 0, 50, 0, 0, 0};
  // Three level objects, set before the scene loads so that the preview has something to place
  // along the path.
  LevelEditor::levelData = level;
  EditorScene s;
  auto* dropdown = SceneDriver::FindActive("Preview Dropdown")->GetComponent<bp::Dropdown>();
  dropdown->SetValue(2);
  auto* viewer = bp::World::Current().FindObjectOfType<PathWorldViewer>();
  ASSERT_EQ(viewer->items.size(), 3u);
  // Kept to tell a moved object from a rebuilt one: the same pointer must still be in the list
  // during the drag.
  bp::GameObject* middle = viewer->items[1].get();
  const Vector3 before = middle->transform()->position();
  const bp::Vector2 from = SceneDriver::ScreenOfAnchor(1);
  s.MoveTo(from);
  // Pressed by hand, because the check has to happen while the button is still down. The frame
  // after it lets the editor see the press before the pointer moves.
  bp::Input::QueueEvent(bp::InputScript::MouseDown(0, from));
  s.Frames(1);
  s.MoveTo(SceneDriver::ScreenOf({-15, 0, 25}));
  // Mid-drag, the same object already stands somewhere else.
  EXPECT_EQ(viewer->items[1].get(), middle);
  EXPECT_GT(Vector3::Distance(middle->transform()->position(), before), 1.0f);
  bp::Input::QueueEvent(bp::InputScript::MouseUp(0, from));
  s.Frames(1);
}

TEST(PathEditorScene, AChangedPathGoesIntoTheRecoveryFileAndQuittingRemovesIt) {
  // Declared before the scene, and so destroyed after it.
  DataFolder data;
  LevelEditor::currentSave = "2";
  EditorScene s;
  // Nothing changed yet: half a minute passes without a file.
  for (int i = 0; i < 62; ++i) s.engine.RunFrame(0.5f);
  EXPECT_FALSE(RecoveryFile::Exists("2"));
  s.ClickAt(SceneDriver::ScreenOfAnchor(1));
  s.Press(Key::D);
  for (int i = 0; i < 62; ++i) s.engine.RunFrame(0.5f);
  const std::optional<Level> recovered = RecoveryFile::Read("2");
  ASSERT_TRUE(recovered);
  ASSERT_TRUE(recovered->pathData);
  // The recovered path must hold the moved anchor, so it is compared with the anchors now in the
  // scene and not with the workspace.
  EXPECT_EQ(*recovered->pathData, PathDataToEditorData(s.editor()->anchorObjects).cells);
  s.Click("Quit Button");
  EXPECT_FALSE(RecoveryFile::Exists("2"));
}

TEST(PathEditorScene, TwoAnchorsOnOnePointAtTheEndMakeAPathWithoutError) {
  // The editor hands every anchor to the shared build, doubles included: the
  // run past the end then starts on the last anchor with no direction.
  bp::Engine engine;
  auto* path = engine.world().CreateGameObject("Path")->AddComponent<bp::PathCreator>();
  const std::vector<PathAnchor> anchors = {{{0, 0, 0}, 0}, {{10, 0, 0}, 0}, {{10, 0, 0}, 0}};
  ASSERT_TRUE(SetSplineFromAnchors(*path, anchors));
  // The three given anchors have indices 0 to 2; index 3 is the end of the added run. With no
  // direction between the doubled anchors it stays at (10, 0, 0), and the length stays 10.
  EXPECT_EQ(path->bezierPath().GetAnchor(3), (Vector3{10, 0, 0}));
  EXPECT_NEAR(path->path().length(), 10.0f, 0.05f);
  // One anchor is refused through the return value.
  EXPECT_FALSE(SetSplineFromAnchors(*path, {anchors[0]}));
}
