/*
 * Ties numbered slots to files in the data folder and decides what a slot button does. Paths come
 * from GetPath, which gives an empty one for a bad number, and the operations stop on that.
 * SaveFile and LoadFile pass the path on to the save file functions; FileButton loads a stored
 * level, or saves the workspace into a slot that is empty or has just been cleared, and then opens
 * the matching scene.
 */
#include "game/levels/SaveSelect.h"

#include <filesystem>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Scene.h"
#include "game/common/GameWords.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/SaveFile.h"

namespace beatpath {

namespace {

// Slot numbers come from the slot buttons as decimal text; nothing else may
// reach the file name.
bool IsSlotNumber(const std::string& number) {
  size_t start = (!number.empty() && number[0] == '-') ? 1 : 0;
  // One to nine digits may follow an optional minus: "-12" passes, "" and "-" have no digit left,
  // and "1234567890" has ten. The text is not normalised, so "01" and "1" name different files.
  if (number.size() == start || number.size() - start > 9) return false;
  for (size_t i = start; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
  }
  return true;
}

// Adds the log line to GetPath for saving, loading and deleting; FileExists calls GetPath
// directly, so a mere query logs nothing.
std::string CheckedPath(const std::string& number) {
  std::string path = SaveSelect::GetPath(number);
  if (path.empty()) bp::Log::Write("Bad save slot number \"" + number + "\"");
  return path;
}

}  // namespace

std::string SaveSelect::GetPath(const std::string& number) {
  if (!IsSlotNumber(number)) return {};
  return bp::App::DataPath().string() + "/save" + number + ".dat";
}

bool SaveSelect::SaveFile(const Level& level, const std::string& number) {
  const std::string path = CheckedPath(number);
  if (path.empty()) return false;
  std::string error;
  if (WriteSaveFile(path, level, &error) != SaveFileStatus::Ok) {
    bp::Log::Write(error);
    return false;
  }
  return true;
}

std::optional<Level> SaveSelect::LoadFile(const std::string& number) {
  const std::string path = CheckedPath(number);
  if (path.empty()) return std::nullopt;
  return LoadLevelFile(path, "File not found");
}

void SaveSelect::DeleteFile(const std::string& number) {
  const std::string path = CheckedPath(number);
  if (!path.empty()) DeleteLevelFile(path);
}

bool SaveSelect::FileExists(const std::string& number) {
  const std::string path = GetPath(number);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

void SaveSelect::UpdateButtons() {
  for (size_t i = 0; i < fileTexts.size(); ++i) {
    // Labels count from 0 and slots from 1: fileTexts[0] belongs to save1.dat.
    const std::string number = std::to_string(i + 1);
    if (!FileExists(number)) {
      fileTexts[i] = kNewFileLabel;
      continue;
    }
    const std::optional<Level> level = LoadFile(number);
    // A readable level without a name gives an empty label, which keeps it distinct from an
    // unreadable file.
    fileTexts[i] = level ? level->name.value_or("") : kUnreadableLabel;
  }
}

std::optional<std::string> SaveSelect::FileButton(const std::string& number) {
  if (GetPath(number).empty()) {
    bp::Log::Write("Bad save slot number \"" + number + "\"");
    return std::nullopt;
  }
  // Set before the file is tried, and not set back by the failure returns below.
  LevelEditor::currentSave = number;
  if (FileExists(number)) {
    if (LevelEditor::LoadLevel(number)) {
      bp::SceneManager::LoadScene(scene::kHub);
      return scene::kHub;
    }
    // Keep the unreadable file out of the way rather than write over it.
    const std::string path = GetPath(number);
    const std::string aside = bp::FreeAsideName(path, ".unreadable").string();
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // Stopping here keeps SaveLevel from running while the unreadable file still has the slot's
    // name.
    if (ec) {
      bp::Log::Write("Cannot move aside " + path + ": " + ec.message());
      return std::nullopt;
    }
    bp::Log::Write("Moved the unreadable " + path + " to " + aside);
  }
  if (!LevelEditor::SaveLevel()) return std::nullopt;
  bp::SceneManager::LoadScene(scene::kLevelSettings);
  return scene::kLevelSettings;
}

}  // namespace beatpath
