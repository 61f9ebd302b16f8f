// The "2D Editor" scene driven through the pointer and the keys: placing by
// click and by stroke, replacing with Left Control, removal, picking with a
// click against a drag, the angle wrap, layers, zoom and kind at their ends,
// the render window when the camera jumps, undo and redo by keys and buttons,
// the status line at the limit, and the song timeline with its markers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/editor/BeatLines.h"
#include "game/editor/FlatCamera.h"
#include "game/editor/FlatItem.h"
#include "game/editor/FlatMusic.h"
#include "game/levels/LevelEditor.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "tests/game/editor/EditorRig.h"

namespace beatpath {
namespace {

using testing::EditorRig;

// The result is the kind's position in the editor catalogue, the same number that a level row
// stores in its first column and that `currentIndex` holds. A kind the catalogue lacks gives -1,
// which is not a valid row value.
int32_t IndexOf(ItemKind kind) {
  const auto& entries = EditorCatalogueEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].kind == kind) return static_cast<int32_t>(i);
  return -1;
}

// The editor takes its level from the statics of `LevelEditor`, which outlive a test, so they are
// reset both before and after each one. `editor` stays null until `Open` has run; `Cell` and the
// direct checks on the editor need that call first.
class FlatEditorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    bp::Log::SetQuiet(true);
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    // Also static: a view kept by an earlier play test would otherwise still be there when this
    // test opens the editor.
    FlatEditor::returnView.reset();
  }
  void TearDown() override {
    LevelEditor::ResetMyData();
    bp::Log::SetQuiet(false);
  }
  // Opens the editor on `grid`.
  void Open(const Grid& grid = Grid()) {
    // The grid has to be in the workspace before the scene loads, because the editor builds its
    // own grid from it while opening.
    LevelEditor::levelData = grid;
    ASSERT_TRUE(rig.engine.LoadSceneNow(scene::kFlatEditor));
    rig.Frames(3);
    editor = EditorRig::Editor();
    ASSERT_NE(editor, nullptr);
  }
  // The grid keeps all heights of one column together under (layer, column), so this filters them
  // by `y` into `cell_`. The returned reference points at that shared buffer: the next call
  // overwrites it, so use or copy the result first.
  const FlatGrid::Cell& Cell(int x, int y, int z = 0) {
    cell_.clear();
    for (const auto& v : editor->grid().At(z, x))
      if (v.y == y) cell_.push_back(v);
    return cell_;
  }

  EditorRig rig;
  FlatEditor* editor = nullptr;
  FlatGrid::Cell cell_;
};

TEST_F(FlatEditorScene, AnEmptyLevelShowsZeroObjectsAndQuitsToAnEmptyFiveColumnGrid) {
  Open();
  EXPECT_EQ(editor->objectLimitText->text, "Objects: 0/" + std::to_string(editor->objectLimit));
  // Quitting writes the editor's grid back to the workspace. The two checks below therefore read
  // what the editor produced: no rows, but still the full column count of a level grid.
  rig.Click("Quit Button");
  EXPECT_EQ(LevelEditor::levelData.rows, 0);
  EXPECT_EQ(LevelEditor::levelData.columns, kLevelGridColumns);
}

TEST_F(FlatEditorScene, HoldingPlacesOnceAndAStrokePlacesOnePerCellEntered) {
  Open();
  rig.MoveToCell(10, 1);
  rig.Press(0);
  // Placing is tied to entering a cell, not to the button being down, so twenty more frames in the
  // same cell must leave the count at 1. The stroke then enters 12, 13 and 14 and brings it to 4.
  rig.Frames(20);  // held still
  rig.Release(0);
  EXPECT_EQ(editor->GetTotalItems(), 1);
  rig.DragRow(12, 14, 2);
  EXPECT_EQ(editor->GetTotalItems(), 4);
  for (int x = 12; x <= 14; ++x) EXPECT_EQ(Cell(x, 2).size(), 1u) << x;
  // The placed objects carry their cell, stand at it and are shown.
  const auto& live = editor->LiveAt(0, 13);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->GetComponent<FlatItem>()->values(), (FlatItemValues{0, 0, 13, 2, 0}));
  EXPECT_EQ(live[0]->transform()->position(), (bp::Vector3{13, 2, 0}));
  EXPECT_TRUE(live[0]->activeSelf());
}

// A plain click replaces an object only if kind and angle both match; otherwise the new one joins
// the cell. The count in cell (10, 1) runs 1, 1, then 2 with the angle at 45, 3 with the next
// kind, and back to 1 with Left Control, which clears the cell before placing.
TEST_F(FlatEditorScene, ReplacingWithAndWithoutLeftControl) {
  Open();
  rig.ClickCell(10, 1);
  rig.ClickCell(10, 1);  // identical: replaced
  EXPECT_EQ(Cell(10, 1).size(), 1u);
  rig.Tap(bp::Key::Q);  // another angle: stacks
  rig.ClickCell(10, 1);
  EXPECT_EQ(Cell(10, 1).size(), 2u);
  rig.Scroll(-1);  // next kind: stacks
  rig.ClickCell(10, 1);
  EXPECT_EQ(Cell(10, 1).size(), 3u);
  // The key is held around the click, not tapped before it, because it has to be down in the frame
  // that handles the press.
  rig.Hold(bp::Key::LeftControl);
  rig.ClickCell(10, 1);
  rig.Let(bp::Key::LeftControl);
  ASSERT_EQ(Cell(10, 1).size(), 1u);
  EXPECT_EQ(Cell(10, 1)[0].index, 1);
  EXPECT_EQ(Cell(10, 1)[0].angle, 45);
}

TEST_F(FlatEditorScene, TheRightButtonRemovesEverythingInTheCellOfTheCurrentLayer) {
  Grid grid(4, kLevelGridColumns);
  // The columns are kind, x, height, layer and angle. Two objects share cell (10, 1) on layer 0;
  // the other two differ from them in height or in layer and must survive.
  const int rows[4][5] = {{0, 10, 1, 0, 0}, {3, 10, 1, 0, 90}, {4, 10, 2, 0, 0}, {0, 10, 1, 1, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) grid.at(r, c) = rows[r][c];
  Open(grid);
  rig.ClickCell(10, 1, 1);
  EXPECT_EQ(Cell(10, 1).size(), 0u);
  EXPECT_EQ(Cell(10, 2).size(), 1u);     // another height stays
  EXPECT_EQ(Cell(10, 1, 1).size(), 1u);  // another layer stays
}

TEST_F(FlatEditorScene, AMiddleClickPicksAndAMiddleDragPansWithoutPicking) {
  Grid grid(1, kLevelGridColumns);
  grid.at(0, 0) = IndexOf(ItemKind::Orb);
  grid.at(0, 1) = 12;
  grid.at(0, 2) = 2;
  grid.at(0, 4) = 135;
  Open(grid);

  // A drag that ends over the object pans the view and picks nothing.
  const float camX = editor->cam->transform()->position().x;
  // Both points are taken before the press. `CellPoint` depends on the current view, which the
  // drag itself moves, so a point worked out midway would be a different one.
  const bp::Vector2 from = EditorRig::CellPoint(16, 2), to = EditorRig::CellPoint(12, 2);
  EditorRig::MoveTo(from);
  rig.Frames(1);
  rig.Press(2);
  for (int i = 1; i <= 8; ++i) {
    EditorRig::MoveTo(from + (to - from) * (static_cast<float>(i) / 8.0f));
    rig.Frames(1);
  }
  rig.Release(2);
  EXPECT_EQ(editor->currentIndex, 0);
  // The grid follows the pointer: dragging from column 16 to column 12 pulls it 4 units left,
  // which is the camera moving 4 units right.
  EXPECT_NEAR(editor->cam->transform()->position().x, camX + 4.0f, 0.3f);

  rig.MoveToCell(12, 2);
  // Press and release with no movement between them count as a click, so this time the object's
  // kind and angle are taken over.
  rig.Press(2);
  rig.Release(2);
  EXPECT_EQ(editor->currentIndex, IndexOf(ItemKind::Orb));
  EXPECT_EQ(editor->currentAngle, 135);
  // Placed objects carry their cell in a `FlatItem`; the cursor's preview must not, even after it
  // has changed to the picked kind.
  EXPECT_EQ(EditorRig::FindActive("Cursor Object")->GetComponent<FlatItem>(), nullptr);
}

TEST_F(FlatEditorScene, TheAngleWrapsAroundBothWays) {
  struct Case {
    int from;
    bool shift;
    bp::Key key;
    int to;
  };
  // Q adds and E subtracts 45 degrees, or 5 with Left Shift, and the result stays in 0 to 359. So
  // 0 - 45 becomes 315, 0 - 5 becomes 355, and 315 + 45 becomes 0.
  const Case cases[] = {
      {0, false, bp::Key::E, 315}, {0, true, bp::Key::E, 355}, {315, false, bp::Key::Q, 0},
      {355, true, bp::Key::Q, 0},  {90, false, bp::Key::Q, 135}, {5, true, bp::Key::E, 0},
  };
  Open();
  for (const Case& c : cases) {
    editor->currentAngle = c.from;
    // The shown angle is set too, so each case starts at rest. From 0 to 315 it has to be carried
    // over to the 360 side at once: left near 0 it would be 315 away, while one step the short way
    // is 45, inside the limit of 50 below.
    editor->displayAngle = static_cast<float>(c.from);
    if (c.shift) rig.Chord(bp::Key::LeftShift, c.key);
    else rig.Tap(c.key);
    EXPECT_EQ(editor->currentAngle, c.to) << c.from << (c.shift ? " shift " : " ") << bp::KeyName(c.key);
    // The shown angle moved with it: it never spins round the long way.
    EXPECT_LT(std::abs(editor->displayAngle - static_cast<float>(c.to)), 50.0f);
  }
}

TEST_F(FlatEditorScene, LayersKindsAndZoomStopAtTheirEnds) {
  Open();
  // Up lowers the layer and C raises it. Six taps would reach -6 but stop at -4; the next twelve
  // need eight to get to 4, and the other four must do nothing.
  for (int i = 0; i < 6; ++i) rig.Tap(bp::Key::Up);
  EXPECT_EQ(editor->currentZ, -4);
  for (int i = 0; i < 12; ++i) rig.Tap(bp::Key::C);
  EXPECT_EQ(editor->currentZ, 4);
  rig.Scroll(1);
  EXPECT_EQ(editor->currentIndex, 0);
  for (int i = 0; i < 40; ++i) rig.Scroll(-1);
  EXPECT_EQ(editor->currentIndex, editor->numberOfItems - 1);
  // With Left Control down the wheel changes the zoom instead of the kind: -1 widens the view up
  // to a size of 15, and 1 narrows it down to 5.
  rig.Hold(bp::Key::LeftControl);
  for (int i = 0; i < 12; ++i) rig.Scroll(-1);
  EXPECT_FLOAT_EQ(editor->cam->orthographicSize, 15.0f);
  for (int i = 0; i < 12; ++i) rig.Scroll(1);
  EXPECT_FLOAT_EQ(editor->cam->orthographicSize, 5.0f);
  rig.Let(bp::Key::LeftControl);
}

TEST_F(FlatEditorScene, ALeftPressThatBeginsOnAButtonPlacesNothingUntilReleased) {
  Open();
  EditorRig::MoveTo(bp::UISystem::Current()->ScreenCenterOf(EditorRig::FindActive("Undo Button")));
  rig.Frames(1);
  // The press belongs to the button from here until its release, so moving through five cells with
  // it still down must not start a stroke.
  rig.Press(0);
  for (int x = 10; x <= 14; ++x) rig.MoveToCell(x, 1);
  EXPECT_EQ(editor->GetTotalItems(), 0);
  rig.Release(0);
  rig.ClickCell(12, 1);
  EXPECT_EQ(editor->GetTotalItems(), 1);
}

TEST_F(FlatEditorScene, OnlyTheCurrentLayerInTheWindowIsShownAndAJumpTouchesNoColumnOutsideTheGrid) {
  Grid grid(6, kLevelGridColumns);
  // Layer 0 has objects in columns 5, 60, 1000, 1990 and 1999, the last of which is the grid's
  // right edge. Column 5 has one on layer 2 as well, to tell hiding by layer from hiding by
  // distance.
  const int rows[6][5] = {{0, 5, 0, 0, 0},    {0, 60, 0, 0, 0},   {0, 5, 0, 2, 0},
                          {0, 1000, 0, 0, 0}, {0, 1990, 0, 0, 0}, {0, 1999, 1, 0, 0}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) grid.at(r, c) = rows[r][c];
  Open(grid);
  // An object is made when its column is first shown; one never shown has no object yet.
  const auto shown = [&](int z, int x) {
    // The live list has an entry for each stored object from the start, but the entry is null
    // until its column is first shown. That is why the size is checked apart from the pointer.
    const auto& live = editor->LiveAt(z, x);
    EXPECT_EQ(live.size(), 1u);
    return !live.empty() && live[0] && live[0]->activeInHierarchy();
  };
  EXPECT_EQ(editor->LeftRenderBound(), 0);
  EXPECT_TRUE(shown(0, 5));
  EXPECT_FALSE(shown(0, 60));
  EXPECT_FALSE(shown(2, 5));  // another layer
  EXPECT_FALSE(shown(0, 1999));
  EXPECT_FALSE(editor->LiveAt(0, 1999)[0]);  // not made until the view comes near

  // The slider jumps the camera to the far end in one move.
  auto* slider = EditorRig::FindActive("World Slider")->GetComponent<bp::Slider>();
  // The slider's value is a fraction of the camera's `rightBound`: 1 is the far end, and 1000
  // divided by that bound, used further down, brings the view to column 1000.
  slider->SetValue(1.0f);
  rig.Frames(2);
  EXPECT_EQ(editor->RightRenderBound(), 1999);
  EXPECT_GT(editor->LeftRenderBound(), 1900);
  EXPECT_TRUE(shown(0, 1990));
  EXPECT_TRUE(shown(0, 1999));
  EXPECT_FALSE(shown(0, 5));
  EXPECT_FALSE(shown(0, 1000));

  // Back to the middle, and a layer change rebuilds the window.
  slider->SetValue(1000.0f / editor->flatCamera()->rightBound);
  rig.Frames(2);
  EXPECT_TRUE(shown(0, 1000));
  EXPECT_FALSE(shown(0, 1990));
  // This goes to layer 1, where the grid has nothing, so the object at column 1000 must disappear
  // although the view has not moved.
  rig.Tap(bp::Key::Down);
  EXPECT_FALSE(shown(0, 1000));
}

TEST_F(FlatEditorScene, TheColourChangerCursorTakesItsHueFromTheAngleAndItsBrightnessFromTheHeight) {
  Open();
  editor->SetCurrentIndex(IndexOf(ItemKind::ColorChangerEditor));
  struct Case {
    float y;
    float value;
  };
  // Brightness is 1 + y / 10, kept within 0 and 1: height -5 gives 0.5, -10 gives 0, and 0 or
  // higher gives 1.
  for (const Case c : {Case{-5, 0.5f}, Case{0, 1}, Case{6, 1}, Case{-10, 0}}) {
    // The camera moves first so that the tested height is in view; the pointer's screen point is
    // worked out from that new view.
    editor->cam->transform()->SetPosition({14.2f, c.y < -2 ? -2.0f : c.y, -10});
    rig.Frames(1);
    EditorRig::MoveTo(EditorRig::CellPoint(12, c.y));
    rig.Frames(2);
    const bp::Color color = EditorRig::FindActive("Cursor Object")->GetComponent<ColorChangerEditor>()->myColor;
    EXPECT_NEAR(bp::RGBToHSV(color).v, c.value, 0.02f) << c.y;
  }
}

TEST_F(FlatEditorScene, UndoAndRedoByKeysAndButtons) {
  Open();
  rig.ClickCell(10, 1);
  rig.DragRow(12, 14, 1);
  rig.ClickCell(12, 1, 1);
  // One click and a stroke of three make 4, and the removal at column 12 leaves 3. There are now
  // three steps to undo: the click, the stroke as a whole and the removal.
  ASSERT_EQ(editor->GetTotalItems(), 3);
  rig.Chord(bp::Key::LeftControl, bp::Key::Z);  // the removal comes back
  EXPECT_EQ(editor->GetTotalItems(), 4);
  // Z alone steps down a layer, so if the chord were also read as that key the layer would be -1
  // here.
  EXPECT_EQ(editor->currentZ, 0);  // Control + Z is not the layer key
  rig.Click("Undo Button");  // the stroke goes as one
  EXPECT_EQ(editor->GetTotalItems(), 1);
  // Control + Shift + Z and Control + Y both redo. The first brings the stroke back, 1 to 4, and
  // the second repeats the removal, 4 to 3.
  rig.Chord(bp::Key::LeftControl, bp::Key::LeftShift, bp::Key::Z);
  EXPECT_EQ(editor->GetTotalItems(), 4);
  rig.Chord(bp::Key::LeftControl, bp::Key::Y);
  EXPECT_EQ(editor->GetTotalItems(), 3);
  rig.Click("Undo Button");
  rig.Click("Redo Button");
  EXPECT_EQ(editor->GetTotalItems(), 3);
  // Clearing a layer is a single step as well, so one undo brings back all three objects.
  rig.Click("Clear Layer Button");
  EXPECT_EQ(editor->GetTotalItems(), 0);
  rig.Click("Undo Button");
  EXPECT_EQ(editor->GetTotalItems(), 3);
  // Undo has to rebuild the live objects along with the grid, with one for the block in column 13
  // and no leftover beside it.
  EXPECT_EQ(editor->LiveAt(0, 13).size(), 1u);
}

TEST_F(FlatEditorScene, TheStatusLineShowsTheCellAngleLayerAndCountAndSaysWhyAtTheLimit) {
  Open();
  // The limit is lowered after opening so that the third click is the one refused. The pointer
  // stays at (12, 3), which is why the status line names that cell though nothing was placed
  // there.
  editor->objectLimit = 2;
  rig.ClickCell(10, 1);
  rig.ClickCell(11, 1);
  rig.ClickCell(12, 3);
  EXPECT_EQ(editor->GetTotalItems(), 2);
  const std::string status = editor->statusText->text;
  EXPECT_NE(status.find("Cell 12, 3"), std::string::npos) << status;
  EXPECT_NE(status.find("Angle 0"), std::string::npos) << status;
  EXPECT_NE(status.find("Layer 0"), std::string::npos) << status;
  EXPECT_NE(status.find("Objects 2/2"), std::string::npos) << status;
  EXPECT_NE(status.find("Object limit reached"), std::string::npos) << status;
  EXPECT_EQ(editor->objectLimitText->text, "Objects: 2/2");
  rig.ClickCell(10, 1, 1);  // room again: the reason goes
  EXPECT_EQ(editor->statusText->text.find("limit"), std::string::npos);
}

TEST_F(FlatEditorScene, ThePaletteChoosesTheKindAndShowsItsNameAndPicture) {
  Open();
  rig.Click("Palette Spike Ball");
  EXPECT_EQ(editor->currentIndex, IndexOf(ItemKind::SpikeBall));
  // Just the first ten characters, the length of the name, are compared, so the description may go
  // on after it.
  EXPECT_EQ(editor->itemDescription->text.substr(0, 10), "Spike Ball");
  bp::GameObject* icon = EditorRig::FindActive("Palette Spike Ball")->transform()->Find("Icon")->gameObject();
  EXPECT_NE(icon->GetComponent<bp::Image>()->sprite, nullptr);
  rig.MoveToCell(12, 2);
  bp::GameObject* marker = EditorRig::FindActive("Cell Marker");
  ASSERT_TRUE(marker);
  // The marker snaps to the cell, so its x is exactly 12 and needs no tolerance for the trip
  // through screen coordinates.
  EXPECT_EQ(marker->transform()->position().x, 12.0f);
}

TEST_F(FlatEditorScene, TheTimelinePlaysFromTheViewsLeftEdgePullsTheCameraAndDropsMarkers) {
  LevelEditor::songId = 0;
  // In milliseconds: with the view at the start of the level, playing begins 2.0 s into the song.
  LevelEditor::songStartTime = 2000;
  Grid grid(1, kLevelGridColumns);
  grid.at(0, 0) = IndexOf(ItemKind::SpeedFast);
  grid.at(0, 1) = 20;
  Open(grid);
  auto* music = bp::World::Current().FindObjectOfType<FlatMusic>();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(LevelEditor::song);

  rig.Tap(bp::Key::Space);  // stopped: no marker
  EXPECT_TRUE(bp::World::Current().FindGameObjectsWithTag("Marker").empty());

  rig.Tap(bp::Key::P);
  ASSERT_TRUE(music->playing);
  EXPECT_NEAR(music->audioSource->time(), 2.0f, 0.05f);
  EXPECT_TRUE(EditorRig::FindActive("Timeline"));
  // 120 frames are two seconds of play, long enough to pass the portal, whose speed the timeline
  // must then take on.
  rig.Frames(120);  // past the portal at 20: 15.6 units a second
  EXPECT_FLOAT_EQ(music->spd, 15.6f);
  EXPECT_GT(editor->cam->transform()->position().x, 20.0f);
  EXPECT_NEAR(editor->cam->transform()->position().x, music->playX, 0.5f);
  rig.Tap(bp::Key::Space);
  // Ten frames between the two presses let the song move on, so the markers fall at different
  // places.
  rig.Frames(10);
  rig.Tap(bp::Key::Space);
  EXPECT_EQ(bp::World::Current().FindGameObjectsWithTag("Marker").size(), 2u);
  EXPECT_TRUE(EditorRig::FindActive("Marker Button"));
  rig.Tap(bp::Key::P);
  EXPECT_FALSE(music->playing);
  rig.Frames(1);
  EXPECT_FALSE(EditorRig::FindActive("Timeline"));

  // From a later view the song starts later, where the run would be.
  const float firstStart = 2.0f;
  // The camera stayed where the timeline had pulled it, so the left edge now lies further along
  // the level. The song starts at its 2 s offset plus the time the run needs to reach that edge.
  rig.Tap(bp::Key::P);
  EXPECT_GT(music->audioSource->time(), firstStart + 1.0f);
  rig.Tap(bp::Key::P);

  rig.Tap(bp::Key::M);
  rig.Frames(1);
  EXPECT_TRUE(bp::World::Current().FindGameObjectsWithTag("Marker").empty());
  EXPECT_FALSE(EditorRig::FindActive("Marker Button"));

  // With the view beyond the song's end nothing plays and the button keeps its play face.
  EditorRig::FindActive("World Slider")->GetComponent<bp::Slider>()->SetValue(1.0f);
  rig.Frames(2);
  rig.Click("Play Button");
  EXPECT_FALSE(music->playing);
  EXPECT_EQ(music->playButtonImage->sprite, music->playSprite);
}

TEST_F(FlatEditorScene, BeatLinesFollowTheViewAndTheToggleHidesThem) {
  Open();
  auto* beats = bp::World::Current().FindObjectOfType<BeatLines>();
  ASSERT_NE(beats, nullptr);
  ASSERT_GT(beats->bpm, 0.0f);
  // Without a tempo and at least one line the loop below would pass having checked nothing.
  ASSERT_FALSE(beats->lines().empty());
  const auto* fc = editor->flatCamera();
  for (const BeatLine& line : beats->lines()) {
    // The small slack allows for float rounding of a line that falls right on the edge of the
    // view.
    EXPECT_GE(line.x, fc->leftSide - 1e-3f);
    EXPECT_LE(line.x, fc->rightSide + 1e-3f);
  }
  EXPECT_TRUE(EditorRig::FindActive("Beat Line"));
  rig.Click("Beat Lines Toggle");
  EXPECT_TRUE(beats->lines().empty());
  EXPECT_FALSE(EditorRig::FindActive("Beat Line"));
}

TEST_F(FlatEditorScene, APlayTestStartsAtTheViewsLeftEdgeInThePortalsStateAndComesBackToTheSameView) {
  Grid grid(3, kLevelGridColumns);
  // Both portals lie left of where the play test will start, so it has to begin as if they had
  // been passed: as a rocket, at normal speed. The block at 300 lies beyond the start.
  const int rows[3][5] = {{+EditorItem::RocketPortal, 5, 0, 0, 0},
                          {+EditorItem::SpeedNormal, 8, 0, 2, 0},
                          {+EditorItem::Block, 300, 0, 0, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) grid.at(r, c) = rows[r][c];
  Open(grid);
  rig.Tap(bp::Key::Down);  // layer 1
  EditorRig::FindActive("World Slider")->GetComponent<bp::Slider>()->SetValue(120.0f / editor->flatCamera()->rightBound);
  rig.Frames(2);
  // The new object exists just in the editor's grid at this point. The play test has to store it
  // before leaving the scene, or the count after coming back would be 3 and not 4.
  rig.ClickCell(125, 1);  // an edit not yet in the workspace
  const bp::Vector3 view = editor->cam->transform()->position();
  const int column = editor->ViewLeftColumn();
  ASSERT_GT(column, 90);

  rig.Click("Playtest Button");
  rig.Frames(3);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kPlaytester);
  const PlaytestStart& start = LevelEditor::playtestStart;
  EXPECT_FLOAT_EQ(start.distance, static_cast<float>(column));
  EXPECT_EQ(start.shape, kRocket);
  EXPECT_FLOAT_EQ(start.speed, 12.9f);
  EXPECT_EQ(start.returnScene, scene::kFlatEditor);
  // Three frames at 12.9 units a second cover about 0.65 units, so the run is still within 1 of
  // its starting column.
  EXPECT_NEAR(PathFollower::distanceTravelled, static_cast<float>(column), 1.0f);

  rig.Click("Pause Button");
  // The pause menu's hub button follows the play test's `returnScene`, so here it leads to the
  // flat editor and not to the hub.
  rig.Click("Hub Button");
  rig.Frames(3);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kFlatEditor);
  // The scene was loaded anew, so the pointer from `Open` refers to an editor that is gone and has
  // to be fetched again.
  editor = EditorRig::Editor();
  EXPECT_EQ(editor->cam->transform()->position(), view);
  EXPECT_EQ(editor->currentZ, 1);
  EXPECT_EQ(editor->GetTotalItems(), 4);
  EXPECT_EQ(editor->grid().At(1, 125).size(), 1u);
  EXPECT_TRUE(editor->LiveAt(1, 125).at(0)->activeSelf());

  // Left Shift + P does the same; P alone stays the timeline's.
  rig.Chord(bp::Key::LeftShift, bp::Key::P);
  rig.Frames(2);
  EXPECT_EQ(bp::SceneManager::activeSceneName(), scene::kPlaytester);
}

}  // namespace
}  // namespace beatpath
