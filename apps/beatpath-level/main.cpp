// beatpath-level: backs up and shares levels by turning save files into
// level JSON and back.
//
//   beatpath-level to-json SAVEFILE            level JSON on standard output
//   beatpath-level from-json JSONFILE SAVEFILE  writes the save file of a level JSON
//   beatpath-level info SAVEFILE               name, author and the grids' row counts
//   beatpath-level builtin SCENE               a built-in level's table, one row a line
//   beatpath-level catalogue [--editor]        index, name and kind of every object template
//
// Errors go to standard error with exit status 1 (2 for a wrong command
// line); a failed from-json leaves no output file behind and an existing one
// untouched.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/content/CatalogueKinds.h"
#include "game/levels/Level.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"

namespace {

using beatpath::Level;

constexpr const char* kUsage =
    "usage: beatpath-level to-json SAVEFILE\n"
    "       beatpath-level from-json JSONFILE SAVEFILE   (JSONFILE - reads standard input)\n"
    "       beatpath-level info SAVEFILE\n"
    "       beatpath-level builtin SCENE   (\"Delightful Dance\" ... \"Cosmic Growl\")\n"
    "       beatpath-level catalogue [--editor]   (built-in levels' objects, or the editor's)\n";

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

bool ReadText(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      error = "cannot read standard input";
      return false;
    }
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": cannot open the file";
      return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
      error = path + ": cannot read the file";
      return false;
    }
    text = buffer.str();
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // editors may start the file with a BOM
  return true;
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
  std::cout << "name: " << level.name.value_or("(absent)") << '\n'
            << "author: " << level.author.value_or("(absent)") << '\n'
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

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "to-json" && argc == 3) return ToJson(argv[2]);
  if (command == "from-json" && argc == 4) return FromJson(argv[2], argv[3]);
  if (command == "info" && argc == 3) return Info(argv[2]);
  if (command == "builtin" && argc == 3) return Builtin(argv[2]);
  if (command == "catalogue" && argc == 2) return Catalogue(false);
  if (command == "catalogue" && argc == 3 && std::string(argv[2]) == "--editor") return Catalogue(true);
  if (command == "-h" || command == "--help") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}
