// Save slots: one level per numbered file save<N>.dat in the data directory,
// and the save-select screen's file operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/Level.h"
#include "game/translation/StaticText.h"

namespace beatpath {

class SaveSelect {
 public:
  // The slot buttons' label texts in slot order: slot k shows label k - 1,
  // and there are as many slots as labels. The screen's text widgets show
  // these after UpdateButtons.
  std::vector<std::string> fileTexts;

  // Path of slot `number` ("3" -> <data dir>/save3.dat). Slot numbers are
  // decimal text; anything else (a path, a name) gives an empty path, which
  // every operation below refuses with a log line.
  static std::string GetPath(const std::string& number);

  // Replaces the slot's file with `level`; a crash midway leaves the old file.
  // Failures are logged and return false.
  static bool SaveFile(const Level& level, const std::string& number);

  // The stored level; nothing (and the log line "File not found") when the
  // slot has no file, nothing and a logged reason when the file is unreadable.
  static std::optional<Level> LoadFile(const std::string& number);

  // Deletes the slot's file; a missing file is not an error.
  static void DeleteFile(const std::string& number);

  static bool FileExists(const std::string& number);

  // Label text of a slot whose file exists but cannot be read.
  static inline const StaticText kUnreadableLabel{"Unreadable File"};
  static inline const StaticText kNewFileLabel{"New File"};

  // When the screen starts.
  void Start() { UpdateButtons(); }

  // Each label shows its slot's level name, or "New File" for an empty slot.
  void UpdateButtons();

  // A slot button: a stored level is loaded into the workspace and "HUB"
  // opens; an empty slot gets the workspace's new level written at once and
  // "Level Settings" opens. An unreadable file is moved aside to
  // save<N>.dat.unreadable (kept for recovery) and the slot starts empty.
  // Returns the scene it loads, or nothing when the slot cannot be used.
  std::optional<std::string> FileButton(const std::string& number);
};

}  // namespace beatpath
