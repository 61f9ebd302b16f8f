/*
 * Runs the beatpath-level program as a separate process and checks what a user of the shell would
 * see: exit status, standard output, standard error and the files left behind. Each test works in
 * a temporary folder; RunTool sends both output streams to files there and reads them back once
 * the process has ended. Expected results come from the level library called directly in the test,
 * or from literal text where the printed form itself matters. The later tests cover unusual inputs
 * and outputs such as pipes, devices and links, and then the listings of templates and built-in
 * levels.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/common/GameWords.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "LevelSamples.h"

namespace beatpath {
namespace {

using namespace beatpath::testing;
namespace fs = std::filesystem;

// The status stays -1 unless the command exits normally, and no test expects that value.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs beatpath-level with `arguments` (already shell-quoted).
ToolRun RunTool(const std::string& arguments, const fs::path& folder) {
  // Both files are overwritten by the next run in the same folder, so a test that needs the output
  // as a file has to move it first.
  const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
  // The single quotes protect spaces in paths, but a path that itself contains a single quote
  // would break the command.
  const std::string command = std::string("'") + BEATPATH_LEVEL_TOOL + "' " + arguments + " >'" + out.string() +
                              "' 2>'" + err.string() + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  // std::system returns a packed wait status, not the exit code, so the code has to be taken out
  // of it before it can be compared.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

// Has the same limit as RunTool: the path must not contain a single quote.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

class LevelTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Since ids are reused, a
    // folder left by an earlier run is removed before the new one is made.
    folder_ = fs::temp_directory_path() / ("bp-level-tool-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(LevelTool, ToJsonPrintsTheLevelJson) {
  const ToolRun run = RunTool("to-json " + Quote(FixturePath("test.dat")), folder_);
  ASSERT_EQ(run.status, 0) << run.err;
  Level level;
  ASSERT_EQ(ReadSaveFile(FixturePath("test.dat"), level, nullptr), SaveFileStatus::Ok);
  // The tool adds one line end after the JSON; the rest must match what the library writes for the
  // same file.
  EXPECT_EQ(run.out, LevelToJSON(level) + "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(LevelTool, EveryFixtureSurvivesToJsonAndBack) {
  for (const char* name : {"test", "nullname", "unicode"}) {
    SCOPED_TRACE(name);
    const fs::path json = folder_ / (std::string(name) + ".json");
    const fs::path save = folder_ / (std::string(name) + ".dat");
    ASSERT_EQ(RunTool("to-json " + Quote(FixturePath(std::string(name) + ".dat")), folder_).status, 0);
    // The JSON exists only as the captured output, and the next RunTool call would overwrite it,
    // so it is moved away first.
    fs::rename(folder_ / "stdout.txt", json);
    const ToolRun back = RunTool("from-json " + Quote(json) + " " + Quote(save), folder_);
    ASSERT_EQ(back.status, 0) << back.err;
    Level original, copy;
    ASSERT_EQ(ReadSaveFile(FixturePath(std::string(name) + ".dat"), original, nullptr), SaveFileStatus::Ok);
    ASSERT_EQ(ReadSaveFile(save, copy, nullptr), SaveFileStatus::Ok);
    // The levels are compared, not the bytes of the two files, so a different layout of the same
    // level would pass.
    EXPECT_EQ(copy, original);
  }
}

TEST_F(LevelTool, InfoListsNameAuthorAndRows) {
  const ToolRun run = RunTool("info " + Quote(FixturePath("unicode.dat")), folder_);
  ASSERT_EQ(run.status, 0) << run.err;
  // The literal is split before "ber" because b and e are hexadecimal digits and would otherwise
  // be read as part of the \x9C escape.
  EXPECT_EQ(run.out,
            "name: \"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xC3\x9C" "ber\"\nauthor: \"Zo\xC3\xAB\"\n"
            "level rows: 2\npath rows: 2\ncamera rows: 2\n");
  // An absent name is printed as null without quotes, and the row counts of empty arrays as 0.
  const ToolRun nameless = RunTool("info " + Quote(FixturePath("nullname.dat")), folder_);
  EXPECT_EQ(nameless.out, "name: null\nauthor: \"Nobody\"\nlevel rows: 0\npath rows: 0\ncamera rows: 0\n");
}

TEST_F(LevelTool, ErrorsGoToStandardErrorAndLeaveNoOutputFile) {
  const fs::path badJson = folder_ / "bad.json";
  // The text stops in the middle of a member name, so parsing itself fails.
  WriteBytes(badJson, {'{', '"', 'n'});
  const fs::path notLevel = folder_ / "garbage.dat";
  WriteBytes(notLevel, {0, 1, 2, 3});
  const fs::path target = folder_ / "out.dat";
  struct Case {
    std::string arguments, message;
    int status;
  };
  // Status 2 means that the command line was wrong, status 1 that a well-formed command failed on
  // its files. The messages are searched for anywhere in the error text, as paths may stand before
  // them.
  const Case cases[] = {
      {"", "usage:", 2},
      {"to-json", "usage:", 2},
      {"convert a b", "usage:", 2},
      {"to-json " + Quote(folder_ / "missing.dat"), "missing.dat: no such file", 1},
      {"info " + Quote(notLevel), "garbage.dat is not a readable level", 1},
      {"to-json " + Quote(notLevel), "garbage.dat is not a readable level", 1},
      {"from-json " + Quote(badJson) + " " + Quote(target), "The level is not valid JSON", 1},
      {"from-json " + Quote(folder_ / "none.json") + " " + Quote(target), "none.json: cannot open", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments, folder_);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The target is checked after every case, also those that do not name it, so a failed
    // conversion may not leave even an empty file.
    EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(LevelTool, FailedFromJsonKeepsAnExistingSaveFile) {
  const fs::path target = folder_ / "save1.dat";
  ASSERT_EQ(WriteSaveFile(target, SampleLevel(), nullptr), SaveFileStatus::Ok);
  const fs::path badJson = folder_ / "bad.json";
  // Valid JSON, but a list and not an object: the failure comes from the level check, after the
  // text has been read and parsed.
  WriteBytes(badJson, {'[', ']'});
  EXPECT_EQ(RunTool("from-json " + Quote(badJson) + " " + Quote(target), folder_).status, 1);
  // Compares with the encoded sample, byte for byte, so neither a truncated nor a rewritten file
  // would pass.
  EXPECT_EQ(ReadBytes(target), EncodeSaveFile(SampleLevel()));
}

TEST_F(LevelTool, FromJsonReadsStandardInputAndSkipsAByteOrderMark) {
  const fs::path json = folder_ / "level.json";
  // The three leading bytes are the UTF-8 byte order mark, which is not part of JSON and has to be
  // skipped before parsing.
  const std::string text = "\xEF\xBB\xBF" + LevelToJSON(SampleLevel()) + "\n";
  WriteBytes(json, std::vector<uint8_t>(text.begin(), text.end()));
  const fs::path target = folder_ / "save2.dat";
  // The dash stands for standard input. The redirection is part of the arguments string and is
  // carried out by the shell, not seen by the tool.
  const ToolRun run = RunTool("from-json - " + Quote(target) + " <" + Quote(json), folder_);
  ASSERT_EQ(run.status, 0) << run.err;
  Level level;
  ASSERT_EQ(ReadSaveFile(target, level, nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(level, SampleLevel());
}

TEST_F(LevelTool, InputsAreOnlyRegularFilesOrStandardInputAndHeldToTheSaveFileCap) {
  // Opening a pipe for reading normally waits until a writer appears, and none does here, so the
  // tool has to look at the file type before it opens the file.
  const fs::path fifo = folder_ / "pipe.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path target = folder_ / "out.dat";
  struct Case {
    std::string arguments, message;
  };
  // `timeout` turns a tool that waits forever into a failure, not a hang.
  const Case cases[] = {
      {"info " + Quote(fifo), "not a regular file"},
      {"to-json " + Quote(fifo), "not a regular file"},
      {"from-json " + Quote(fifo) + " " + Quote(target), "not a regular file"},
      {"from-json /dev/zero " + Quote(target), "not a regular file"},
      {"from-json " + Quote(folder_) + " " + Quote(target), "not a regular file"},
      {"from-json - " + Quote(target) + " </dev/zero", "standard input is larger than 64 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path out = folder_ / "stdout.txt", err = folder_ / "stderr.txt";
    // Built here and not by RunTool, because timeout has to stand in front of the tool's path.
    const std::string command = std::string("timeout 20 '") + BEATPATH_LEVEL_TOOL + "' " + c.arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // timeout exits with 124 when it has to stop the tool, so expecting exactly 1 tells a refusal
    // from a hang.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_NE(ReadText(err).find(c.message), std::string::npos) << ReadText(err);
    EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(LevelTool, OutputKeepsItsPermissionsAndItsLinkAndIsNeverAnythingButAFile) {
  const fs::path json = folder_ / "level.json";
  const std::string text = LevelToJSON(SampleLevel());
  WriteBytes(json, std::vector<uint8_t>(text.begin(), text.end()));

  const fs::path own = folder_ / "own.dat";
  ASSERT_EQ(WriteSaveFile(own, LargeLevel(5), nullptr), SaveFileStatus::Ok);
  // Leaves read and write for the owner only. A tool that replaces the file with a newly created
  // one would have to carry these permissions over to pass.
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(RunTool("from-json " + Quote(json) + " " + Quote(own), folder_).status, 0);
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const fs::path link = folder_ / "link.dat";
  fs::create_symlink(own, link);
  const ToolRun viaLink = RunTool("from-json " + Quote(json) + " " + Quote(link), folder_);
  ASSERT_EQ(viaLink.status, 0) << viaLink.err;
  // Replacing the path by renaming a new file over it would turn the link into a regular file; the
  // write has to go to the file the link points to.
  EXPECT_TRUE(fs::is_symlink(link));
  Level level;
  ASSERT_EQ(ReadSaveFile(own, level, nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(level, SampleLevel());

  const fs::path fifo = folder_ / "pipe.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ToolRun intoFifo = RunTool("from-json " + Quote(json) + " " + Quote(fifo), folder_);
  EXPECT_EQ(intoFifo.status, 1);
  EXPECT_NE(intoFifo.err.find("not a regular file"), std::string::npos) << intoFifo.err;
  // The pipe must still be a pipe: the refusal comes before anything is written to it or put in
  // its place.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST_F(LevelTool, InfoQuotesTextSoNoNameCanPassForAnotherOrForNone) {
  const struct {
    std::optional<std::string> name;
    std::string line;
  } cases[] = {
      {std::nullopt, "name: null\n"},
      {"null", "name: \"null\"\n"},
      {"(absent)", "name: \"(absent)\"\n"},
      {"Two\nauthor: Forged", "name: \"Two\\u000aauthor: Forged\"\n"},
      {"say \"hi\" \\ bye", "name: \"say \\\"hi\\\" \\\\ bye\"\n"},
  };
  for (const auto& c : cases) {
    Level level = SampleLevel();
    level.name = c.name;
    const fs::path save = folder_ / "named.dat";
    ASSERT_EQ(WriteSaveFile(save, level, nullptr), SaveFileStatus::Ok);
    const ToolRun run = RunTool("info " + Quote(save), folder_);
    ASSERT_EQ(run.status, 0) << run.err;
    // Cuts the output just before the sample's real author line. The author inside the fourth name
    // has no quote after the colon, so it does not end the cut early, and an unescaped line break
    // would show up in the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find("author: \"Zo")), c.line) << run.out;
  }
}

TEST_F(LevelTool, CatalogueListsIndexNameAndKindOfEveryTemplate) {
  struct Case {
    const char* arguments;
    size_t templates;
    std::vector<std::string> lines;  // a sample of the listing
  };
  // The two catalogues have the same size but number their templates differently: Jump Pad is 10
  // in the first and 11 with --editor. Fields are separated by tabs, and each sample line must
  // match a whole line, wherever it stands.
  const Case cases[] = {
      {"catalogue", 33,
       {"0\tBlock\twall", "1\tSpike\thazard", "10\tJump Pad\tjump pad", "11\tGravity Pad\tgravity pad",
        "18\tHedron Portal\tshape portal", "20\tSmall Portal\tsize portal", "22\tGravity Portal\tgravity portal",
        "25\tSpeed 10.4\tspeed portal 10.4", "27\tSpeed 15.6\tspeed portal 15.6", "30\tFinish\tfinish",
        "31\tColor Changer\tcolour changer", "24\tPulser\tdecoration", "7\tJump Orb\torb"}},
      {"catalogue --editor", 33,
       {"11\tJump Pad\tjump pad", "13\tGravity Pad\tgravity pad", "28\tSpeed 12.9\tspeed portal 12.9",
        "30\tFinish\tfinish", "31\tColor Changer\tcolour changer", "26\tLong Block\twall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments, folder_);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), c.templates);
    for (const std::string& expected : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  // An unknown option counts as a wrong command line and not as a failed run.
  EXPECT_EQ(RunTool("catalogue --built-in", folder_).status, 2);
}

TEST_F(LevelTool, LevelsListsEveryBuiltinLevelWithItsSongTempoSwingSpeedAndLength) {
  const ToolRun run = RunTool("levels", folder_);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    // Splits at tabs only, because names such as Delightful Dance contain spaces.
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    rows.push_back(fields);
  }
  // Checked before the loop, which uses the same index for the printed rows and the table, so the
  // tool has to keep the table's order.
  ASSERT_EQ(rows.size(), BuiltinLevels().size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const BuiltinLevelInfo& info = BuiltinLevels()[i];
    // Stops the test on a short row, since the lines below read fields up to index 6.
    ASSERT_EQ(rows[i].size(), 7u) << info.sceneName;
    EXPECT_EQ(rows[i][0], info.sceneName);
    EXPECT_FALSE(rows[i][1].empty());
    EXPECT_FALSE(rows[i][2].empty());
    // Printed numbers are rounded, so they are compared within a small tolerance and not for
    // equality.
    EXPECT_NEAR(std::stod(rows[i][3]), info.bpm, 1e-3) << info.sceneName;
    EXPECT_NEAR(std::stod(rows[i][4]), info.swing, 1e-3) << info.sceneName;
    EXPECT_NEAR(std::stod(rows[i][5]), info.startSpeed, 1e-3) << info.sceneName;
    // No longer than the whole table at the slowest speed.
    const double seconds = std::stod(rows[i][6]);
    // The length is the last field, in seconds. The upper bound adds 0.1 to leave room for a value
    // printed with one decimal.
    EXPECT_GT(seconds, 30.0) << info.sceneName;
    EXPECT_LE(seconds, info.x.max / 10.4 + 0.1) << info.sceneName;
  }
  // Pins the printed form for the first level, which the numeric checks above cannot see: three
  // decimals for the swing and one for tempo, speed and length. The second and third fields are
  // left out.
  EXPECT_EQ(rows[0][0] + "\t" + rows[0][3] + "\t" + rows[0][4] + "\t" + rows[0][5] + "\t" + rows[0][6],
            "Delightful Dance\t124.8\t0.000\t10.4\t89.5");
}

}  // namespace
}  // namespace beatpath
