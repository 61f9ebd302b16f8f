// The recovery file beside a save slot: written atomically and never over
// the slot, only when something changed and the interval is over, newer
// than its slot after an unplanned end, gone after a save or a normal quit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/RecoveryFile.h"
#include "game/levels/SaveSelect.h"
#include "tests/game/levels/DataFolder.h"

namespace beatpath {
namespace {

namespace fs = std::filesystem;

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override { LevelEditor::currentSave = std::string("2"); }
  static Level Edited(const std::string& name) {
    Level level = LevelEditor::ExportToLevelObject();
    level.name = name;
    level.levelData = IntArray{4, 10, 0, 0, 45};
    return level;
  }
  testing::DataFolder data_{"bp-recovery"};
  const fs::path& folder_ = data_.path();
};

TEST_F(Recovery, LivesBesideTheSlotAndNeverWritesOverIt) {
  ASSERT_TRUE(SaveSelect::SaveFile(Edited("saved"), "2"));
  ASSERT_TRUE(RecoveryFile::Write(Edited("unsaved"), "2"));
  EXPECT_EQ(RecoveryFile::GetPath("2"), (folder_ / "save2.recovery").string());
  EXPECT_EQ(SaveSelect::LoadFile("2")->name, "saved");
  EXPECT_EQ(RecoveryFile::Read("2")->name, "unsaved");
  // Nothing but the two files: the temporary of the atomic write is gone.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(Recovery, BadSlotNumbersReachNoFile) {
  for (const char* slot : {"../x", "", "a", "1/2"}) {
    EXPECT_EQ(RecoveryFile::GetPath(slot), "") << slot;
    EXPECT_FALSE(RecoveryFile::Write(Edited("x"), slot)) << slot;
  }
}

TEST_F(Recovery, IsNewerThanItsSlotOnlyAfterEditsThatWereNotSaved) {
  EXPECT_FALSE(RecoveryFile::IsNewerThanSlot("2"));  // nothing at all
  ASSERT_TRUE(SaveSelect::SaveFile(Edited("saved"), "2"));
  EXPECT_FALSE(RecoveryFile::IsNewerThanSlot("2"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(RecoveryFile::Write(Edited("unsaved"), "2"));
  EXPECT_TRUE(RecoveryFile::IsNewerThanSlot("2"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(SaveSelect::SaveFile(Edited("saved again"), "2"));
  EXPECT_FALSE(RecoveryFile::IsNewerThanSlot("2"));  // an older leftover is not offered
  // With the slot file gone, the recovery is all that is left of the level.
  SaveSelect::DeleteFile("2");
  EXPECT_TRUE(RecoveryFile::IsNewerThanSlot("2"));
}

TEST_F(Recovery, SavingTheSlotRemovesTheRecoveryFile) {
  ASSERT_TRUE(RecoveryFile::Write(Edited("unsaved"), "2"));
  ASSERT_TRUE(LevelEditor::SaveLevel());
  EXPECT_FALSE(RecoveryFile::Exists("2"));
}

TEST_F(Recovery, TheWriterWritesEveryIntervalOnlyWhenSomethingChanged) {
  int snapshots = 0;
  RecoveryWriter writer("2", [&] {
    ++snapshots;
    return Edited("edit " + std::to_string(snapshots));
  });
  struct Step {
    float seconds;
    uint64_t revision;
    bool writes;
  };
  const Step steps[] = {
      {0.0f, 0, false},   // the visit starts: what it began with is safe already
      {29.9f, 3, false},  // changed, but the interval is not over
      {0.2f, 3, true},    // 30 s: written
      {30.0f, 3, false},  // nothing changed since
      {30.0f, 4, true},
      {10.0f, 9, false},
  };
  for (const Step& s : steps) EXPECT_EQ(writer.Tick(s.seconds, s.revision), s.writes) << s.seconds << " " << s.revision;
  EXPECT_EQ(snapshots, 2);
  EXPECT_EQ(RecoveryFile::Read("2")->name, "edit 2");
  EXPECT_TRUE(writer.Flush(9));
  EXPECT_EQ(RecoveryFile::Read("2")->name, "edit 3");
  writer.Discard();
  EXPECT_FALSE(RecoveryFile::Exists("2"));
}

TEST_F(Recovery, RestoringMakesTheEditsTheSlotsLevelAndThrowingAwayKeepsTheSlot) {
  ASSERT_TRUE(SaveSelect::SaveFile(Edited("saved"), "2"));
  ASSERT_TRUE(RecoveryFile::Write(Edited("unsaved"), "2"));
  LevelEditor::ResetMyData();
  ASSERT_TRUE(RecoveryFile::Restore("2"));
  EXPECT_EQ(LevelEditor::levelName, "unsaved");
  EXPECT_EQ(LevelEditor::levelData.rows, 1);
  EXPECT_EQ(SaveSelect::LoadFile("2")->name, "unsaved");
  EXPECT_FALSE(RecoveryFile::Exists("2"));
  EXPECT_FALSE(RecoveryFile::Restore("2"));  // nothing left to restore

  ASSERT_TRUE(RecoveryFile::Write(Edited("unwanted"), "2"));
  RecoveryFile::Remove("2");
  EXPECT_EQ(SaveSelect::LoadFile("2")->name, "unsaved");
}

TEST_F(Recovery, AnUnreadableRecoveryFileRestoresNothing) {
  ASSERT_TRUE(SaveSelect::SaveFile(Edited("saved"), "2"));
  std::ofstream(RecoveryFile::GetPath("2")) << "not a level";
  LevelEditor::levelName = "before";
  EXPECT_FALSE(RecoveryFile::Restore("2"));
  EXPECT_EQ(LevelEditor::levelName, "before");
  EXPECT_EQ(SaveSelect::LoadFile("2")->name, "saved");
}

}  // namespace
}  // namespace beatpath
