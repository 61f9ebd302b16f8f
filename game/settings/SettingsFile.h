// The settings file, settings.json in the player's config folder. A missing
// file gives the defaults; a file that cannot be read or parsed gives the
// defaults, one log line, and is moved aside as settings.json.bad (or .bad-2, ...)
// so neither the next save nor a later bad file writes over it. Keys this version does not know are kept and
// written back, so an older and a newer game can share the file.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/settings/Settings.h"

namespace beatpath {

class SettingsFile {
 public:
  // $XDG_CONFIG_HOME/beatpath/settings.json, else ~/.config/beatpath/settings.json.
  static std::filesystem::path DefaultPath();

  explicit SettingsFile(std::filesystem::path path = DefaultPath());

  const std::filesystem::path& path() const { return path_; }

  Settings Load();
  // Writes atomically, creating the folder when missing; false (with the
  // reason in `error`) when the file could not be written.
  bool Save(const Settings& settings, std::string* error = nullptr);

  // The document as written: the known keys over the ones last read.
  std::string Serialise(const Settings& settings) const;

 private:
  void MoveAside(const std::string& reason);

  std::filesystem::path path_;
  nlohmann::json document_ = nlohmann::json::object();
};

}  // namespace beatpath
