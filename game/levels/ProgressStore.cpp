/*
 * Keeps progress records by level name in memory and exchanges them with one JSON file. Load
 * replaces the records with the file's content, and the small readers above it throw on a bad
 * value, so one bad entry rejects the whole file. OfferBest changes a record in memory only; Save
 * writes all of them out.
 */
#include "game/levels/ProgressStore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/AtomicFile.h"
#include "game/levels/SaveFile.h"

namespace beatpath {

namespace {

// Save writes this number and Load refuses a higher one. A file without a version is accepted.
constexpr int kFormatVersion = 1;
// Far above any real progress file; a bigger one is not read into memory.
constexpr std::size_t kMaxProgressBytes = std::size_t{4} << 20;

float Percent(const nlohmann::json& value) {
  if (!value.is_number()) throw std::runtime_error("a percentage is not a number");
  const double v = value.get<double>();
  // The same range that OfferBest clamps to, so a stored best reads back.
  if (!std::isfinite(v) || v < 0 || v > 100) throw std::runtime_error("a percentage is outside 0..100");
  return static_cast<float>(v);
}

int Count(const nlohmann::json& value) {
  // The kind is tested first, so a fraction such as 2.5 is refused, not cut to 2. The upper bound
  // makes the cast to int lossless.
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > INT32_MAX)
    throw std::runtime_error("a count is not a whole number from 0 up");
  return static_cast<int>(value.get<int64_t>());
}

float Seconds(const nlohmann::json& value) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
    throw std::runtime_error("a time is not a number of seconds");
  return static_cast<float>(value.get<double>());
}

// Fields the file does not have keep their empty value, so older files read.
LevelProgress ReadLevel(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::runtime_error("a level's entry is not an object");
  LevelProgress p;
  if (entry.contains("attempts")) p.attempts = Count(entry["attempts"]);
  if (entry.contains("best")) p.bestPercent = Percent(entry["best"]);
  if (entry.contains("practiceBest")) p.bestPracticePercent = Percent(entry["practiceBest"]);
  if (entry.contains("completions")) p.completions = Count(entry["completions"]);
  if (entry.contains("bestSeconds")) p.bestSeconds = Seconds(entry["bestSeconds"]);
  return p;
}


}  // namespace

ProgressStore::ProgressStore(std::filesystem::path path) : path_(std::move(path)) {}

ProgressStore& ProgressStore::Shared() {
  // Made on first use and again whenever the data path changes. The old store is then destroyed
  // with any unsaved progress, so do not hold on to the returned reference across such a change.
  static std::unique_ptr<ProgressStore> store;
  const std::filesystem::path path = bp::App::DataPath() / kFileName;
  if (!store || store->path() != path) {
    store = std::make_unique<ProgressStore>(path);
    store->Load();
  }
  return *store;
}

bool ProgressStore::Load() {
  // Cleared first, so a failed load leaves an empty store and not the earlier records.
  levels_.clear();
  std::error_code ec;
  // No file yet counts as success with no progress.
  if (!std::filesystem::exists(path_, ec)) return true;
  std::string reason;
  try {
    std::string text, error;
    if (ReadRegularFile(path_, kMaxProgressBytes, text, &error) != SaveFileStatus::Ok) throw std::runtime_error(error);
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object() || !root.contains("levels") || !root["levels"].is_object())
      throw std::runtime_error("no \"levels\" object");
    if (root.contains("version") && (!root["version"].is_number_integer() || root["version"].get<int>() > kFormatVersion))
      throw std::runtime_error("written by a newer version of the game");
    // Filled aside and taken over only once every entry has been read.
    std::map<std::string, LevelProgress> read;
    for (const auto& [name, entry] : root["levels"].items()) read[name] = ReadLevel(entry);
    levels_ = std::move(read);
    return true;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  // The unreadable file is moved away so that the next Save does not overwrite it. If the move
  // fails, it stays in place and only the log tells.
  const std::filesystem::path aside = bp::FreeAsideName(path_, ".unreadable");
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    bp::Log::Write("Progress file " + path_.string() + " is unreadable (" + reason + ") and cannot be moved aside: " +
                   ec.message());
  } else {
    bp::Log::Write("Progress file " + path_.string() + " is unreadable (" + reason + "); kept as " + aside.string());
  }
  return false;
}

bool ProgressStore::Save() const {
  // Starts as an object, not null, so that a store without levels writes {} and Load, which
  // requires an object, accepts it.
  nlohmann::json levels = nlohmann::json::object();
  for (const auto& [name, p] : levels_) {
    levels[name] = {{"attempts", p.attempts},
                    {"best", p.bestPercent},
                    {"practiceBest", p.bestPracticePercent},
                    {"completions", p.completions},
                    {"bestSeconds", p.bestSeconds}};
  }
  const std::string text = nlohmann::json{{"version", kFormatVersion}, {"levels", levels}}.dump(2) + "\n";
  std::error_code ec;
  // The result is not checked here; the write below decides whether saving worked.
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::string error;
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (!bp::WriteFileAtomically(path_, bytes, &error)) {
    bp::Log::Write("Progress not saved: " + error);
    return false;
  }
  return true;
}

// Returns a copy, and an unknown level gives empty progress without being added.
LevelProgress ProgressStore::Find(const std::string& level) const {
  auto it = levels_.find(level);
  return it == levels_.end() ? LevelProgress{} : it->second;
}

bool ProgressStore::OfferBest(const std::string& level, float percent, bool practice) {
  percent = std::clamp(percent, 0.0f, 100.0f);
  LevelProgress& p = Record(level);
  float& best = practice ? p.bestPracticePercent : p.bestPercent;
  // Equalling the best does not count as a new one. Practice and normal runs are compared
  // separately.
  if (percent <= best) return false;
  best = percent;
  return true;
}

}  // namespace beatpath
