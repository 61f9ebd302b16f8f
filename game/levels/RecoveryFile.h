// The recovery file of a save slot: the workspace as it stood in an open
// editor, written beside the slot (save<N>.recovery, never over the slot)
// so that edits survive the game ending without the player leaving the
// editor. Quitting an editor normally and saving the slot remove it; if it
// is still there at the next start and newer than its slot, the save-slot
// screen offers to restore it or throw it away.
//
// RecoveryFile is the file; RecoveryWriter is what an open editor runs every
// frame (every 30 s, only when something changed since its last write).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/levels/Level.h"

namespace beatpath {

class RecoveryFile {
 public:
  // <data dir>/save<N>.recovery; empty for a bad slot number.
  static std::string GetPath(const std::string& slot);
  // Writes atomically (a temporary beside it, flushed, renamed); false and
  // a log line when it cannot.
  static bool Write(const Level& level, const std::string& slot);
  // The recovered level; nothing when there is none, or (logged) when the
  // file cannot be read.
  static std::optional<Level> Read(const std::string& slot);
  static void Remove(const std::string& slot);
  static bool Exists(const std::string& slot);
  // A recovery file exists and is newer than its slot's file (or the slot
  // file is gone): what an unplanned end of the game leaves.
  static bool IsNewerThanSlot(const std::string& slot);
  // The player takes the recovered edits: they become the slot's level (in
  // the workspace and in the slot file) and the recovery file goes. False
  // when it cannot be read (nothing changes) or the slot cannot be written
  // (the workspace holds the edits and the recovery file stays).
  static bool Restore(const std::string& slot);
};

class RecoveryWriter {
 public:
  static constexpr float kInterval = 30.0f;  // seconds between writes

  // `snapshot` gives the workspace with the editor's unsaved part in it.
  RecoveryWriter(std::string slot, std::function<Level()> snapshot, float interval = kInterval)
      : slot_(std::move(slot)), snapshot_(std::move(snapshot)), interval_(interval) {}

  // Advances by `seconds` of real time; once the interval is over, writes
  // the file if `revision` differs from the one last written (a new editor
  // visit starts from the revision it is given first). True when it wrote.
  bool Tick(float seconds, uint64_t revision);
  // Writes now when something changed since the last write.
  bool Flush(uint64_t revision);
  // The editor was left normally: the file goes.
  void Discard();

 private:
  std::string slot_;
  std::function<Level()> snapshot_;
  float interval_;
  float elapsed_ = 0;
  std::optional<uint64_t> written_;
};

}  // namespace beatpath
