// The world generators' spawn rule (strict reach, grid order), the placement
// of a row along the path and the set-up of pads, speed portals and colour
// changers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/SpawnHooks.h"
#include "game/runtime/WorldGenerator.h"

using namespace beatpath;
using bp::Vector3;

namespace {

// Stands in for a pad and a speed portal: records what the generator tells it.
class PlacedProbe : public bp::Behaviour, public ReceivesPlacedAngle, public ReceivesPlacedDistance {
  BP_COMPONENT(PlacedProbe)

 public:
  // Both values start at -1, which the cases below never place, so a value still at -1 shows that
  // the setter was not called.
  float angle = -1;
  float distance = -1;
  void SetPlacedAngle(float degrees) override { angle = degrees; }
  void SetPlacedDistance(float d) override { distance = d; }
};

// A row holds the item index, the distance along the path, the height, the sideways offset and the
// angle, in that order. Each row must have at least five entries, since the lookup is unchecked;
// entries past the fifth are ignored.
Grid MakeGrid(const std::vector<std::vector<int>>& rows) {
  Grid g(static_cast<int>(rows.size()), 5);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < 5; ++c) g.at(r, c) = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
  return g;
}

// The fixture gives each test a fresh engine and a list of 33 item templates. The travelled
// distance and the log's quiet flag are shared by the whole program, so SetUp sets both and
// TearDown makes the log speak again.
class RuntimeGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    PathFollower::distanceTravelled = 0.0f;
    bp::Log::SetQuiet(true);
    // The templates are appended in order from 0 to 32, so a template's place in the list is the
    // item index that a grid row names in its first column.
    for (int i = 0; i < 33; ++i) {
      bp::GameObject* t = engine.world().CreateTemplate("Item " + std::to_string(i));
      t->AddComponent<ItemScript>();
      // The probe sits on more indices than receive a distance, so the tests can tell "was not
      // given one" from "could not take one".
      if (i == 10 || i == 11 || (i >= 25 && i <= 29)) t->AddComponent<PlacedProbe>();
      if (i == 31) {
        t->AddComponent<ColorChanger>();
        t->AddComponent<ColorChangerEditor>();
      }
      templates.emplace_back(t);
    }
  }
  void TearDown() override { bp::Log::SetQuiet(false); }

  // The fields are filled in after the component is added, so callers must not run a frame until
  // this returns.
  WorldGenerator* MakeGenerator(const Grid& grid, float renderDistance) {
    auto* gen = engine.world().CreateGameObject("Generator")->AddComponent<WorldGenerator>();
    gen->itemTemplates = templates;
    gen->myarrays = grid;
    gen->renderDistance = renderDistance;
    return gen;
  }
  // Live objects made from the item templates, in creation order.
  std::vector<ItemScript*> Items() { return engine.world().FindObjectsOfType<ItemScript>(); }
  void Frame() { engine.RunFrame(1.0f / 60.0f); }

  // Members are destroyed in reverse order, so the Refs in templates go before the engine whose
  // objects they refer to. Keep the engine declared first.
  bp::Engine engine;
  std::vector<bp::Ref<bp::GameObject>> templates;
};

}  // namespace

// Reach is the travelled distance plus renderDistance, and a row spawns while its distance is less
// than that. At 7.5 + 3 = 10.5 both rows at 10 spawn in one frame; at 8 + 3 = 11 the row at 11
// still waits, because 11 < 11 is false.
TEST_F(RuntimeGenerator, RowsWithinReachSpawnStrictlyAndInOrder) {
  WorldGenerator* gen = MakeGenerator(MakeGrid({{0, 10, 0, 0, 0}, {0, 10, 0, 0, 0}, {0, 11, 0, 0, 0}}), 3.0f);
  PathFollower::distanceTravelled = 7.5f;  // reach 10.5
  Frame();
  // arrayIndex names the next row to spawn, so it also counts the rows already dealt with.
  EXPECT_EQ(gen->arrayIndex, 2);
  EXPECT_EQ(Items().size(), 2u);
  PathFollower::distanceTravelled = 8.0f;  // reach exactly 11: waits
  Frame();
  EXPECT_EQ(gen->arrayIndex, 2);
  PathFollower::distanceTravelled = 8.01f;
  Frame();
  EXPECT_EQ(gen->arrayIndex, 3);
  EXPECT_EQ(Items().size(), 3u);
}

// Spawning walks the rows in grid order and stops at the first one out of reach. At reach 15 only
// row 5 appears; at 17.5 + 3 = 20.5 row 20 passes, and row 12 behind it follows in the same frame.
TEST_F(RuntimeGenerator, ARowAfterAFartherRowSpawnsLateWithIt) {
  WorldGenerator* gen = MakeGenerator(MakeGrid({{0, 5, 0, 0, 0}, {0, 20, 0, 0, 0}, {0, 12, 0, 0, 0}}), 3.0f);
  PathFollower::distanceTravelled = 12.0f;  // reach 15: row 12 is within reach but waits behind row 20
  Frame();
  EXPECT_EQ(gen->arrayIndex, 1);
  PathFollower::distanceTravelled = 17.5f;
  Frame();
  EXPECT_EQ(gen->arrayIndex, 3);
}

TEST_F(RuntimeGenerator, EmptyOrAbsentGridsSpawnNothing) {
  MakeGenerator(Grid{}, 3.0f);
  // The editor's grid is static and may hold rows from another test, so it is emptied here.
  LevelEditor::levelData = Grid{};
  auto* editorGen = engine.world().CreateGameObject("Editor Generator")->AddComponent<WorldGeneratorEditor>();
  editorGen->items = templates;
  // The distance is far along the track, so an empty result cannot be put down to rows being out
  // of reach.
  PathFollower::distanceTravelled = 500.0f;
  Frame();
  Frame();
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(editorGen->hasGrid);
}

TEST_F(RuntimeGenerator, UnknownIndexIsSkippedAndSpawningGoesOn) {
  WorldGenerator* gen = MakeGenerator(MakeGrid({{77, 1, 0, 0, 0}, {-1, 2, 0, 0, 0}, {0, 3, 0, 0, 0}}), 10.0f);
  std::vector<std::string> lines;
  // The listener holds a reference to the local lines, so it must be removed before the test ends.
  // It receives lines even though the fixture has made the log quiet.
  bp::Log::SetListener([&](std::string_view l) { lines.emplace_back(l); });
  Frame();
  bp::Log::SetListener(nullptr);
  // Indices 77 and -1 lie outside the 33 templates. Their rows still move arrayIndex on, giving 3
  // with a single object, and each one logs a line.
  EXPECT_EQ(gen->arrayIndex, 3);
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->xPos, 3.0f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("77"), std::string::npos);
}

TEST_F(RuntimeGenerator, RowIsPlacedAlongThePathAndRaisedByDistance) {
  // Without a path the track runs along +x with its right towards -z.
  MakeGenerator(MakeGrid({{0, 130, 2, 1, 0}}), 200.0f);
  Frame();
  ASSERT_EQ(Items().size(), 1u);
  bp::Transform* t = Items()[0]->transform();
  EXPECT_NEAR(t->position().x, 130.0f, 1e-4);
  EXPECT_NEAR(t->position().y, 2.0f + 0.003f, 1e-4);  // (130 mod 100) / 10000
  EXPECT_NEAR(t->position().z, -1.0f, 1e-4);
  EXPECT_NEAR(Vector3::Dot(t->up(), Vector3::up()), 1.0f, 1e-4);
  EXPECT_NEAR(Vector3::Dot(t->forward(), Vector3::right()), 1.0f, 1e-4);
  EXPECT_EQ(Items()[0]->xPos, 130.0f);
}

TEST_F(RuntimeGenerator, RowAngleTurnsAboutTheObjectsRightAxis) {
  MakeGenerator(MakeGrid({{0, 10, 0, 0, 90}}), 200.0f);
  Frame();
  bp::Transform* t = Items()[0]->transform();
  // -90 degrees about the right axis tips the object's up towards the back.
  EXPECT_NEAR(std::fabs(Vector3::Dot(t->up(), Vector3::right())), 1.0f, 1e-4);
  // Turning about the right axis leaves that axis where it was, towards -z, while up tips into the
  // direction of the track.
  EXPECT_NEAR(Vector3::Dot(t->right(), Vector3{0, 0, -1}), 1.0f, 1e-4);
}

TEST_F(RuntimeGenerator, EveryPadLearnsItsAngleAndSpeedPortalsTheirDistance) {
  // Whatever its index, an object that takes a placed angle (every pad kind)
  // gets its row's; only the speed portals' indices get the distance.
  struct Case {
    bool editor;
    int index;
    bool expectDistance;
  };
  const Case cases[] = {
      {false, 10, false}, {false, 25, true}, {false, 27, true}, {false, 11, false},
      {true, 11, false},  {true, 27, true},  {true, 29, true},  {true, 10, false},
      {true, 26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.editor) + " index " + std::to_string(c.index));
    const Grid grid = MakeGrid({{c.index, 40, 0, 0, -45}});
    // Each case starts again at row 0, because its grid has just one row.
    int arrayIndex = 0;
    // The spawner is called directly with a reach of 100, past the row at 40, and with no path.
    // The index table decides which items get a distance: 26 carries a probe but gets none in the
    // editor's case.
    RowSpawner::SpawnDue(grid, arrayIndex, 100.0f, templates, nullptr, c.editor ? kEditorIndices : kBuiltinIndices,
                         c.editor);
    auto probes = engine.world().FindObjectsOfType<PlacedProbe>();
    ASSERT_FALSE(probes.empty());
    PlacedProbe* p = probes.back();
    EXPECT_EQ(p->angle, -45.0f);
    EXPECT_EQ(p->distance, c.expectDistance ? 40.0f : -1.0f);
    // The object is removed at once so that the next case finds its own probe and not this one.
    bp::DestroyImmediate(p->gameObject());
  }
}

TEST_F(RuntimeGenerator, ASpawnedObjectIsDrawnAtItsStartingScaleInItsFirstFrame) {
  auto* gen = MakeGenerator(MakeGrid({{0, 10, 0, 0, 0}, {1, 11, 0, 0, 0}}), 40.0f);
  Frame();  // the generator spawns both rows in this frame; their Start comes next frame
  std::vector<ItemScript*> items = Items();
  ASSERT_EQ(items.size(), 2u);
  // The scale must already be zero when the object is spawned. Its Start has not run yet, and
  // without this it would be drawn at full size for one frame.
  for (ItemScript* item : items) EXPECT_EQ(item->transform()->localScale(), Vector3::zero());
  // An object that does not start small keeps its size.
  templates[2]->GetComponent<ItemScript>()->startSmall = false;
  gen->myarrays = MakeGrid({{2, 12, 0, 0, 0}});
  // The index stands at 2 after the first grid. Left there, it would lie past the end of the new
  // one-row grid and nothing would spawn.
  gen->arrayIndex = 0;
  Frame();
  EXPECT_EQ(Items().back()->transform()->localScale(), Vector3::one());
}

// In the built-in cases the hue is the angle without its sign over 360 and the value is the height
// over 18, so height 9 gives 0.5. In the editor cases heights 0 and 4 both give 0.9, while -5
// gives 0.45.
TEST_F(RuntimeGenerator, ColourChangersTakeHueFromAngleAndValueFromHeight) {
  struct Case {
    bool editor;
    int y;
    int angle;
    float hue;
    float value;
  };
  const Case cases[] = {
      {false, 17, -335, 335.0f / 360.0f, 17.0f / 18.0f},
      {false, 9, 225, 225.0f / 360.0f, 0.5f},
      {false, 0, 90, 0.0f, 0.0f},  // black
      {true, 0, 90, 0.25f, 0.9f},
      {true, -5, 90, 0.25f, 0.45f},
      {true, 4, 355, 355.0f / 360.0f, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y) + " angle " + std::to_string(c.angle));
    const Grid grid = MakeGrid({{31, 120, c.y, 0, c.angle}});
    int arrayIndex = 0;
    RowSpawner::SpawnDue(grid, arrayIndex, 1000.0f, templates, nullptr, c.editor ? kEditorIndices : kBuiltinIndices,
                         c.editor);
    bp::GameObject* go = engine.world().FindObjectsOfType<ItemScript>().back()->gameObject();
    bp::Color color;
    float distance;
    if (c.editor) {
      auto* changer = go->GetComponent<ColorChangerEditor>();
      color = changer->myColor;
      distance = changer->myDistance;
      EXPECT_EQ(changer->myY, static_cast<float>(c.y));
    } else {
      auto* changer = go->GetComponent<ColorChanger>();
      color = changer->myColor;
      distance = changer->myDistance;
    }
    EXPECT_EQ(distance, 120.0f);
    const bp::HSV hsv = bp::RGBToHSV(color);
    EXPECT_NEAR(hsv.v, c.value, 1e-5);
    // Black has no hue or saturation to recover from its colour, so those are compared only when
    // the value is above zero.
    if (c.value > 0) {
      EXPECT_NEAR(hsv.h, c.hue, 1e-4);
      EXPECT_NEAR(hsv.s, 0.7f, 1e-4);
    }
    EXPECT_EQ(color.a, 1.0f);
    bp::DestroyImmediate(go);
  }
}

TEST(RuntimeBuiltinTables, LoadSaveFilePicksTheTableByExactSceneName) {
  bp::Engine engine;
  BuiltinTables::Register("Table Scene", [] {
    Grid g(2, 5);
    g.at(0, 0) = 31;
    g.at(1, 1) = kSentinelDistance;
    return g;
  });
  // Both scenes are empty and their names differ only in case. Only the first has a table, so the
  // second shows that the lookup respects case and returns a grid with no rows.
  bp::SceneManager::Register("Table Scene", [] {});
  bp::SceneManager::Register("table scene", [] {});
  ASSERT_TRUE(engine.LoadSceneNow("Table Scene"));
  Grid first = WorldGenerator::LoadSaveFile();
  EXPECT_EQ(first.rows, 2);
  EXPECT_EQ(first.at(0, 0), 31);
  first.at(0, 0) = 5;  // a fresh copy every call
  EXPECT_EQ(WorldGenerator::LoadSaveFile().at(0, 0), 31);
  ASSERT_TRUE(engine.LoadSceneNow("table scene"));
  EXPECT_EQ(WorldGenerator::LoadSaveFile().rows, 0);
}
