// Reads a level from a file a level maker hands the game: level JSON (as
// the level server exchanges it) or a save slot file, told apart by content.
#pragma once

#include <filesystem>
#include <string>

#include "game/levels/Level.h"

namespace beatpath {

// True when the file was read; otherwise *error is one line naming the file
// and the reason.
bool ReadLevelFile(const std::filesystem::path& path, Level& out, std::string* error);

// Reads the file and makes it the workspace's level (LevelEditor); the
// workspace is unchanged when it fails.
bool ImportLevelFileIntoWorkspace(const std::filesystem::path& path, std::string* error);

}  // namespace beatpath
