// The game killed with SIGKILL while the flat editor holds unsaved edits.
// The real game runs headless from "Save Select" through "HUB" into the
// editor on scripted input, makes edits and keeps running until its recovery
// file appears; then it is killed. At the next start "Save Select" offers the
// edits back, and restoring them gives the grid the editor held. Throwing
// them away opens the slot as it was saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/common/GameWords.h"
#include "game/editor/SaveSelectScreen.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/RecoveryFile.h"
#include "game/levels/SaveSelect.h"
#include "tests/game/editor/EditorRig.h"
#include "tests/game/levels/DataFolder.h"

extern char** environ;

namespace beatpath {
namespace {

namespace fs = std::filesystem;
using testing::EditorRig;

// The edits: a stroke of three blocks and one more, as the level grid stores them.
const IntArray kEdited = {0, 10, 1, 0, 0, 0, 11, 1, 0, 0, 0, 12, 1, 0, 0, 0, 14, 3, 0, 0};

class EditorRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelEditor::currentSave = "1";
    LevelEditor::levelName = "Before The Crash";
    ASSERT_TRUE(LevelEditor::SaveLevel());
    LevelEditor::ResetMyData();
  }

  // Where the slot button, the hub's editor button and the cells are on the
  // headless screen, found by walking the same road in this process.
  std::string Script() {
    EditorRig rig;
    std::ostringstream out;
    const auto click = [&](int frame, bp::Vector2 at) {
      out << "frame " << frame << " move " << at.x << " " << at.y << "\n"
          << "frame " << frame + 1 << " down Mouse0 " << at.x << " " << at.y << "\n"
          << "frame " << frame + 2 << " up Mouse0 " << at.x << " " << at.y << "\n";
    };
    const auto centre = [&](const char* name) {
      return bp::UISystem::Current()->ScreenCenterOf(EditorRig::FindActive(name));
    };
    out << "fps 60\n";
    EXPECT_TRUE(rig.engine.LoadSceneNow(scene::kSaveSelect));
    rig.Frames(2);
    click(10, centre("Slot 1"));
    rig.Click("Slot 1");
    rig.Frames(2);
    click(30, centre("Flat Editor Button"));
    rig.Click("Flat Editor Button");
    rig.Frames(2);
    const auto cell = [](int x, int y) { return EditorRig::CellPoint(static_cast<float>(x), static_cast<float>(y)); };
    const auto at = [&](int x, int y) { return std::to_string(cell(x, y).x) + " " + std::to_string(cell(x, y).y); };
    out << "frame 60 move " << at(10, 1) << "\nframe 61 down Mouse0 " << at(10, 1) << "\n";
    for (int x = 11; x <= 12; ++x) out << "frame " << 51 + x << " move " << at(x, 1) << "\n";
    out << "frame 64 up Mouse0 " << at(12, 1) << "\n";
    click(70, cell(14, 3));
    LevelEditor::ResetMyData();
    return out.str();
  }
  testing::DataFolder data_{"bp-editor-recovery"};
  const fs::path& folder_ = data_.path();
};

TEST_F(EditorRecovery, AKilledEditorsEditsAreOfferedBackAndRestoreTheSameGrid) {
  const fs::path script = folder_ / "edits.txt";
  std::ofstream(script) << Script();

  std::vector<std::string> env = {"BEATPATH_DATA_DIR=" + folder_.string()};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("BEATPATH_DATA_DIR=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {BEATPATH_GAME, "--headless", "--scene", scene::kSaveSelect,
                                   "--input",     script.string(), "--seconds", "3600"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, BEATPATH_GAME, &quiet, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&quiet);

  // The game writes the recovery file 30 s of its time into the editor visit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool ended = false;
  while (!RecoveryFile::Exists("1") && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // it keeps running with the edits unsaved
  if (!ended) {
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  ASSERT_FALSE(ended) << "the game ended by itself";
  ASSERT_TRUE(RecoveryFile::Exists("1")) << "no recovery file within the time";

  // The slot still holds the level as saved.
  EXPECT_EQ(SaveSelect::LoadFile("1")->levelData, IntArray{});
  ASSERT_TRUE(RecoveryFile::IsNewerThanSlot("1"));

  // The next start: the slot screen marks the slot and offers the edits back.
  EditorRig rig;
  ASSERT_TRUE(rig.engine.LoadSceneNow(scene::kSaveSelect));
  rig.Frames(2);
  auto* screen = bp::World::Current().FindObjectOfType<SaveSelectScreen>();
  EXPECT_EQ(screen->slotLabels[0]->text, std::string("Before The Crash") + SaveSelectScreen::kUnsavedMark);
  rig.Click("Slot 1");
  ASSERT_TRUE(EditorRig::FindActive("Recovery Panel"));
  EXPECT_EQ(bp::SceneManager::activeSceneName(), scene::kSaveSelect);
  rig.Click("Restore Button");
  rig.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  EXPECT_EQ(LevelEditor::levelName, "Before The Crash");
  EXPECT_EQ(GridToArray(LevelEditor::levelData), kEdited);
  EXPECT_EQ(SaveSelect::LoadFile("1")->levelData, kEdited);
  EXPECT_FALSE(RecoveryFile::Exists("1"));

  // And the editor opens on the same grid.
  rig.Click("Flat Editor Button");
  rig.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kFlatEditor);
  EXPECT_EQ(GridToArray(LevelEditor::FlatDataToEditorData(EditorRig::Editor()->grid(), 4)), kEdited);
}

TEST_F(EditorRecovery, ThrowingTheEditsAwayOpensTheSlotAsSaved) {
  Level unsaved = *SaveSelect::LoadFile("1");
  unsaved.levelData = kEdited;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(RecoveryFile::Write(unsaved, "1"));

  EditorRig rig;
  ASSERT_TRUE(rig.engine.LoadSceneNow(scene::kSaveSelect));
  rig.Frames(2);
  rig.Click("Slot 1");
  rig.Click("Discard Button");
  rig.Frames(2);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kHub);
  EXPECT_EQ(LevelEditor::levelData.rows, 0);
  EXPECT_FALSE(RecoveryFile::Exists("1"));
  EXPECT_EQ(SaveSelect::LoadFile("1")->levelData, IntArray{});
}

}  // namespace
}  // namespace beatpath
