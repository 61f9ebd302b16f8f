// beatpath-level: backs up and shares levels by turning save files into
// level JSON and back.
//
//   beatpath-level to-json SAVEFILE            level JSON on standard output
//   beatpath-level from-json JSONFILE SAVEFILE  writes the save file of a level JSON
//   beatpath-level info SAVEFILE               name and author (quoted; null when absent)
//                                              and the grids' row counts
//   beatpath-level builtin SCENE               a built-in level's table, one row a line
//   beatpath-level catalogue [--editor]        index, name and kind of every object template
//   beatpath-level levels                      the built-in levels: scene, song, artist, tempo,
//                                              swing, starting speed and length in seconds
//   beatpath-level upload FILE                 publishes a level JSON or save file
//   beatpath-level download ID [-o FILE]       fetches a level's JSON from the server
//   beatpath-level recent                      the server's recent uploads
//
// Errors go to standard error with exit status 1 (2 for a wrong command
// line); a failed from-json leaves no output file behind and an existing one
// untouched. Inputs are read only from regular files (or standard input) and
// only up to the size a save file may have; an output keeps its permissions
// and, when it is a symbolic link, stays one.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "game/content/CatalogueKinds.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/levels/Level.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/LevelRhythm.h"
#include "apps/beatpath-level/OnlineCommands.h"

namespace {

using beatpath::Level;

constexpr const char* kUsage =
    "usage: beatpath-level to-json SAVEFILE\n"
    "       beatpath-level from-json JSONFILE SAVEFILE   (JSONFILE - reads standard input)\n"
    "       beatpath-level info SAVEFILE\n"
    "       beatpath-level builtin SCENE   (\"Delightful Dance\" ... \"Cosmic Growl\")\n"
    "       beatpath-level catalogue [--editor]   (built-in levels' objects, or the editor's)\n"
    "       beatpath-level levels\n"
    "       beatpath-level upload FILE   (level JSON or a save file)\n"
    "       beatpath-level download ID [-o FILE]\n"
    "       beatpath-level recent\n"
    "The server is $BEATPATH_SERVER (default http://127.0.0.1:30924), the login\n"
    "$BEATPATH_CREDENTIAL (default the server's).\n";

int Fail(const std::string& message) {
  std::cerr << "beatpath-level: " << message << "\n";
  return 1;
}

bool LoadLevel(const std::string& path, Level& level, std::string& error) {
  switch (beatpath::ReadSaveFile(path, level, &error)) {
    case beatpath::SaveFileStatus::Ok: return true;
    case beatpath::SaveFileStatus::NotFound: error = path + ": no such file"; return false;
    case beatpath::SaveFileStatus::Failed: return false;
  }
  return false;
}

// Reads a JSON input, a regular file or standard input ("-"), held to the
// size a save file may have.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    if (!beatpath::ReadAllBounded(0, beatpath::kMaxSaveFileBytes, "standard input", text, &error)) return false;
  } else {
    switch (beatpath::ReadRegularFile(path, beatpath::kMaxSaveFileBytes, text, &error)) {
      case beatpath::SaveFileStatus::Ok: break;
      case beatpath::SaveFileStatus::NotFound: error = path + ": cannot open the file (no such file)"; return false;
      case beatpath::SaveFileStatus::Failed: return false;
    }
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // editors may start the file with a BOM
  return true;
}

// A name or author as info prints it: quoted, with quotes, backslashes and
// control characters escaped, so no text can pass for another line or for
// the absent value, which prints as null.
std::string QuotedText(const std::optional<std::string>& text) {
  if (!text) return "null";
  std::string out = "\"";
  for (unsigned char c : *text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Rows(const std::optional<beatpath::IntArray>& array, int columns) {
  return array ? std::to_string(array->size() / static_cast<size_t>(columns)) : "absent";
}

int ToJson(const std::string& savePath) {
  Level level;
  std::string error;
  if (!LoadLevel(savePath, level, error)) return Fail(error);
  std::cout << beatpath::LevelToJSON(level) << '\n' << std::flush;
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

int FromJson(const std::string& jsonPath, const std::string& savePath) {
  std::string text, error;
  if (!ReadText(jsonPath, text, error)) return Fail(error);
  Level level;
  if (!beatpath::JSONToLevel(text, level, &error)) return Fail(jsonPath + ": " + error);
  if (beatpath::WriteSaveFile(savePath, level, &error) != beatpath::SaveFileStatus::Ok) return Fail(error);
  return 0;
}

int Info(const std::string& savePath) {
  Level level;
  std::string error;
  if (!LoadLevel(savePath, level, error)) return Fail(error);
  std::cout << "name: " << QuotedText(level.name) << '\n'
            << "author: " << QuotedText(level.author) << '\n'
            << "level rows: " << Rows(level.levelData, beatpath::kLevelGridColumns) << '\n'
            << "path rows: " << Rows(level.pathData, beatpath::kPathGridColumns) << '\n'
            << "camera rows: " << Rows(level.cameraData, beatpath::kCameraGridColumns) << '\n'
            << std::flush;
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

// Prints a built-in level's table as five integers a row, sentinel included.
int Builtin(const std::string& sceneName) {
  const beatpath::BuiltinLevelInfo* level = beatpath::FindBuiltinLevel(sceneName);
  if (!level) {
    std::string names;
    for (const beatpath::BuiltinLevelInfo& l : beatpath::BuiltinLevels()) names += std::string("\n  ") + l.sceneName;
    return Fail("no built-in level named '" + sceneName + "'; the levels are:" + names);
  }
  const beatpath::Grid table = beatpath::BuiltinTableOfSave(level->saveNumber);
  std::string out;
  out.reserve(static_cast<size_t>(table.rows) * 24);
  for (int r = 0; r < table.rows; ++r) {
    for (int c = 0; c < table.columns; ++c) {
      if (c) out += ' ';
      out += std::to_string(table.at(r, c));
    }
    out += '\n';
  }
  std::cout << out << std::flush;
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

// The object numbers of a level grid's first column, for levels written by hand.
int Catalogue(bool editor) {
  const auto& entries = editor ? beatpath::EditorCatalogueEntries() : beatpath::BuiltinCatalogueEntries();
  std::string out;
  for (const std::string& line : beatpath::CatalogueListing(entries)) out += line + '\n';
  std::cout << out << std::flush;
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

// One tab-separated line per built-in level, in menu order: scene, song
// title, artist, tempo (BPM), swing (a fraction of a quarter-beat), starting
// speed (units a second) and the time from the start to the finish (seconds).
int Levels() {
  std::string out;
  for (const beatpath::BuiltinLevelInfo& info : beatpath::BuiltinLevels()) {
    const beatpath::LevelRhythm rhythm(info, beatpath::BuiltinTableOfSave(info.saveNumber));
    char line[256];
    std::snprintf(line, sizeof line, "%s\t%s\t%s\t%g\t%.3f\t%g\t%.1f\n", info.sceneName,
                  beatpath::BuiltinSongTitle(info.sceneName), beatpath::kBuiltinSongArtist, static_cast<double>(info.bpm),
                  static_cast<double>(info.swing), static_cast<double>(info.startSpeed), rhythm.Figures().seconds);
    out += line;
  }
  std::cout << out << std::flush;
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "to-json" && argc == 3) return ToJson(argv[2]);
  if (command == "from-json" && argc == 4) return FromJson(argv[2], argv[3]);
  if (command == "info" && argc == 3) return Info(argv[2]);
  if (command == "builtin" && argc == 3) return Builtin(argv[2]);
  if (command == "catalogue" && argc == 2) return Catalogue(false);
  if (command == "catalogue" && argc == 3 && std::string(argv[2]) == "--editor") return Catalogue(true);
  if (command == "levels" && argc == 2) return Levels();
  if (command == "upload" && argc == 3) return beatpath::levelcli::Upload(argv[2]);
  if (command == "download" && argc == 3) return beatpath::levelcli::Download(argv[2], "");
  if (command == "download" && argc == 5 && std::string(argv[3]) == "-o")
    return beatpath::levelcli::Download(argv[2], argv[4]);
  if (command == "recent" && argc == 2) return beatpath::levelcli::Recent();
  if (command == "-h" || command == "--help") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}
