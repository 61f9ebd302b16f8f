// What the player has reached in each level, kept across runs in
// progress.json in the data folder: the attempts made, the best percentage
// reached in a normal run and in practice, and how often the level was won.
//
//   ProgressStore& store = ProgressStore::Shared();
//   store.Record("Overworld").attempts += 1;
//   store.Save();
//
// A file that cannot be read is moved aside (progress.json.unreadable, or
// .unreadable-2 and on when that name is taken) and the store starts empty,
// so nothing the player had is written over.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace beatpath {

struct LevelProgress {
  int attempts = 0;
  float bestPercent = 0;          // 0..100, a normal run
  float bestPracticePercent = 0;  // 0..100, in practice mode
  int completions = 0;
  float bestSeconds = 0;          // the fastest win; 0 before the first

  bool operator==(const LevelProgress&) const = default;
};

class ProgressStore {
 public:
  static constexpr const char* kFileName = "progress.json";

  explicit ProgressStore(std::filesystem::path path);

  // The store of the data folder (BEATPATH_DATA_DIR, XDG_DATA_HOME, ...),
  // read again whenever that folder has changed since the last call.
  static ProgressStore& Shared();

  // Reads the file; a missing file is an empty store. Returns false, with
  // the bad file moved aside and a log line, when it could not be read.
  bool Load();
  // Writes the whole store at once; returns false (with a log line) when
  // the file could not be written.
  bool Save() const;

  // The level's record, made empty on first use.
  LevelProgress& Record(const std::string& level) { return levels_[level]; }
  // The level's record, or an empty one; nothing is added.
  LevelProgress Find(const std::string& level) const;
  const std::map<std::string, LevelProgress>& levels() const { return levels_; }
  const std::filesystem::path& path() const { return path_; }

  // Raises the best of a normal run or of practice to `percent`; true when
  // that is a new best.
  bool OfferBest(const std::string& level, float percent, bool practice);

 private:
  std::filesystem::path path_;
  std::map<std::string, LevelProgress> levels_;
};

}  // namespace beatpath
