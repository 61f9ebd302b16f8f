/*
 * These tests drive the level editor's workspace, which lives in static members of LevelEditor and
 * therefore outlasts any single test. They edit it, export it to a Level, import it back, and pass
 * it through save files named by slot number. Other tests check what a scene start resets or
 * shows, and how the save-slot screen labels its slots and reacts to a press. The fixture points
 * the data folder at a temporary directory and restores the defaults first, so each test sees no
 * state from the one before. Many tests compare two exported Levels to show that the workspace did
 * or did not change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/SaveFile.h"
#include "game/levels/SaveSelect.h"
#include "LevelSamples.h"

namespace beatpath {
namespace {

using namespace beatpath::testing;
namespace fs = std::filesystem;

// Every test starts from the program-start workspace, in an empty data folder,
// with the log captured.
class LevelWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. Tests
    // within one process share the path, which is why it is emptied before use.
    folder_ = fs::temp_directory_path() / ("bp-workspace-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ::setenv("BEATPATH_DATA_DIR", folder_.c_str(), 1);
    bp::Log::SetQuiet(true);
    // The listener captures this fixture object, so TearDown has to remove it before the object is
    // destroyed; a later log line would otherwise write into a dead vector.
    bp::Log::SetListener([this](std::string_view line) { log_.emplace_back(line); });
    LevelEditor::ResetMyData();
    // ResetMyData leaves the slot number alone, so it needs its own reset here.
    LevelEditor::currentSave = "-1";
  }
  void TearDown() override {
    bp::Log::SetListener(nullptr);
    bp::Log::SetQuiet(false);
    ::unsetenv("BEATPATH_DATA_DIR");
    fs::remove_all(folder_);
  }
  // Looks for the text inside each captured line separately; a phrase spread over two log lines is
  // not found.
  bool Logged(std::string_view text) const {
    for (const std::string& line : log_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Gives the level fields values that differ from the defaults, so a lost field shows up. It
  // leaves currentID and currentSave untouched; tests that depend on them set them themselves.
  static void EditWorkspace() {
    LevelEditor::levelName = "Edited";
    LevelEditor::levelAuthor = "Someone";
    LevelEditor::difficulty = 4;
    LevelEditor::songId = 3;
    LevelEditor::songStartTime = 2500;
    LevelEditor::floorId = 1;
    LevelEditor::backgroundId = 2;
    // 0.125 and 0.375 fall exactly halfway between two hundredths, which makes the rounding on
    // export visible: 12.5 becomes 12 and 37.5 becomes 38, the even neighbour in both cases. 0.5
    // is stored exactly as 50.
    LevelEditor::startingColor = {0.125f, 0.5f, 0.375f, 1.0f};
    // The flat array is cut into rows of the given width: ten values at five columns make the rows
    // {1, 10, 0, 0, 0} and {3, 20, 1, -2, 90}. By the same rule the path below gets two rows of
    // four and the camera one.
    LevelEditor::levelData = ArrayToGrid(IntArray{1, 10, 0, 0, 0, 3, 20, 1, -2, 90}, 5);
    LevelEditor::pathData = ArrayToGrid(IntArray{0, 0, 0, 0, 100, 0, 2000, 10}, 4);
    LevelEditor::cameraData = ArrayToGrid(IntArray{0, 900, 0, 0}, 4);
  }

  fs::path folder_;
  std::vector<std::string> log_;
};

TEST_F(LevelWorkspace, NewWorkspaceExportsTheDefaultLevel) {
  const Level level = LevelEditor::ExportToLevelObject();
  EXPECT_EQ(level.name, "Default Name");
  EXPECT_EQ(level.author, "Default Author");
  EXPECT_EQ(level.difficulty, 0);
  EXPECT_EQ(level.songId, 0);
  EXPECT_EQ(level.songStartTime, 0);
  EXPECT_EQ(level.floorId, 0);
  EXPECT_EQ(level.backgroundId, 0);
  // A Level holds the colour as three whole hundredths without alpha, so 27, 52, 90 stands for
  // 0.27, 0.52, 0.9.
  EXPECT_EQ(level.startingColor, (IntArray{27, 52, 90}));
  // An empty array is a present value and differs from an absent one: a level without objects can
  // be imported, while one whose array is missing is refused.
  EXPECT_EQ(level.levelData, IntArray{});
  EXPECT_EQ(level.pathData, IntArray{});
  EXPECT_EQ(level.cameraData, IntArray{});
  EXPECT_EQ(LevelEditor::currentID, -1);
}

TEST_F(LevelWorkspace, ExportThenImportKeepsEveryField) {
  EditWorkspace();
  LevelEditor::currentID = 77;
  LevelEditor::currentSave = "5";
  const Grid levelGrid = LevelEditor::levelData;
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject(LevelEditor::ExportToLevelObject()));
  EXPECT_EQ(LevelEditor::levelName, "Edited");
  EXPECT_EQ(LevelEditor::levelAuthor, "Someone");
  EXPECT_EQ(LevelEditor::difficulty, 4);
  EXPECT_EQ(LevelEditor::songStartTime, 2500);
  EXPECT_EQ(LevelEditor::backgroundId, 2);
  EXPECT_EQ(LevelEditor::levelData, levelGrid);
  EXPECT_EQ(LevelEditor::pathData.rows, 2);
  EXPECT_EQ(LevelEditor::cameraData.rows, 1);
  // The colour comes back rounded to hundredths (0.125 -> 0.12).
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.r, 0.12f);
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.g, 0.5f);
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.b, 0.38f);
  // The id and the slot number are not replaced by an import, so the values set before it must
  // still be there.
  EXPECT_EQ(LevelEditor::currentID, 77);
  EXPECT_EQ(LevelEditor::currentSave, "5");
}

TEST_F(LevelWorkspace, EmptyGridsComeBackWithTheirColumnCounts) {
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject(LevelEditor::ExportToLevelObject()));
  // An empty flat array says nothing about its width, so the import has to supply the column count
  // itself: five for objects, four for path and camera.
  EXPECT_EQ(LevelEditor::levelData, Grid(0, 5));
  EXPECT_EQ(LevelEditor::pathData, Grid(0, 4));
  EXPECT_EQ(LevelEditor::cameraData, Grid(0, 4));
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.r, 0.27f);
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.g, 0.52f);
  EXPECT_FLOAT_EQ(LevelEditor::startingColor.b, 0.9f);
}

TEST_F(LevelWorkspace, RefusedImportChangesNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(Level&);
  };
  const Case cases[] = {
      {"short colour", [](Level& l) { l.startingColor = IntArray{1, 2}; }},
      {"no colour", [](Level& l) { l.startingColor.reset(); }},
      {"no objects", [](Level& l) { l.levelData.reset(); }},
      {"no path", [](Level& l) { l.pathData.reset(); }},
      {"no camera", [](Level& l) { l.cameraData.reset(); }},
  };
  EditWorkspace();
  // One snapshot serves all five cases, since every refused import must leave the workspace
  // exactly as it was. A partial import in one case would also show in the following ones.
  const Level before = LevelEditor::ExportToLevelObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sample in each round keeps one case's damage from reaching the next, so each refusal
    // has a single cause.
    Level level = SampleLevel();
    c.spoil(level);
    std::string error;
    EXPECT_FALSE(LevelEditor::ImportFromLevelObject(level, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LevelEditor::ExportToLevelObject(), before);
  }
}

TEST_F(LevelWorkspace, AbsentNameImportsAsEmptyText) {
  Level level = SampleLevel();
  // Unlike the colour and the three arrays, the name may be absent without the import being
  // refused.
  level.name.reset();
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject(level));
  EXPECT_EQ(LevelEditor::levelName, "");
}

TEST_F(LevelWorkspace, EnteringSaveSelectResetsUnsavedEdits) {
  EditWorkspace();
  LevelEditor::currentID = 12;
  LevelEditor::currentSave = "2";
  const SceneStartPlan plan = LevelEditor::OnSceneStart("Save Select");
  EXPECT_EQ(LevelEditor::levelName, "Default Name");
  EXPECT_EQ(LevelEditor::levelData, Grid());
  EXPECT_EQ(LevelEditor::currentID, -1);
  EXPECT_EQ(LevelEditor::currentSave, "2") << "the slot number survives a reset";
  EXPECT_TRUE(plan.applyLooks);
  EXPECT_FALSE(plan.showOnlineGamePage);
}

TEST_F(LevelWorkspace, SceneStartRulesByScene) {
  struct Case {
    const char* scene;
    int currentID;
    bool showPage, applyLooks;
  };
  // The online page needs both the hub scene and an id other than -1. Scene names are compared
  // with case, so "menu" is not the menu and still gets the looks.
  const Case cases[] = {
      {"Online Levels Hub", 42, true, true},
      {"Online Levels Hub", -1, false, true},
      {"HUB", 42, false, true},
      {"Menu", 42, false, false},
      {"menu", -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    EditWorkspace();
    LevelEditor::currentID = c.currentID;
    const SceneStartPlan plan = LevelEditor::OnSceneStart(c.scene);
    EXPECT_EQ(plan.showOnlineGamePage, c.showPage);
    EXPECT_EQ(plan.applyLooks, c.applyLooks);
    EXPECT_EQ(LevelEditor::levelName, "Edited") << "only Save Select resets";
  }
}

TEST_F(LevelWorkspace, LooksTintTheSkyExceptBackgroundTwo) {
  LevelEditor::startingColor = bp::HSVToRGB(0.25f, 0.5f, 0.8f);
  for (int background : {0, 1, 2, 3}) {
    SCOPED_TRACE(background);
    LevelEditor::backgroundId = background;
    LevelEditor::floorId = 1;
    const LevelLooks looks = LevelEditor::ComputeLooks();
    EXPECT_EQ(looks.skyIndex, background);
    EXPECT_EQ(looks.floorIndex, 1);
    // Background 2 is the one of these four that gets no sky tint; the optional is then empty
    // rather than holding a neutral colour.
    EXPECT_EQ(looks.skyTint.has_value(), background != 2);
    EXPECT_NEAR(looks.floorColor.r, LevelEditor::startingColor.r, 1e-6f);
    EXPECT_NEAR(looks.floorColor.g, LevelEditor::startingColor.g, 1e-6f);
    EXPECT_EQ(looks.floorColor.a, 1.0f);
    const bp::HSV stars = bp::RGBToHSV(looks.starTint);
    EXPECT_NEAR(stars.h, 0.25f, 1e-5f);
    EXPECT_NEAR(stars.s, 0.5f, 1e-5f);
    // The stars keep the hue and saturation of the starting colour, but the expected brightness is
    // 0.4 of its 0.8, which is 0.32.
    EXPECT_NEAR(stars.v, 0.32f, 1e-5f);
  }
}

TEST_F(LevelWorkspace, LooksAreAppliedEverywhereButTheMenu) {
  EXPECT_FALSE(LevelEditor::appliesLooksIn("Menu"));
  EXPECT_TRUE(LevelEditor::appliesLooksIn("HUB"));
  EXPECT_TRUE(LevelEditor::appliesLooksIn("Playtester"));
}

TEST_F(LevelWorkspace, SceneListsArePickedOnlyWithinRange) {
  const std::vector<std::shared_ptr<int>> songs = {std::make_shared<int>(10), std::make_shared<int>(11)};
  EXPECT_EQ(*LevelEditor::PickByIndex(songs, 1), 11);
  // Index 2 is one past the end of a two-element list. Out-of-range picks yield an empty element
  // of the list's type: a null pointer here, an empty string below.
  EXPECT_EQ(LevelEditor::PickByIndex(songs, 2), nullptr);
  EXPECT_EQ(LevelEditor::PickByIndex(songs, -1), nullptr);
  EXPECT_EQ(LevelEditor::PickByIndex(std::vector<std::string>{}, 0), "");
}

TEST_F(LevelWorkspace, SaveAndLoadThroughTheSlot) {
  EditWorkspace();
  LevelEditor::currentSave = "3";
  ASSERT_TRUE(LevelEditor::SaveLevel());
  EXPECT_TRUE(fs::exists(folder_ / "save3.dat"));
  const Level saved = LevelEditor::ExportToLevelObject();
  // Clearing the workspace between saving and loading means the edited values can only come back
  // from the file.
  LevelEditor::ResetMyData();
  ASSERT_TRUE(LevelEditor::LoadLevel("3"));
  EXPECT_EQ(LevelEditor::ExportToLevelObject(), saved);
}

TEST_F(LevelWorkspace, LoadingAMissingSlotLogsAndKeepsTheWorkspace) {
  EditWorkspace();
  const Level before = LevelEditor::ExportToLevelObject();
  EXPECT_FALSE(LevelEditor::LoadLevel("9"));
  EXPECT_TRUE(Logged("File not found"));
  EXPECT_EQ(LevelEditor::ExportToLevelObject(), before);
}

TEST_F(LevelWorkspace, LoadingAStoredLevelThatCannotBeImportedKeepsTheWorkspace) {
  Level noPath = SampleLevel();
  noPath.pathData.reset();
  // This file can be written and is well formed; it is the import step that refuses it for its
  // missing path. That separates this case from a slot with no file.
  ASSERT_EQ(WriteSaveFile(folder_ / "save2.dat", noPath, nullptr), SaveFileStatus::Ok);
  EditWorkspace();
  const Level before = LevelEditor::ExportToLevelObject();
  EXPECT_FALSE(LevelEditor::LoadLevel("2"));
  EXPECT_TRUE(Logged("save2.dat"));
  EXPECT_EQ(LevelEditor::ExportToLevelObject(), before);
}

TEST_F(LevelWorkspace, DeleteLevelRemovesOnlyTheFile) {
  EditWorkspace();
  LevelEditor::currentSave = "1";
  ASSERT_TRUE(LevelEditor::SaveLevel());
  LevelEditor::DeleteLevel();
  EXPECT_FALSE(fs::exists(folder_ / "save1.dat"));
  EXPECT_EQ(LevelEditor::levelName, "Edited");
  LevelEditor::DeleteLevel();  // already gone: not an error
  EXPECT_FALSE(Logged("Cannot delete"));
}

TEST_F(LevelWorkspace, SlotNumbersAreDecimalTextOnly) {
  EXPECT_EQ(SaveSelect::GetPath("3"), (folder_ / "save3.dat").string());
  EXPECT_EQ(SaveSelect::GetPath("-1"), (folder_ / "save-1.dat").string());
  // The list covers empty text, a lone minus, path parts, a fraction, a leading space and letters.
  // The last entry is all digits and is still refused, so plain digits alone are not enough when
  // there are ten of them.
  for (const char* bad : {"", "-", "../3", "3/../../x", "1.5", " 1", "abc", "1234567890"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SaveSelect::GetPath(bad), "");
    LevelEditor::currentSave = bad;
    EXPECT_FALSE(LevelEditor::SaveLevel());
  }
  EXPECT_TRUE(Logged("Bad save slot number"));
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(LevelWorkspace, SlotLabelsShowNamesOrNewFile) {
  SaveSelect screen;
  // The size of fileTexts sets how many slots are labelled, and entry i belongs to slot i + 1. The
  // four entries here cover a missing file, a named level, a nameless level and an unreadable
  // file, in that order.
  screen.fileTexts.assign(4, "");
  Level named = SampleLevel();
  named.name = "Second";
  ASSERT_TRUE(SaveSelect::SaveFile(named, "2"));
  Level nameless = SampleLevel();
  nameless.name.reset();
  ASSERT_TRUE(SaveSelect::SaveFile(nameless, "3"));
  testing::WriteBytes(folder_ / "save4.dat", {1, 2, 3});
  screen.Start();
  EXPECT_EQ(screen.fileTexts, (std::vector<std::string>{"New File", "Second", "", SaveSelect::kUnreadableLabel}));
}

TEST_F(LevelWorkspace, PressingAnEmptySlotWritesTheNewLevelAndOpensSettings) {
  SaveSelect screen;
  screen.fileTexts.assign(6, "");
  screen.Start();
  EXPECT_EQ(screen.fileTexts, std::vector<std::string>(6, "New File"));
  // Entering the scene resets the workspace, and pressing an empty slot writes that workspace to
  // the file. The defaults checked below come from this step.
  LevelEditor::OnSceneStart("Save Select");
  // FileButton returns the name of the scene to open: the settings for a newly written level, the
  // hub for one that was loaded.
  EXPECT_EQ(screen.FileButton("4"), "Level Settings");
  EXPECT_EQ(LevelEditor::currentSave, "4");
  const std::optional<Level> stored = SaveSelect::LoadFile("4");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Default Name");
  EXPECT_EQ(stored->author, "Default Author");
  EXPECT_EQ(stored->startingColor, (IntArray{27, 52, 90}));
  EXPECT_EQ(stored->levelData, IntArray{});
  EXPECT_EQ(stored->pathData, IntArray{});
  EXPECT_EQ(stored->cameraData, IntArray{});
}

TEST_F(LevelWorkspace, PressingAStoredSlotLoadsItWithoutWriting) {
  ASSERT_TRUE(SaveSelect::SaveFile(SampleLevel(), "2"));
  const std::vector<uint8_t> bytes = testing::ReadBytes(folder_ / "save2.dat");
  // Equal bytes alone would not reveal a rewrite with the same content, so the modification time
  // is compared as well.
  const auto written = fs::last_write_time(folder_ / "save2.dat");
  SaveSelect screen;
  EXPECT_EQ(screen.FileButton("2"), "HUB");
  EXPECT_EQ(LevelEditor::levelName, *SampleLevel().name);
  EXPECT_EQ(LevelEditor::levelData.rows, 2);
  EXPECT_EQ(testing::ReadBytes(folder_ / "save2.dat"), bytes);
  EXPECT_EQ(fs::last_write_time(folder_ / "save2.dat"), written);
}

TEST_F(LevelWorkspace, PressingAnUnreadableSlotKeepsTheFileAndStartsANewLevel) {
  testing::WriteBytes(folder_ / "save1.dat", {0, 9, 9});
  SaveSelect screen;
  EXPECT_EQ(screen.FileButton("1"), "Level Settings");
  // The old bytes must survive under the new name, because save1.dat itself is then taken by the
  // new default level.
  EXPECT_EQ(testing::ReadBytes(folder_ / "save1.dat.unreadable"), (std::vector<uint8_t>{0, 9, 9}));
  const std::optional<Level> stored = SaveSelect::LoadFile("1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Default Name");
  EXPECT_TRUE(Logged("save1.dat.unreadable"));
}

TEST_F(LevelWorkspace, ASecondUnreadableFileInTheSlotIsKeptBesideTheFirst) {
  testing::WriteBytes(folder_ / "save1.dat", {0, 9, 9});
  SaveSelect screen;
  EXPECT_EQ(screen.FileButton("1"), "Level Settings");
  // The first press left a valid new level in save1.dat; overwriting it with other bad bytes makes
  // the slot unreadable again while the first kept file still exists.
  testing::WriteBytes(folder_ / "save1.dat", {0, 8, 8});
  EXPECT_EQ(screen.FileButton("1"), "Level Settings");
  EXPECT_EQ(testing::ReadBytes(folder_ / "save1.dat.unreadable"), (std::vector<uint8_t>{0, 9, 9}));
  // The second file gets the suffix "-2" instead of replacing the first, so both contents can
  // still be recovered.
  EXPECT_EQ(testing::ReadBytes(folder_ / "save1.dat.unreadable-2"), (std::vector<uint8_t>{0, 8, 8}));
}

}  // namespace
}  // namespace beatpath
