/*
 * Keeps a slot's unsaved edits in a file whose name is derived from the slot's own path, and
 * brings them back. RecoveryWriter::Tick counts time and hands over to Flush, which takes a
 * snapshot and passes it to RecoveryFile::Write; Restore goes the other way, from Read into the
 * workspace and then into the slot file. Both sides find the file through GetPath.
 */
#include "game/levels/RecoveryFile.h"

#include <filesystem>
#include <system_error>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/SaveFile.h"
#include "game/levels/SaveSelect.h"

namespace beatpath {

std::string RecoveryFile::GetPath(const std::string& slot) {
  const std::string slotPath = SaveSelect::GetPath(slot);
  if (slotPath.empty()) return {};
  // The 4 is the length of ".dat", which SaveSelect::GetPath puts at the end of a path that is not
  // empty, so the subtraction cannot wrap; a change of that suffix has to be matched here.
  return slotPath.substr(0, slotPath.size() - 4) + ".recovery";  // save<N>.dat -> save<N>.recovery
}

bool RecoveryFile::Write(const Level& level, const std::string& slot) {
  const std::string path = GetPath(slot);
  if (path.empty()) {
    bp::Log::Write("No recovery file for save slot \"" + slot + "\"");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string error;
  if (WriteSaveFile(path, level, &error) != SaveFileStatus::Ok) {
    bp::Log::Write(error);
    return false;
  }
  return true;
}

std::optional<Level> RecoveryFile::Read(const std::string& slot) {
  const std::string path = GetPath(slot);
  if (path.empty()) return std::nullopt;
  return LoadLevelFile(path, nullptr);
}

void RecoveryFile::Remove(const std::string& slot) {
  const std::string path = GetPath(slot);
  if (!path.empty()) DeleteLevelFile(path);
}

bool RecoveryFile::Exists(const std::string& slot) {
  const std::string path = GetPath(slot);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

bool RecoveryFile::IsNewerThanSlot(const std::string& slot) {
  if (!Exists(slot)) return false;
  std::error_code ec;
  const auto recovery = std::filesystem::last_write_time(GetPath(slot), ec);
  if (ec) return false;
  const auto saved = std::filesystem::last_write_time(SaveSelect::GetPath(slot), ec);
  if (ec) return true;  // the slot file is gone: the recovery is all there is
  // Strictly newer: with equal times the slot file counts as up to date.
  return recovery > saved;
}

bool RecoveryFile::Restore(const std::string& slot) {
  const std::optional<Level> level = Read(slot);
  if (!level) return false;
  std::string error;
  // A failed import returns before this function changes currentSave or touches either file.
  if (!LevelEditor::ImportFromLevelObject(*level, &error)) {
    bp::Log::Write(GetPath(slot) + ": " + error);
    return false;
  }
  LevelEditor::currentSave = slot;
  // The recovery file stays until the slot holds its edits.
  if (!SaveSelect::SaveFile(*level, slot)) return false;
  Remove(slot);
  return true;
}

bool RecoveryWriter::Tick(float seconds, uint64_t revision) {
  if (!written_) written_ = revision;  // what the visit began with is already safe
  elapsed_ += seconds;
  if (elapsed_ < interval_) return false;
  // Cleared before the write, so after a failed one the next try comes a full interval later;
  // written_ then still holds the old revision, so that try is made even without new edits.
  elapsed_ = 0;
  return Flush(revision);
}

bool RecoveryWriter::Flush(uint64_t revision) {
  if (written_ && *written_ == revision) return false;
  if (!RecoveryFile::Write(snapshot_(), slot_)) return false;
  written_ = revision;
  return true;
}

void RecoveryWriter::Discard() {
  RecoveryFile::Remove(slot_);
  // With no revision on record, the next Tick takes the one it is given as its new starting point.
  written_.reset();
}

}  // namespace beatpath
