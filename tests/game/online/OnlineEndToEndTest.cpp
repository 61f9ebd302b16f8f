// The level exchange end to end with the real beatpath-server on a free port:
// one game wins its player-made level's play-test, publishes it and shows its
// ID; a second game (a fresh token, an empty workspace and another data
// directory) finds the level in the recent list and by its ID, plays it in
// "Online Levels Player" and wins, and comes back to its card; with the
// server stopped, both screens say so.

#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/online/OnlineLevelsHub.h"
#include "game/online/WebRequest.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"
#include "tests/game/online/ScreenDriver.h"
#include "tests/game/online/TestServers.h"

using namespace beatpath;
using namespace beatpath::testing;
namespace fs = std::filesystem;

namespace {

// A short player-made level: a straight path and the finish 40 units on.
Level MadeLevel() {
  Level level;
  level.name = "Rooftop Run";
  level.author = "Tester";
  level.difficulty = 3;
  level.songId = 1;
  level.songStartTime = 500;
  level.floorId = 1;
  level.backgroundId = 0;
  level.startingColor = IntArray{90, 30, 40};
  level.levelData = IntArray{30, 40, 0, 0, 0};  // the editor catalogue's finish
  level.pathData = IntArray{0, 0, 0, 0, 20000, 0, 0, 0};
  level.cameraData = IntArray{};
  return level;
}

// A new program run: the token starts as the placeholder, the workspace is
// empty, and its data directory is its own.
void StartGame(const fs::path& dataDir) {
  WebRequest::token = WebRequest::kPlaceholderToken;
  LevelEditor::ResetMyData();
  fs::create_directories(dataDir);
  ::setenv("BEATPATH_DATA_DIR", dataDir.c_str(), 1);
}

// The winning run: one tap on the track starts the avatar, which runs on to
// the finish. Runs frames until the level's fade has left `scene`.
void PlayToTheEndOf(OnlineScreenDriver& screen, const std::string& scene) {
  bp::InputScript replay;
  const int64_t now = bp::Time::frameCount();
  replay.AddAtFrame(now + 10, bp::InputScript::MouseDown(0, {300, 540}));
  replay.AddAtFrame(now + 12, bp::InputScript::MouseUp(0, {300, 540}));
  screen.engine.SetInputScript(&replay);
  for (int i = 0; i < 3000 && screen.Scene() == scene; ++i) screen.Frames(1);
  screen.engine.SetInputScript(nullptr);
}

std::string WaitForOutput(OnlineScreenDriver& screen, const std::string& whileShowing) {
  screen.FramesUntil([&] { return OnlineScreenDriver::TextOf("Output Text") != whileShowing; });
  return OnlineScreenDriver::TextOf("Output Text");
}

TEST(OnlineEndToEnd, PublishThenFindAndOpenTheLevelInASecondGame) {
  LevelServerProcess server(BEATPATH_SERVER_BINARY, "beat");
  ASSERT_GT(server.Port(), 0) << "the server did not start";
  ClientSettings settings(server.Base(), "beat");
  const fs::path games = fs::temp_directory_path() / ("bp-online-games-" + std::to_string(::getpid()));
  OnlineScreenDriver screen;
  RegisterAllScenes();

  // ---- the first game wins its level's play-test, which leads to publishing.
  StartGame(games / "a");
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject(MadeLevel()));
  const std::string published = LevelToJSON(LevelEditor::ExportToLevelObject());
  ASSERT_TRUE(screen.engine.LoadSceneNow("Playtester"));
  PlayToTheEndOf(screen, "Playtester");
  EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Won);
  ASSERT_EQ(screen.Scene(), "Submission");
  screen.Frames(2);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Rooftop Run");
  ASSERT_TRUE(screen.Click("Publish Button"));
  const std::string shown = WaitForOutput(screen, "Uploading...");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(shown, m, std::regex("Level Uploaded with ID ([0-9]+)\n\\(Write this down!\\)")))
      << shown;
  const std::string id = m[1];
  EXPECT_NE(WebRequest::token, WebRequest::kPlaceholderToken);  // the first upload logged in

  // ---- a second game, with another data directory, finds it in the recent list.
  StartGame(games / "b");
  ASSERT_TRUE(screen.engine.LoadSceneNow("Online Levels Hub"));
  auto* hub = bp::World::Current().FindObjectOfType<OnlineLevelsHub>();
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::FindActive("Level Button") != nullptr; }));
  screen.Frames(2);
  bp::GameObject* entry = OnlineScreenDriver::FindActive("Level Button");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Name"), "Rooftop Run");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Author"), "by Tester");
  EXPECT_EQ(entry->GetComponent<LevelButtonScript>()->id, std::stoi(id));

  // By its ID: the card opens and the workspace holds the published level.
  ASSERT_TRUE(screen.Type("ID Input", id));
  ASSERT_TRUE(screen.Click("Go Button"));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::FindActive("Game Page") != nullptr; }));
  screen.Frames(1);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Rooftop Run");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Author"), "Tester");
  EXPECT_EQ(OnlineScreenDriver::TextOf("ID Viewer"), "ID: " + id);
  EXPECT_EQ(LevelToJSON(LevelEditor::ExportToLevelObject()), published);
  EXPECT_EQ(LevelEditor::currentID, std::stoi(id));

  // Back to the list, and the same level from its entry.
  ASSERT_TRUE(screen.Click("Back Arrow"));
  EXPECT_EQ(LevelEditor::currentID, -1);
  ASSERT_TRUE(screen.Click(OnlineScreenDriver::FindActive("Level Button")));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::FindActive("Game Page") != nullptr; }));
  EXPECT_EQ(LevelToJSON(LevelEditor::ExportToLevelObject()), published);
  EXPECT_TRUE(hub->activated);

  // It plays in "Online Levels Player" and is won; the fade leads back to its card.
  player::ResetRun();
  ASSERT_TRUE(screen.Click("Play Button"));
  screen.Frames(2);
  ASSERT_EQ(screen.Scene(), "Online Levels Player");
  PlayToTheEndOf(screen, "Online Levels Player");
  EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Won);
  ASSERT_EQ(screen.Scene(), "Online Levels Hub");
  screen.Frames(2);
  EXPECT_NE(OnlineScreenDriver::FindActive("Game Page"), nullptr);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Rooftop Run");
  EXPECT_EQ(OnlineScreenDriver::TextOf("ID Viewer"), "ID: " + id);

  // Played again and left through the pause menu: back at the same card.
  ASSERT_TRUE(screen.Click("Play Button"));
  screen.Frames(30);
  ASSERT_EQ(screen.Scene(), "Online Levels Player");
  screen.Key(bp::Key::Escape);
  ASSERT_TRUE(screen.Click("Hub Button"));
  screen.Frames(60);
  ASSERT_EQ(screen.Scene(), "Online Levels Hub");
  screen.Frames(2);
  EXPECT_NE(OnlineScreenDriver::FindActive("Game Page"), nullptr);
  EXPECT_EQ(OnlineScreenDriver::TextOf("ID Viewer"), "ID: " + id);
  EXPECT_EQ(LevelToJSON(LevelEditor::ExportToLevelObject()), published);

  // ---- the server stops: downloading says "Connection failed", publishing
  // shows the unknown error with code 0, and the recent list stays empty.
  server.Stop();
  StartGame(games / "b");
  ASSERT_TRUE(screen.engine.LoadSceneNow("Online Levels Hub"));
  screen.Settle();
  ASSERT_TRUE(screen.Type("ID Input", id));
  ASSERT_TRUE(screen.Click("Go Button"));
  EXPECT_EQ(WaitForOutput(screen, "Loading Level..."), "Connection failed");
  EXPECT_EQ(OnlineScreenDriver::FindActive("Level Button"), nullptr);
  EXPECT_EQ(LevelEditor::currentID, std::stoi(id));

  StartGame(games / "a");
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject(MadeLevel()));
  ASSERT_TRUE(screen.engine.LoadSceneNow("Submission"));
  screen.Frames(2);
  ASSERT_TRUE(screen.Click("Publish Button"));
  EXPECT_EQ(WaitForOutput(screen, "Uploading..."), "An Unknown Error Occurred.\nResponse Code: 0");

  ::unsetenv("BEATPATH_DATA_DIR");
  LevelEditor::ResetMyData();
  std::error_code ec;
  fs::remove_all(games, ec);
}

}  // namespace
