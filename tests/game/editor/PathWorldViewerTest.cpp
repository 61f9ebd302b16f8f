// The path preview: its three modes, the section's window of 50 units behind
// and 14 ahead, objects moved rather than re-made in full mode, the slider,
// the arrow keys, and a level without objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/editor/PathWorldViewer.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/WorldGenerator.h"

using namespace beatpath;
using bp::Vector3;

namespace {

// Builds a small level grid and a real engine world around the preview component, then checks
// which objects hang under its transform, where they stand and how position, slider and keys
// follow one another. The grid goes into the global level data before the component starts, and
// the tests then change the dropdown, the position, the keys or the slider. Changing the dropdown
// or slider takes effect within the call, while queued keys need an engine frame. Since level data
// and input are shared by the whole process, they are reset around each world.
constexpr int kEditorBlock = +EditorItem::Block;
constexpr int kEditorColorChanger = +EditorItem::ColorChanger;

// Makes a level grid from literal rows: column 0 is the item, column 1 its distance along the
// path, and the other three go on to the row's pose. The inner loop runs to kLevelGridColumns, so
// that constant must not exceed the five values a row holds.
Grid Rows(std::initializer_list<std::array<int, 5>> rows) {
  Grid g(static_cast<int>(rows.size()), kLevelGridColumns);
  int r = 0;
  for (const auto& row : rows) {
    for (int c = 0; c < kLevelGridColumns; ++c) g.at(r, c) = row[static_cast<size_t>(c)];
    ++r;
  }
  return g;
}

// A world with one path, the two widgets and the viewer. Tests that loop over cases build a new
// one per case, so position, children and held keys don't carry over from one case to the next.
struct ViewerWorld {
  explicit ViewerWorld(const Grid& grid) {
    bp::Input::Reset();
    // Set before the viewer exists, so the level is in place when the frame at the end of the
    // constructor starts it.
    LevelEditor::levelData = grid;
    bp::World& world = engine.world();
    path = world.CreateGameObject("Path")->AddComponent<bp::PathCreator>();
    path->SetBezierPath(bp::BezierPath({{0, 0, 0}, {150, 0, 0}, {300, 0, 30}}));
    bp::GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<bp::RectTransform>();
    dropdown = world.CreateGameObject("Dropdown", canvas->transform())->AddComponent<bp::Dropdown>();
    // The order matters: tests select a mode by passing the viewer's mode constants to SetValue as
    // option indices.
    dropdown->AddOptions({"None", "Section", "Full"});
    slider = world.CreateGameObject("Slider", canvas->transform())->AddComponent<bp::Slider>();
    viewer = world.CreateGameObject("Viewer")->AddComponent<PathWorldViewer>();
    viewer->splinePath = path;
    viewer->dropdown = dropdown;
    viewer->slider = slider;
    viewer->catalogue = EditorCatalogue();
    marker = world.CreateTemplate("Marker");
    viewer->sectionMarker = marker;
    // A zero time step lets the components start without moving anything by time. The viewer's
    // fields have to be wired before this frame.
    engine.RunFrame(0.0f);  // starts
  }
  // Clears the static level data and any key a test left down, such as the Shift still held when a
  // test ends.
  ~ViewerWorld() {
    LevelEditor::ResetMyData();
    bp::Input::Reset();
  }
  // Counts the marker too, so it can differ from the size of shown() by one.
  int children() const { return viewer->transform()->childCount(); }
  // Distances of the shown objects (the marker has no ItemScript).
  std::vector<float> shown() const {
    // Sorted so that the comparisons depend on the distances and not on the order of the children.
    std::vector<float> out;
    for (bp::Transform* t : viewer->transform()->children())
      if (auto* item = t->gameObject()->GetComponent<ItemScript>()) out.push_back(item->xPos);
    std::sort(out.begin(), out.end());
    return out;
  }

  bp::Engine engine;
  bp::PathCreator* path = nullptr;
  bp::Dropdown* dropdown = nullptr;
  bp::Slider* slider = nullptr;
  PathWorldViewer* viewer = nullptr;
  bp::GameObject* marker = nullptr;
};

}  // namespace

// Both edges are open. At 87 the window reaches 101 and takes in the object at 100, at 86 it ends
// exactly on 100 and leaves it out; at 149 it begins at 99, at 150 exactly on 100. The object at
// 400 lies outside in every case.
TEST(PathWorldViewer, SectionShowsFiftyBehindAndFourteenAhead) {
  struct Case {
    float position;
    bool shown;
  };
  // One object at 100.
  const Case cases[] = {{87, true}, {86, false}, {100, true}, {149, true}, {150, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ViewerWorld w(Rows({{kEditorBlock, 100, 0, 0, 0}, {kEditorBlock, 400, 0, 0, 0}}));
    w.dropdown->SetValue(PathWorldViewer::kSection);
    w.viewer->playerPos = c.position;
    // Selecting the mode has already built a section at position 0, so the exact child counts
    // below also prove that a rebuild removes the earlier marker.
    w.viewer->UpdatePath();
    EXPECT_EQ(w.shown(), c.shown ? std::vector<float>{100} : std::vector<float>{});
    EXPECT_EQ(w.children(), c.shown ? 2 : 1);  // and the marker
  }
}

TEST(PathWorldViewer, SectionMarkerStandsOnThePathAtThePosition) {
  // At 120 the window runs from 70 to 134, so neither object is in it and the marker is the one
  // child left to find.
  ViewerWorld w(Rows({{kEditorBlock, 50, 0, 0, 0}, {kEditorBlock, 200, 0, 0, 0}}));
  w.dropdown->SetValue(PathWorldViewer::kSection);
  w.viewer->playerPos = 120;
  w.viewer->UpdatePath();
  bp::Transform* marker = nullptr;
  for (bp::Transform* t : w.viewer->transform()->children())
    if (!t->gameObject()->GetComponent<ItemScript>()) marker = t;
  ASSERT_NE(marker, nullptr);
  const Vector3 expected = w.path->path().GetPointAtDistance(120);
  EXPECT_NEAR(Vector3::Distance(marker->position(), expected), 0.0f, 1e-3f);
  EXPECT_TRUE(w.viewer->items.empty());  // the section keeps no list
}

TEST(PathWorldViewer, FullModeMovesItsObjectsWhenThePathChanges) {
  ViewerWorld w(Rows({{kEditorBlock, 10, 0, 0, 0}, {kEditorBlock, 60, 2, 1, 90}, {kEditorColorChanger, 120, 3, 0, 180}}));
  w.dropdown->SetValue(PathWorldViewer::kFull);
  ASSERT_EQ(w.viewer->items.size(), 3u);
  std::vector<bp::GameObject*> before;
  // Plain pointers kept for identity: the same addresses after the update show that the objects
  // were moved and not replaced.
  for (auto& item : w.viewer->items) before.push_back(item.get());

  w.path->SetBezierPath(bp::BezierPath({{0, 0, 0}, {40, 10, 60}, {100, 0, 200}}));
  w.viewer->UpdatePath();
  ASSERT_EQ(w.viewer->items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(w.viewer->items[i].get(), before[i]) << i;
  EXPECT_EQ(w.children(), 3);

  // Each one stands where the running level would place it on the new curve.
  for (int row = 0; row < 3; ++row) {
    // The probe is posed by the spawner's own function from the same grid row, so the expectation
    // follows any change to how rows are placed. It is not a child of the viewer and leaves its
    // counts alone.
    bp::GameObject* probe = w.engine.world().CreateGameObject("Probe");
    const float d = static_cast<float>(LevelEditor::levelData.at(row, 1));
    RowSpawner::PoseRowObject(probe->transform(), PathPoseAt(w.path->path(), d), d,
                              static_cast<float>(LevelEditor::levelData.at(row, 2)),
                              static_cast<float>(LevelEditor::levelData.at(row, 3)),
                              static_cast<float>(LevelEditor::levelData.at(row, 4)));
    bp::Transform* t = w.viewer->items[static_cast<size_t>(row)]->transform();
    EXPECT_NEAR(Vector3::Distance(t->position(), probe->transform()->position()), 0.0f, 1e-3f) << row;
    EXPECT_NEAR(bp::Quaternion::Angle(t->rotation(), probe->transform()->rotation()), 0.0f, 0.05f) << row;
  }
  // The colour changer's colour was set once, at creation: hue from the angle, value from the height.
  auto* changer = w.viewer->items[2]->GetComponent<ColorChangerEditor>();
  ASSERT_NE(changer, nullptr);
  // The hue is the row's angle as a share of a full turn: 180 / 360 = 0.5.
  const bp::Color expected = bp::HSVToRGB(0.5f, 0.7f, 0.9f);
  EXPECT_NEAR(changer->myColor.r, expected.r, 1e-4f);
  EXPECT_NEAR(changer->myColor.b, expected.b, 1e-4f);
  EXPECT_FLOAT_EQ(changer->myDistance, 120.0f);
  auto* item = w.viewer->items[0]->GetComponent<ItemScript>();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->startSmall);
}

TEST(PathWorldViewer, SwitchingModesRemakesOrClears) {
  // Both objects are within 14 of the initial position 0, so the section shows them both. No frame
  // runs between the switches, so old children must be gone by the time SetValue returns.
  ViewerWorld w(Rows({{kEditorBlock, 10, 0, 0, 0}, {kEditorBlock, 12, 0, 0, 0}}));
  w.dropdown->SetValue(PathWorldViewer::kSection);
  EXPECT_EQ(w.children(), 3);  // two objects and the marker
  w.dropdown->SetValue(PathWorldViewer::kFull);
  EXPECT_EQ(w.children(), 2);
  EXPECT_EQ(w.viewer->items.size(), 2u);
  w.dropdown->SetValue(PathWorldViewer::kNone);
  EXPECT_EQ(w.children(), 0);
  EXPECT_TRUE(w.viewer->items.empty());
}

TEST(PathWorldViewer, ArrowsMoveTheSectionAndTheSlider) {
  struct Case {
    const char* name;
    bool shift;
    float after;  // one second held from 50
  };
  // Ten frames of 0.1 s make the second: 10 units a second without Shift gives 50 + 10 = 60, and
  // 100 with it gives 50 + 100 = 150.
  const Case cases[] = {{"Right", false, 60}, {"Shift and Right", true, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerWorld w(Rows({{kEditorBlock, 10, 0, 0, 0}, {kEditorBlock, 200, 0, 0, 0}}));
    w.dropdown->SetValue(PathWorldViewer::kSection);
    w.viewer->playerPos = 50;
    if (c.shift) bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::LeftShift));
    bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Right));
    for (int i = 0; i < 10; ++i) w.engine.RunFrame(0.1f);
    EXPECT_NEAR(w.viewer->playerPos, c.after, 1e-3f);
    // The slider's full range is the distance of the last object, here 200, so 60 reads as 0.3 and
    // 150 as 0.75.
    EXPECT_NEAR(w.slider->value(), c.after / 200.0f, 1e-5f);
    EXPECT_TRUE(w.slider->gameObject()->activeSelf());
  }
}

TEST(PathWorldViewer, ArrowsStopAtTheEndsAndSliderSetsThePosition) {
  ViewerWorld w(Rows({{kEditorBlock, 10, 0, 0, 0}, {kEditorBlock, 80, 0, 0, 0}}));
  w.dropdown->SetValue(PathWorldViewer::kSection);
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Left));
  // Half a second to the left would give -5, so the position is held at 0.
  w.engine.RunFrame(0.5f);
  EXPECT_FLOAT_EQ(w.viewer->playerPos, 0.0f);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Left));
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Right));
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::LeftShift));
  // A fast second would reach 100; the last object at 80 is the end.
  for (int i = 0; i < 10; ++i) w.engine.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(w.viewer->playerPos, 80.0f);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Right));
  // The release is queued and needs a frame to arrive, so the arrow is up before the slider is
  // set.
  w.engine.RunFrame(0.1f);
  w.slider->SetValue(0.25f);
  // A quarter of the last object's distance: 0.25 * 80 = 20.
  EXPECT_FLOAT_EQ(w.viewer->playerPos, 20.0f);
  EXPECT_EQ(w.shown(), std::vector<float>{10});  // 80 is past 20 + 14
}

TEST(PathWorldViewer, ALevelWithoutObjectsShowsNothing) {
  for (int mode : {PathWorldViewer::kNone, PathWorldViewer::kSection, PathWorldViewer::kFull}) {
    SCOPED_TRACE(mode);
    // A grid with columns but no rows has no last object to scale the slider by. Half a second of
    // Right must leave the position at 0, and the slider must read 0 and not the result of a
    // division by zero.
    ViewerWorld w(Grid(0, kLevelGridColumns));
    w.dropdown->SetValue(mode);
    bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Right));
    w.engine.RunFrame(0.5f);
    EXPECT_EQ(w.shown(), std::vector<float>{});
    EXPECT_FLOAT_EQ(w.viewer->playerPos, 0.0f);
    EXPECT_FLOAT_EQ(w.slider->value(), 0.0f);
  }
}

TEST(PathWorldViewer, NoGridNoPreview) {
  // A default-made grid, unlike the one with zero rows above: here the section doesn't even place
  // its marker.
  ViewerWorld w(Grid{});
  w.dropdown->SetValue(PathWorldViewer::kSection);
  EXPECT_EQ(w.children(), 0);
}
