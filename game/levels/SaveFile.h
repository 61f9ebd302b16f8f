// One level save file: a `Level` record in the MS-NRBF binary format
// (.NET remoting binary format), as one message:
//   header · library · class "Level" with 11 typed members and their values ·
//   the referenced Int32 arrays · message end.
// The reader takes every layout the format allows for that record (strings
// inline or referenced, objects in any order, null runs, several libraries)
// and refuses anything else with a message; bytes after the message end are
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/Level.h"

namespace beatpath {

// The library our writer names as the home of the class "Level".
inline constexpr std::string_view kSaveLibraryName =
    "Beatpath, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The MS-NRBF message of `level`. Object ids are given out in writing order
// (root 1, library 2, then strings and arrays), as .NET's serialiser does.
std::vector<uint8_t> EncodeSaveFile(const Level& level, std::string_view libraryName = kSaveLibraryName);

// Reads one message. On failure returns false, leaves `out` as it was and
// stores the reason in `error` (when given).
bool DecodeSaveFile(std::span<const uint8_t> bytes, Level& out, std::string* error);

enum class SaveFileStatus { Ok, NotFound, Failed };

// The largest save file that is written or read: far above any level the
// editors can make (a level of 100,000 objects takes about 2 MB). The level
// tool holds its JSON input to the same size.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{64} << 20;

// Reads a whole regular file of at most `maxBytes` into `bytes`. Refuses
// FIFOs, devices and directories without waiting on them. NotFound when
// there is no such file; Failed with the file named in `error` otherwise.
SaveFileStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                               std::string* error);

// Reads an open descriptor to its end, refusing more than `maxBytes`;
// `name` names it in `error`.
bool ReadAllBounded(int fd, std::size_t maxBytes, const std::string& name, std::string& bytes, std::string* error);

// Writes the save file so that it holds either its old content or the whole
// new message, even if the program dies midway: the message goes to a
// temporary file beside it, is flushed to disk and then renamed over it.
// The folder must exist. A file that is there keeps its permissions; a
// symbolic link stays a link and the file it points to is written. A level
// whose file would pass kMaxSaveFileBytes, and a path that names something
// other than a regular file, are refused.
SaveFileStatus WriteSaveFile(const std::filesystem::path& path, const Level& level, std::string* error);

// Reads a save file. NotFound when there is no such file; Failed (with the
// file named in `error`) when it cannot be read or is not a level.
SaveFileStatus ReadSaveFile(const std::filesystem::path& path, Level& out, std::string* error);

// ReadSaveFile for the game's own files: the level, or nothing with the
// reason logged (and `notFoundLine` logged for a missing file, when given).
std::optional<Level> LoadLevelFile(const std::filesystem::path& path, const char* notFoundLine);
// Deletes a file; a missing one is not an error, any other failure is logged.
void DeleteLevelFile(const std::filesystem::path& path);

}  // namespace beatpath
