// beatpath-level's client commands against a scripted server: the game's
// headers and renewal on the wire, the screens' messages, and the exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "tests/game/online/TestServers.h"

using namespace beatpath;
using namespace beatpath::testing;
namespace fs = std::filesystem;

namespace {

// Runs the level tool as a separate process through the shell, while a ScriptedServer inside the
// test process plays the other side. A test scripts the server's answers first, then calls Run,
// which redirects the tool's output to files in a private folder and returns them with the exit
// status in a ToolRun. Afterwards the test checks that result, the requests the server recorded,
// and files the tool wrote.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LevelToolClient : public ::testing::Test {
 protected:
  // The process ID in the folder name keeps test processes running side by side apart; clearing it
  // first removes what an earlier process with the same ID may have left.
  LevelToolClient() : settings(server.Base()) {
    folder = fs::temp_directory_path() / ("bp-level-client-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~LevelToolClient() override { fs::remove_all(folder); }

  ToolRun Run(const std::string& arguments) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    // The arguments go to the shell as they are, so callers put quotes around the paths they pass.
    const std::string command =
        std::string("'") + BEATPATH_LEVEL_TOOL + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    ToolRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code: on Linux an exit with 1 arrives as 256.
    // Without a normal exit the status stays -1, which matches no expected value.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // tool opens the file.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Must stay declared before settings: members are initialised in this order, and settings needs
  // the address of a running server.
  ScriptedServer server;
  ClientSettings settings;
  fs::path folder;
};

// The "data" member is itself JSON held in a string, hence the escaped quotes. Its levelData is
// one row of five numbers and its pathData two rows of four.
constexpr const char* kLevel =
    R"({"name":"Test","author":"Me","difficulty":1,"data":"{\"songId\":2,\"songStartTime\":1500,\"floorId\":0,\"backgroundId\":1,\"startingColor\":[27,52,90],\"levelData\":[1,10,0,0,0],\"pathData\":[0,0,0,0,0,0,2000,0],\"cameraData\":[]}"})";

TEST_F(LevelToolClient, UploadRenewsTheTokenAndPrintsTheId) {
  server.AnswerOn("/Kestrun/upload", 401, "Error: invalid token");
  server.AnswerOn("/Kestrun/login", 200, "tok");
  // Two answers are scripted for the upload path and used in order: the refusal first, then the
  // success for the repeated upload.
  server.AnswerOn("/Kestrun/upload", 200, "1234");
  const ToolRun run = Run("upload '" + Write("level.json", kLevel).string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Level Uploaded with ID 1234\n(Write this down!)\n");
  const std::vector<SeenRequest> seen = server.Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Header("Authorization"), "x");
  EXPECT_EQ(seen[0].Header("Version"), "1.2.1");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].body, kLevel);
  EXPECT_EQ(seen[1].path, "/Kestrun/login");
  EXPECT_EQ(seen[1].body, "qwer");
  EXPECT_FALSE(seen[1].Has("Authorization"));
  // The repeated upload carries the login's answer as its token, in place of the refused "x".
  EXPECT_EQ(seen[2].Header("Authorization"), "tok");
}

TEST_F(LevelToolClient, UploadTakesASaveFile) {
  const fs::path save = folder / "slot.dat";
  Level level;
  ASSERT_TRUE(JSONToLevel(kLevel, level, nullptr));
  ASSERT_EQ(WriteSaveFile(save.string(), level, nullptr), SaveFileStatus::Ok);
  server.AnswerOn("/Kestrun/upload", 200, "9");
  const ToolRun run = Run("upload '" + save.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(server.Seen().size(), 1u);
  // The expected body is built from the level and not from kLevel, because the save file was
  // written from the parsed level.
  EXPECT_EQ(server.Seen()[0].body, LevelToJSON(level));
}

TEST_F(LevelToolClient, FailuresPrintTheScreensMessagesAndExitNonZero) {
  struct Case {
    const char* name;
    const char* command;  // %s: a level file
    const char* path;     // answered path, or null for none
    int status;
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"upload refused", "upload %s", "/Kestrun/upload", 400, "The level has no finish.", "The level has no finish."},
      {"upload server fault", "upload %s", "/Kestrun/upload", 500, "db", "Server Error..."},
      {"upload other status", "upload %s", "/Kestrun/upload", 404, "", "An Unknown Error Occurred.\nResponse Code: 404"},
      {"download unknown ID", "download 5", "/Kestrun/download/5", 400, "There is no level with ID 5.",
       "There is no level with ID 5."},
      {"download server fault", "download 5", "/Kestrun/download/5", 500, "", "Server error..."},
      {"download other status", "download 5", "/Kestrun/download/5", 418, "", "An unknown error occurred..."},
      {"download bad level", "download 5", "/Kestrun/download/5", 200, "not json",
       "The level you selected\nhas invalid data."},
      {"recent server fault", "recent", "/Kestrun/recent", 500, "", "Server error..."},
      {"an ID that is not a number", "download five", nullptr, 0, "", "'five' is not a level ID"},
  };
  const std::string levelFile = "'" + Write("level.json", kLevel).string() + "'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripted right before the run that uses it, since several cases share a path.
    if (c.path) server.AnswerOn(c.path, c.status, c.body);
    std::string command = c.command;
    // The 2 is the length of "%s". Commands without it, such as "download 5", run unchanged.
    if (const size_t at = command.find("%s"); at != std::string::npos) command.replace(at, 2, levelFile);
    const ToolRun run = Run(command);
    EXPECT_EQ(run.status, 1);
    // Standard output must stay empty on failure, so a script reading it cannot take a message for
    // a result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(LevelToolClient, AStoppedServerGivesTheConnectionMessages) {
  ::setenv("BEATPATH_SERVER", ClosedPortBase().c_str(), 1);
  // The tool is a child process and inherits the address set above, so it asks the closed port
  // instead of the scripted server.
  const ToolRun up = Run("upload '" + Write("level.json", kLevel).string() + "'");
  EXPECT_EQ(up.status, 1);
  EXPECT_NE(up.err.find("An Unknown Error Occurred.\nResponse Code: 0"), std::string::npos) << up.err;
  const ToolRun down = Run("download 3");
  EXPECT_EQ(down.status, 1);
  EXPECT_NE(down.err.find("Connection failed"), std::string::npos) << down.err;
}

TEST_F(LevelToolClient, DownloadWritesTheFileAndRecentListsTheLevels) {
  server.AnswerOn("/Kestrun/download/12", 200, kLevel);
  const fs::path out = folder / "got.json";
  const ToolRun run = Run("download 12 -o '" + out.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(out), kLevel);
  // Paths() entries hold the method and the path, unlike SeenRequest::path, which holds the path
  // alone.
  EXPECT_EQ(server.Paths().back(), "GET /Kestrun/download/12");

  // A failed download leaves an existing file as it was.
  server.AnswerOn("/Kestrun/download/12", 200, "garbage");
  EXPECT_EQ(Run("download 12 -o '" + out.string() + "'").status, 1);
  EXPECT_EQ(Slurp(out), kLevel);

  server.AnswerOn("/Kestrun/recent", 200, "12\nFirst\nAlpha\n2\n13\nSec\x1bond\nBeta\n0\n");
  const ToolRun recent = Run("recent");
  EXPECT_EQ(recent.status, 0) << recent.err;
  // Four lines of the answer become one row split by tabs. The escape byte inside "Second" comes
  // out as a space, so a name cannot send control codes to the terminal.
  EXPECT_EQ(recent.out, "12\tFirst\tAlpha\t2\n13\tSec ond\tBeta\t0\n");
}

}  // namespace
