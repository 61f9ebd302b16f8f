// The level server client of beatpath-level: upload, download and the recent
// list, with the game's headers, token renewal and single repeat. Each prints
// the game's own messages and returns the exit status (0 only on success).
#pragma once

#include <string>

namespace beatpath::levelcli {

// FILE holds level JSON or a save file; prints the ID message.
int Upload(const std::string& path);
// Writes the level JSON to `outputPath` (standard output when empty).
int Download(const std::string& idText, const std::string& outputPath);
// One level a line: ID, name, author and difficulty, separated by tabs.
int Recent();

}  // namespace beatpath::levelcli
