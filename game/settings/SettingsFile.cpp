/*
 * Loads the player's settings from a JSON file and writes them back. Load checks the file's type,
 * size and syntax before reading members one by one over the defaults, and keeps the parsed
 * document. Serialise lays the current values over that document and Save writes the result, so
 * Load must run before Save or members unknown to this code are lost from the file. Values are
 * clamped in both directions: an offset of 900 in the file loads as 500 and is saved as 500.
 */
#include "game/settings/SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/AtomicFile.h"

namespace beatpath {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A variable set to nothing counts as unset, so DefaultPath falls through to its next choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Far above any settings file; a bigger one is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;

// Reads one member into `value` when it is present with the right kind;
// a wrong kind keeps the default and says so.
template <typename T>
void Read(const json& doc, const char* key, T& value, bool (json::*is)() const) {
  // The kind is tested before get, which would throw on a mismatch. Integer members use
  // is_number_integer, so an offset of 12.5 is ignored and the default stays.
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!((*it).*is)()) {
    bp::Log::Write(std::string("Settings: ignoring \"") + key + "\", which has the wrong kind of value");
    return;
  }
  value = it->get<T>();
}

void ReadKeys(const json& doc, const char* key, std::vector<bp::Key>& keys) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_array()) {
    bp::Log::Write(std::string("Settings: ignoring \"") + key + "\", which is not a list");
    return;
  }
  // Names are gathered in a separate list that replaces the defaults as a whole, so defaults do
  // not mix with the player's choices. Unknown entries are dropped one by one; a list with no
  // known name leaves the action without keys.
  std::vector<bp::Key> read;
  for (const json& name : *it) {
    const auto k = name.is_string() ? bp::KeyFromName(name.get<std::string>()) : std::nullopt;
    if (k && *k != bp::Key::None) read.push_back(*k);
    else bp::Log::Write(std::string("Settings: ignoring an unknown key in \"") + key + "\"");
  }
  keys = std::move(read);
}

void ReadNames(const json& doc, const char* key, std::vector<std::string>& names) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_array()) {
    bp::Log::Write(std::string("Settings: ignoring \"") + key + "\", which is not a list");
    return;
  }
  std::vector<std::string> read;
  for (const json& name : *it) {
    // The engine's lookup serves as a check here; the name itself is kept, because the settings
    // store buttons by name.
    if (name.is_string() && bp::PadButtonFromName(name.get<std::string>())) read.push_back(name.get<std::string>());
    else bp::Log::Write(std::string("Settings: ignoring an unknown controller button in \"") + key + "\"");
  }
  names = std::move(read);
}

json KeyNames(const std::vector<bp::Key>& keys) {
  json list = json::array();
  for (bp::Key k : keys) list.push_back(bp::KeyName(k));
  return list;
}

}  // namespace

fs::path SettingsFile::DefaultPath() {
  // Without a config or home folder the settings go to the system's temporary folder.
  fs::path dir;
  if (const char* x = Env("XDG_CONFIG_HOME")) dir = x;
  else if (const char* h = Env("HOME")) dir = fs::path(h) / ".config";
  else dir = fs::temp_directory_path();
  return dir / "beatpath" / "settings.json";
}

SettingsFile::SettingsFile(fs::path path) : path_(std::move(path)) {}

void SettingsFile::MoveAside(const std::string& reason) {
  // A free name is picked first, since a rename can replace an existing file. If the rename fails
  // the bad file stays where it is, and the caller returns the defaults either way.
  const fs::path aside = bp::FreeAsideName(path_, ".bad");
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec)
    bp::Log::Write("Settings: " + path_.string() + " " + reason + "; using the defaults (cannot move it aside: " +
                   ec.message() + ")");
  else
    bp::Log::Write("Settings: " + path_.string() + " " + reason + "; using the defaults and keeping it as " +
                   aside.string());
}

Settings SettingsFile::Load() {
  // Forgets the previous document, so after a failed load Serialise does not write back members
  // from an earlier one.
  document_ = json::object();
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  // A missing file is normal on a first start, so nothing is logged or moved.
  if (!fs::exists(status)) return Settings{};
  if (!fs::is_regular_file(status)) {
    MoveAside("is not a regular file");
    return Settings{};
  }
  // The size is checked before reading, so an oversized file is not pulled into memory.
  const std::uintmax_t size = fs::file_size(path_, ec);
  if (ec || size > kMaxSettingsBytes) {
    MoveAside(ec ? "cannot be read" : "is larger than 1 MB");
    return Settings{};
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    MoveAside("cannot be read");
    return Settings{};
  }
  // With exceptions off, a syntax error comes back as a discarded value. An empty file ends here
  // too, as does valid JSON that is not an object, such as a list.
  json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    MoveAside("is not a readable settings file");
    return Settings{};
  }

  Settings s;
  Read(doc, "musicVolume", s.musicVolume, &json::is_number);
  Read(doc, "effectsVolume", s.effectsVolume, &json::is_number);
  Read(doc, "audioOffsetMs", s.audioOffsetMs, &json::is_number_integer);
  Read(doc, "visualOffsetMs", s.visualOffsetMs, &json::is_number_integer);
  Read(doc, "fullScreen", s.fullScreen, &json::is_boolean);
  Read(doc, "vsync", s.vsync, &json::is_boolean);
  ReadKeys(doc, "jumpKeys", s.jumpKeys);
  ReadKeys(doc, "pauseKeys", s.pauseKeys);
  ReadNames(doc, "jumpButtons", s.jumpButtons);
  ReadNames(doc, "pauseButtons", s.pauseButtons);
  Read(doc, "uiScalePercent", s.uiScalePercent, &json::is_number_integer);
  Read(doc, "colourBlindPalette", s.colourBlindPalette, &json::is_boolean);
  Read(doc, "language", s.language, &json::is_string);
  // Kept whole, unknown members included, for Serialise. This must follow the reads above, because
  // the move empties doc.
  document_ = std::move(doc);
  return s.Clamped();
}

std::string SettingsFile::Serialise(const Settings& settings) const {
  const Settings s = settings.Clamped();
  // Works on a copy, so document_ stays as last loaded however often this is called.
  json doc = document_;
  doc["musicVolume"] = s.musicVolume;
  doc["effectsVolume"] = s.effectsVolume;
  doc["audioOffsetMs"] = s.audioOffsetMs;
  doc["visualOffsetMs"] = s.visualOffsetMs;
  doc["fullScreen"] = s.fullScreen;
  doc["vsync"] = s.vsync;
  doc["jumpKeys"] = KeyNames(s.jumpKeys);
  doc["pauseKeys"] = KeyNames(s.pauseKeys);
  doc["jumpButtons"] = s.jumpButtons;
  doc["pauseButtons"] = s.pauseButtons;
  doc["uiScalePercent"] = s.uiScalePercent;
  doc["colourBlindPalette"] = s.colourBlindPalette;
  doc["language"] = s.language;
  return doc.dump(2) + "\n";
}

bool SettingsFile::Save(const Settings& settings, std::string* error) {
  std::error_code ec;
  // A folder that already exists is no error here.
  fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    if (error) *error = "Cannot create " + path_.parent_path().string() + ": " + ec.message();
    return false;
  }
  const std::string text = Serialise(settings);
  // The bytes are a view into text, which must outlive the write.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return bp::WriteFileAtomically(path_, {bytes, text.size()}, error);
}

}  // namespace beatpath
