// beatpath --level FILE: a level JSON or a save file becomes the workspace's
// level before the first scene; a file that cannot be read stops the game
// with one line naming the file and the reason.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process and judges it only by its exit status and printed text.
// The fixture gives each test a scratch folder, which the child also gets as its data directory
// through the inherited environment. One test feeds in files that must be refused, the other plays
// a level JSON and the save file made from it and compares what the two runs print.
struct GameRun {
  // Stays -1 if the pipe cannot be opened or the command does not exit normally, so it matches no
  // exit code.
  int status = -1;
  std::string output;  // standard output and standard error together
};

GameRun Game(const std::string& arguments) {
  GameRun run;
  // popen with "r" captures standard output only, so standard error is folded into it.
  const std::string command = std::string("'") + BEATPATH_GAME + "' --headless " + arguments + " 2>&1";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
    const int status = ::pclose(pipe);
    // pclose waits for the command and returns a wait status, not the exit code: exit code 1
    // typically arrives as 256.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

class LevelOption : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    folder = fs::temp_directory_path() / ("bp-level-option-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("BEATPATH_DATA_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("BEATPATH_DATA_DIR");
    fs::remove_all(folder);
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = folder / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a game is started on the file.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path folder;
};

}  // namespace

TEST_F(LevelOption, UnreadableFilesStopTheGameWithOneLineNamingThem) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  // The Write calls create their files while the table is built. The last case is well-formed JSON
  // with a second JSON text inside its data string, hence the double escapes; its startingColor
  // holds one value.
  const Case cases[] = {
      {"missing", (folder / "missing.json").string(), "no such file"},
      {"a folder", folder.string(), "is a folder"},
      {"broken JSON", Write("broken.json", "{\"name\": \"x\", ").string(), "not a readable level JSON"},
      {"not a level", Write("picture.png", "\x89PNG\r\n\x1a\n....").string(), "neither level JSON nor a readable save file"},
      {"no colour", Write("nocolour.json",
                          "{\"name\":\"x\",\"author\":\"y\",\"difficulty\":0,\"data\":\"{\\\"songId\\\":0,"
                          "\\\"songStartTime\\\":0,\\\"floorId\\\":0,\\\"backgroundId\\\":0,\\\"startingColor\\\":[1],"
                          "\\\"levelData\\\":[],\\\"pathData\\\":[],\\\"cameraData\\\":[]}\"}")
                        .string(),
       "three values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameRun run = Game("--level '" + c.path + "' --scene Playtester --steps 5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.path), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("result:"), std::string::npos) << "no scene runs";
  }
}

TEST_F(LevelOption, ALevelJsonAndItsSaveFilePlayTheSame) {
  const std::string json = std::string(BEATPATH_LEVELS_DIR) + "/first-steps.json";
  // A tap starts the run; left alone after it, the cube dies at the first spike.
  const std::string tap = Write("tap.input", "fps 60\nframe 1 down Space\nframe 2 up Space\n").string();
  // Both runs share these arguments, so they differ only in the level file.
  const std::string play = " --scene Playtester --input '" + tap + "' --seconds 4";
  const GameRun fromJson = Game("--level '" + json + "'" + play);
  ASSERT_EQ(fromJson.status, 0) << fromJson.output;
  // Matches a prefix, so digits after 29 do not matter.
  EXPECT_NE(fromJson.output.find("result: dead distance=29"), std::string::npos) << fromJson.output
      << "after the tap the cube dies at the first spike";
  // The same level through a save file.
  const fs::path save = folder / "save1.dat";
  // Two steps up from the game's binary: from a/game/beatpath to a, then into the tool's own
  // folder beside the game's.
  const std::string tool = fs::path(BEATPATH_GAME).parent_path().parent_path().string() +
                           "/beatpath-level/beatpath-level";
  ASSERT_EQ(std::system(("'" + tool + "' from-json '" + json + "' '" + save.string() + "'").c_str()), 0);
  const GameRun fromSave = Game("--level '" + save.string() + "'" + play);
  // The whole text must match, standard error included, so neither run may print its level file's
  // path.
  EXPECT_EQ(fromSave.output, fromJson.output);
}
