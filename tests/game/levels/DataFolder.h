// A data folder of its own for a test: made empty, named in
// BEATPATH_DATA_DIR (where save slots and recovery files go), the log kept
// quiet and the workspace new; all undone when it goes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "game/levels/LevelEditor.h"

namespace beatpath::testing {

class DataFolder {
 public:
  explicit DataFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::setenv("BEATPATH_DATA_DIR", path_.c_str(), 1);
    bp::Log::SetQuiet(true);
    LevelEditor::ResetMyData();
  }
  ~DataFolder() {
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    bp::Log::SetQuiet(false);
    ::unsetenv("BEATPATH_DATA_DIR");
    std::filesystem::remove_all(path_);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace beatpath::testing
