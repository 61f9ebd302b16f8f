// The game killed with SIGKILL while the flat editor holds unsaved edits:
// the recovery file written while it ran is newer than the slot, and
// restoring it gives the grid the editor held.
//
// The editor runs in a child process (this test binary again, told by
// BEATPATH_RECOVERY_CHILD to play the editor and then wait to be killed).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/RecoveryFile.h"
#include "game/levels/SaveSelect.h"
#include "game/menus/SceneTable.h"
#include "tests/game/editor/EditorRig.h"

extern char** environ;

namespace beatpath {
namespace {

namespace fs = std::filesystem;
using testing::EditorRig;

constexpr const char* kChildVariable = "BEATPATH_RECOVERY_CHILD";

// The edits the child makes, as the level grid stores them.
const IntArray kEdited = {0, 10, 1, 0, 0, 0, 11, 1, 0, 0, 0, 12, 1, 0, 0, 0, 14, 3, 0, 0};

// The child (disabled, so only the parent below runs it): opens slot 1 in the editor, makes edits without quitting, runs
// past the recovery interval, then says so and waits to be killed.
TEST(EditorRecoveryChild, DISABLED_EditsAndWaits) {
  const char* ready = std::getenv(kChildVariable);
  if (!ready) GTEST_SKIP() << "runs only as the child of EditorRecovery";
  bp::Log::SetQuiet(true);
  ASSERT_TRUE(LevelEditor::LoadLevel("1"));
  LevelEditor::currentSave = "1";
  EditorRig rig;
  ASSERT_TRUE(rig.engine.LoadSceneNow(SceneTable::kFlatEditor));
  rig.Frames(3);
  rig.DragRow(10, 12, 1);
  rig.ClickCell(14, 3);
  rig.Frames(60 * 31);  // past the 30 s interval
  std::ofstream(ready) << "ready";
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

class EditorRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("bp-editor-recovery-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ::setenv("BEATPATH_DATA_DIR", folder_.c_str(), 1);
    bp::Log::SetQuiet(true);
    LevelEditor::ResetMyData();
  }
  void TearDown() override {
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    bp::Log::SetQuiet(false);
    ::unsetenv("BEATPATH_DATA_DIR");
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(EditorRecovery, AKilledEditorsEditsAreOfferedBackAndRestoreTheSameGrid) {
  LevelEditor::currentSave = "1";
  LevelEditor::levelName = "Before The Crash";
  ASSERT_TRUE(LevelEditor::SaveLevel());

  const fs::path ready = folder_ / "ready";
  const std::string variable = std::string(kChildVariable) + "=" + ready.string();
  const std::string dataDir = "BEATPATH_DATA_DIR=" + folder_.string();
  std::vector<std::string> env = {variable, dataDir};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=EditorRecoveryChild.DISABLED_EditsAndWaits";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the editor process ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(fs::exists(ready)) << "the editor never got past the recovery interval";
  ASSERT_TRUE(WIFSIGNALED(status));

  // The slot still holds the level as saved; the recovery file has the edits.
  EXPECT_EQ(SaveSelect::LoadFile("1")->levelData, IntArray{});
  ASSERT_TRUE(RecoveryFile::IsNewerThanSlot("1"));

  // The next start: restoring gives the editor's grid.
  LevelEditor::ResetMyData();
  ASSERT_TRUE(RecoveryFile::Restore("1"));
  EXPECT_EQ(LevelEditor::levelName, "Before The Crash");
  EXPECT_EQ(GridToArray(LevelEditor::levelData), kEdited);
  EXPECT_EQ(SaveSelect::LoadFile("1")->levelData, kEdited);
  EXPECT_FALSE(RecoveryFile::Exists("1"));

  // And the editor opens on it.
  EditorRig rig;
  ASSERT_TRUE(rig.engine.LoadSceneNow(SceneTable::kFlatEditor));
  rig.Frames(2);
  EXPECT_EQ(EditorRig::Editor()->GetTotalItems(), 4);
}

}  // namespace
}  // namespace beatpath
