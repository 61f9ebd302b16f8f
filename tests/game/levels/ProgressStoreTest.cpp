/*
 * Runs the progress store against real files in a temporary folder and checks what it keeps in
 * memory, what reaches the disk and what it logs. A store is built on a path, filled by Load or
 * Record and written by Save, and a second store on the same path then shows what was really
 * saved. Files that cannot be read must be moved aside under another name, and a save that fails
 * must leave what was there. The last test needs no file and follows the rule for best percentages
 * through a series of offers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "game/levels/ProgressStore.h"

namespace beatpath {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and collects the log lines written while it runs, so a test can
// check both the files and the messages.
class ProgressFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Within one process the
    // tests share this path one after another, so it is emptied first.
    folder_ = fs::temp_directory_path() / ("bp-progress-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    bp::Log::SetQuiet(true);
    // The listener holds a pointer to this fixture, so TearDown has to unset it before the fixture
    // is destroyed, or a later log line would write into a dead object.
    bp::Log::SetListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    bp::Log::SetListener(nullptr);
    bp::Log::SetQuiet(false);
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / ProgressStore::kFileName; }
  void Write(const fs::path& path, const std::string& text) const {
    // Binary mode keeps the bytes as given, which the byte for byte comparisons rely on. The
    // stream closes on return, so the text is on file before a store opens it.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Logged(std::string_view text) const {
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    // The order of a directory walk is unspecified; sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  std::vector<std::string> log_;
};

TEST_F(ProgressFile, MissingFileIsAnEmptyStore) {
  // A missing file counts as a successful load, unlike an empty one, which is refused further
  // down.
  ProgressStore store(File());
  EXPECT_TRUE(store.Load());
  EXPECT_TRUE(store.levels().empty());
  EXPECT_EQ(store.Find("Overworld"), LevelProgress{});
  EXPECT_TRUE(store.levels().empty()) << "Find adds nothing";
}

TEST_F(ProgressFile, EveryFieldSurvivesTheRoundTrip) {
  ProgressStore store(File());
  store.Record("Overworld") = {.attempts = 17, .bestPercent = 63.5f, .bestPracticePercent = 88.25f,
                               .completions = 0, .bestSeconds = 0};
  store.Record("Blip Stream") = {.attempts = 40, .bestPercent = 100, .bestPracticePercent = 100,
                                 .completions = 3, .bestSeconds = 71.4f};
  // The name is a JSON key, so its quotes need escaping and its non-ASCII letters must come back
  // unchanged.
  store.Record("Ünïcode Level \"quoted\"").attempts = 1;
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Entries(), std::vector<std::string>{ProgressStore::kFileName}) << "no temporary file is left behind";

  ProgressStore again(File());
  ASSERT_TRUE(again.Load());
  // 71.4 has no exact binary form, so the file must hold enough digits to give back the same
  // float.
  EXPECT_EQ(again.levels(), store.levels());
}

TEST_F(ProgressFile, SavingReplacesTheWholeFile) {
  ProgressStore store(File());
  store.Record("A").attempts = 1;
  store.Record("B").attempts = 2;
  ASSERT_TRUE(store.Save());
  // This store never loads, so it knows only A. Its save does not merge with the disk: B is gone
  // and A goes from 1 to 5.
  ProgressStore fewer(File());
  fewer.Record("A").attempts = 5;
  ASSERT_TRUE(fewer.Save());
  ProgressStore read(File());
  ASSERT_TRUE(read.Load());
  EXPECT_EQ(read.levels().size(), 1u);
  EXPECT_EQ(read.Find("A").attempts, 5);
}

TEST_F(ProgressFile, AnOlderFileWithoutSomeFieldsReads) {
  // Neither a version nor every field is present. What is absent keeps its default, and the key
  // "best" fills bestPercent.
  Write(File(), R"({"levels": {"Overworld": {"attempts": 4}, "Aircraft": {"best": 12.5}}})");
  ProgressStore store(File());
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(store.Find("Overworld"), (LevelProgress{.attempts = 4}));
  EXPECT_EQ(store.Find("Aircraft"), (LevelProgress{.bestPercent = 12.5f}));
}

// One refused file. The first member becomes part of the test's name, so it may hold only letters,
// digits and underscores; the second is a std::string so that it can contain a zero byte.
struct BadFile {
  const char* what;
  std::string text;
};

class UnreadableProgress : public ProgressFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableProgress, IsKeptAsideAndTheStoreStartsEmpty) {
  const std::string text = GetParam().text;
  Write(File(), text);
  ProgressStore store(File());
  EXPECT_FALSE(store.Load());
  EXPECT_TRUE(store.levels().empty());
  // The original name must be free again, so that the next save does not overwrite the bad file.
  EXPECT_FALSE(fs::exists(File()));
  const fs::path aside = folder_ / (std::string(ProgressStore::kFileName) + ".unreadable");
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(Read(aside), text) << "the bad file is kept byte for byte";
  EXPECT_TRUE(Logged("unreadable")) << "the player is told";
  EXPECT_TRUE(Logged(aside.string()));

  // Playing on writes a fresh file and leaves the bad one alone.
  store.Record("Overworld").attempts = 1;
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Read(aside), text);
  ProgressStore again(File());
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.Find("Overworld").attempts, 1);
}

// Covers broken JSON, wrong shapes and values out of range. The last text is built with an
// explicit length of 4, because it starts with a zero byte and would otherwise end up empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableProgress,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"NotJson", "progress: lots"},
                      BadFile{"Truncated", R"({"levels": {"Overworld": {"attempts": 4)"},
                      BadFile{"NoLevels", R"({"version": 1})"}, BadFile{"LevelsIsAList", R"({"levels": []})"},
                      BadFile{"TopIsAList", R"([1, 2])"},
                      BadFile{"EntryIsANumber", R"({"levels": {"Overworld": 3}})"},
                      BadFile{"NegativeAttempts", R"({"levels": {"Overworld": {"attempts": -1}}})"},
                      BadFile{"FractionalAttempts", R"({"levels": {"Overworld": {"attempts": 2.5}}})"},
                      BadFile{"BestAbove100", R"({"levels": {"Overworld": {"best": 150}}})"},
                      BadFile{"BestIsText", R"({"levels": {"Overworld": {"best": "50%"}}})"},
                      BadFile{"NegativeTime", R"({"levels": {"Overworld": {"bestSeconds": -3}}})"},
                      BadFile{"NewerVersion", R"({"version": 99, "levels": {}})"},
                      BadFile{"BinaryJunk", std::string("\x00\xff\x13{", 4)}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

TEST_F(ProgressFile, ASecondBadFileDoesNotReplaceTheFirst) {
  Write(File(), "first bad");
  ProgressStore(File()).Load();
  Write(File(), "second bad");
  // The first aside name is taken by now, so this file gets the suffix "-2" instead of replacing
  // the earlier one.
  ProgressStore(File()).Load();
  const std::string base = std::string(ProgressStore::kFileName) + ".unreadable";
  EXPECT_EQ(Read(folder_ / base), "first bad");
  EXPECT_EQ(Read(folder_ / (base + "-2")), "second bad");
}

TEST_F(ProgressFile, AFailedSaveSaysSoAndLeavesNothingBehind) {
  // The data folder is a file: nothing can be written in it.
  Write(folder_ / "not-a-folder", "x");
  // A path below a regular file cannot be created whatever rights the test runs with, which
  // removing write permission would not ensure for root.
  ProgressStore inFile(folder_ / "not-a-folder" / ProgressStore::kFileName);
  inFile.Record("A").attempts = 1;
  EXPECT_FALSE(inFile.Save());
  EXPECT_TRUE(Logged("Progress not saved"));
  EXPECT_EQ(Read(folder_ / "not-a-folder"), "x");

  // Something that is not a file holds the name: it is not replaced.
  fs::create_directories(File() / "inside");
  // A folder with something in it now has the store's file name, so a file cannot be renamed over
  // it.
  ProgressStore blocked(File());
  blocked.Record("A").attempts = 1;
  EXPECT_FALSE(blocked.Save());
  EXPECT_TRUE(fs::is_directory(File() / "inside"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"not-a-folder", ProgressStore::kFileName}))
      << "the temporary file is removed";
}

// No test line calls Load here: the shared store looks up the variable at each call and, when the
// folder changes, presents the contents of the new one. The second folder does not exist, so its
// count is 0.
TEST_F(ProgressFile, TheSharedStoreFollowsTheDataFolder) {
  ::setenv("BEATPATH_DATA_DIR", folder_.c_str(), 1);
  Write(File(), R"({"levels": {"Overworld": {"attempts": 9}}})");
  EXPECT_EQ(ProgressStore::Shared().path(), File());
  EXPECT_EQ(ProgressStore::Shared().Find("Overworld").attempts, 9);
  const fs::path other = folder_ / "other";
  ::setenv("BEATPATH_DATA_DIR", other.c_str(), 1);
  EXPECT_EQ(ProgressStore::Shared().path(), other / ProgressStore::kFileName);
  EXPECT_EQ(ProgressStore::Shared().Find("Overworld").attempts, 0);
  ::unsetenv("BEATPATH_DATA_DIR");
}

// One step of a sequence: the offer, whether it counts as a new best, and both bests expected
// after it.
struct Offer {
  float percent;
  bool practice;
  bool newBest;
  float best, practiceBest;
};

TEST(ProgressBest, RisesOnlyAndKeepsPracticeApart) {
  // The path is never touched, as this test neither loads nor saves.
  ProgressStore store("/nonexistent/progress.json");
  // The rows build on each other. After 30, an equal 30 is no new best; a practice 80 leaves the
  // normal 30 alone; 250 is cut to 100; -5 changes nothing.
  const Offer offers[] = {
      {30, false, true, 30, 0},   {20, false, false, 30, 0},  {30, false, false, 30, 0},
      {80, true, true, 30, 80},   {50, true, false, 30, 80},  {45.5f, false, true, 45.5f, 80},
      {250, false, true, 100, 80}, {-5, true, false, 100, 80},
  };
  for (const Offer& o : offers) {
    SCOPED_TRACE(::testing::Message() << o.percent << (o.practice ? " practice" : " normal"));
    EXPECT_EQ(store.OfferBest("L", o.percent, o.practice), o.newBest);
    EXPECT_FLOAT_EQ(store.Find("L").bestPercent, o.best);
    EXPECT_FLOAT_EQ(store.Find("L").bestPracticePercent, o.practiceBest);
  }
}

}  // namespace
}  // namespace beatpath
