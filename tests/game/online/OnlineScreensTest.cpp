// The publishing screen and the online levels screen, driven by clicks and
// typing against a scripted server: what is shown, what is sent, and what
// ends up in the workspace.

#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/online/OnlineLevelsHub.h"
#include "game/online/Submission.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/OnlineScenes.h"
#include "tests/game/online/ScreenDriver.h"
#include "tests/game/online/TestServers.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// The scene's difficulty picture `index`.
std::shared_ptr<bp::Texture> Picture(int index) {
  // Looks in the scene that is loaded now, so call it after loading. Without a LevelEditorObject
  // it gives null; with one, an index past the pictures throws from at().
  auto* editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
  return editor ? editor->difficultySprites.at(static_cast<size_t>(index)) : nullptr;
}

// Two groups of four lines. The difficulties 2 and 0 are the picture indices the tests look for.
constexpr const char* kRecent = "12\nFirst\nAlpha\n2\n13\nSecond\nBeta\n0";

// Fields not set here keep Level's defaults. The path is two rows of four numbers, which a
// downloaded level is later checked to have.
std::string LevelJsonNamed(const std::string& name, const std::string& author, int difficulty) {
  Level level;
  level.name = name;
  level.author = author;
  level.difficulty = difficulty;
  level.startingColor = IntArray{80, 20, 30};
  level.levelData = IntArray{1, 10, 0, 0, 0};
  level.pathData = IntArray{0, 0, 0, 0, 0, 0, 2000, 0};
  level.cameraData = IntArray{};
  return LevelToJSON(level);
}

// Base for the screen tests: a scripted server, client settings that point at it, and a driver
// that runs the engine frame by frame. The workspace in LevelEditor is static and outlives a test,
// so it is reset on both sides; a leftover currentID would make the hub open on a card instead of
// its list.
class OnlineScreen : public ::testing::Test {
 protected:
  OnlineScreen() : settings(server.Base()) {
    LevelEditor::ResetMyData();
    RegisterMenuScene();
    RegisterOnlineScenes();
  }
  ~OnlineScreen() override { LevelEditor::ResetMyData(); }

  OnlineLevelsHub* Hub() { return bp::World::Current().FindObjectOfType<OnlineLevelsHub>(); }
  // The recent-list entries shown, in order.
  std::vector<LevelButtonScript*> Entries() {
    std::vector<LevelButtonScript*> out;
    auto* hub = Hub();
    // Null while another scene is loaded, which lets tests poll Entries() during a scene change.
    bp::GameObject* content = hub ? hub->recentContent.get() : nullptr;
    if (!content) return out;
    // Templates and inactive children are left out. The activeSelf check looks at the entry and
    // not at its parents, so entries are still found while the list around them is hidden.
    for (bp::Transform* child : content->transform()->children())
      if (auto* entry = child->gameObject()->GetComponent<LevelButtonScript>();
          entry && !child->gameObject()->isTemplate() && child->gameObject()->activeSelf())
        out.push_back(entry);
    return out;
  }
  // Counts exact matches of method and path, such as "GET /Kestrun/recent"; each true comparison
  // adds 1.
  int Requests(const std::string& what) {
    int n = 0;
    for (const std::string& p : server.Paths()) n += p == what;
    return n;
  }
  // Opens the hub with the recent list answered by `recent`.
  void OpenHub(const std::string& recent = kRecent) {
    // The server's record covers the whole test, so a second OpenHub must wait for the count to go
    // from 1 to 2 and not stop at the first fetch.
    const int before = Requests("GET /Kestrun/recent");
    // Scripted before the scene loads, because loading it starts the fetch.
    server.AnswerOn("/Kestrun/recent", 200, recent);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(screen.engine.LoadSceneNow("Online Levels Hub"));
    screen.FramesUntil([&] { return Requests("GET /Kestrun/recent") == before + 1; });
    // The server having seen the request does not mean the screen has handled the answer; settling
    // leaves time for the entries to appear.
    screen.Settle();
  }

  ScriptedServer server;
  ClientSettings settings;
  OnlineScreenDriver screen;
};

TEST_F(OnlineScreen, TheMainMenuLeadsHere) {
  server.AnswerOn("/Kestrun/recent", 200, kRecent);
  ASSERT_TRUE(screen.engine.LoadSceneNow("Menu"));
  screen.Frames(2);
  ASSERT_TRUE(screen.Click("Online Button"));
  // The click starts a scene change that takes some frames, so the test waits for the new scene's
  // name before it looks for entries.
  ASSERT_TRUE(screen.FramesUntil([] { return bp::SceneManager::activeSceneName() == "Online Levels Hub"; }));
  ASSERT_TRUE(screen.FramesUntil([&] { return Entries().size() == 2u; }));
}

TEST_F(OnlineScreen, RecentListShowsItsEntriesInOrder) {
  OpenHub();
  const std::vector<LevelButtonScript*> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->id, 12);
  EXPECT_EQ(entries[0]->nameText->text, "First");
  EXPECT_EQ(entries[0]->authorText->text, "by Alpha");
  EXPECT_EQ(entries[0]->difficultyImage->sprite, Picture(2));
  EXPECT_EQ(entries[1]->id, 13);
  EXPECT_EQ(entries[1]->nameText->text, "Second");
  EXPECT_EQ(entries[1]->authorText->text, "by Beta");
  EXPECT_EQ(entries[1]->difficultyImage->sprite, Picture(0));

  // Refreshing appends what comes back; nothing is removed.
  server.AnswerOn("/Kestrun/recent", 200, "14\nThird\nGamma\n1\n");
  ASSERT_TRUE(screen.Click("Refresh Button"));
  ASSERT_TRUE(screen.FramesUntil([&] { return Entries().size() == 3u; }));
  screen.Frames(2);
  EXPECT_EQ(Entries()[2]->nameText->text, "Third");
  // A failed refresh leaves the list as it is.
  server.AnswerOn("/Kestrun/recent", 500, "1\nX\nY\n1");
  ASSERT_TRUE(screen.Click("Refresh Button"));
  // The third fetch: opening the hub, the first refresh, and this one.
  screen.FramesUntil([&] { return Requests("GET /Kestrun/recent") == 3; });
  screen.Settle();
  // The body of the 500 would parse as a level, so an unchanged count shows that the status is
  // checked before the body is read.
  EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(OnlineScreen, HostileNamesAreShownSafely) {
  OpenHub("7\nBad\x01Name\xC3\n\xE2\x80\x8FRTL\x1B[31m\n99");
  const std::vector<LevelButtonScript*> entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The control byte turns into a space, and the lone \xC3 before the line feed into U+FFFD
  // without swallowing the line feed; otherwise name and author would run together.
  EXPECT_EQ(entries[0]->nameText->text, "Bad Name\xEF\xBF\xBD");
  // The right-to-left mark stays. Of the terminal colour code just the escape byte is replaced, so
  // its visible rest "[31m" remains.
  EXPECT_EQ(entries[0]->authorText->text, "by \xE2\x80\x8FRTL [31m");
  EXPECT_EQ(entries[0]->difficultyImage->sprite, nullptr);  // no picture for difficulty 99
}

TEST_F(OnlineScreen, TypedIdIsRequestedOnlyWhenItParses) {
  struct Case {
    const char* typed;
    const char* request;  // null: nothing is requested
  };
  // Spaces around the number are dropped before the request. A negative ID is still sent: the
  // screen checks that the text is a number, and leaves it to the server whether such a level
  // exists.
  const Case cases[] = {{" 42", "GET /Kestrun/download/42"}, {"abc", nullptr}, {"", nullptr}, {"-7 ", "GET /Kestrun/download/-7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The previous turn may have left its ID in currentID, and the hub would then open on that
    // card, without the ID input this turn types into.
    LevelEditor::ResetMyData();
    OpenHub("");
    server.AnswerOn("/Kestrun/download/42", 400, "There is no level with ID 42.");
    ASSERT_TRUE(screen.Type("ID Input", c.typed));
    ASSERT_TRUE(screen.Click("Go Button"));
    screen.Settle();
    const std::vector<std::string> paths = server.Paths();
    if (c.request) {
      EXPECT_EQ(paths.back(), c.request);
      EXPECT_TRUE(Hub()->activated);
    } else {
      // Nothing was sent after the fetch made by OpenHub, so that one is still the last request.
      EXPECT_EQ(paths.back(), "GET /Kestrun/recent");
      EXPECT_FALSE(Hub()->activated);
      // TextOf gives this text when the object is not visible, so the output line has not appeared
      // at all.
      EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "(not shown)");
    }
  }
}

TEST_F(OnlineScreen, DownloadFailuresShowTheirMessages) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* label;
  };
  // The last two rows arrive with status 200, so their message comes from reading the level: one
  // body is not JSON, the other is JSON whose pathData is null.
  const Case cases[] = {
      {"server fault", 500, "db", "Server error..."},
      {"a message for the player", 400, "There is no level with ID 12.", "There is no level with ID 12."},
      {"another status", 404, "x", "An unknown error occurred..."},
      {"not level JSON", 200, "this is not json", "The level you selected\nhas invalid data."},
      {"JSON without a path", 200, R"({"name":"a","author":"b","difficulty":0,"data":"{\"songId\":0,\"songStartTime\":0,\"floorId\":0,\"backgroundId\":0,\"startingColor\":[1,2,3],\"levelData\":[],\"pathData\":null,\"cameraData\":[]}"})",
       "The level you selected\nhas invalid data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelEditor::ResetMyData();
    OpenHub();
    server.AnswerOn("/Kestrun/download/12", c.status, c.body);
    ASSERT_TRUE(screen.Click(OnlineScreenDriver::FindActive("Level Button")));
    // The text is set within the click itself, before an answer can arrive. The wait below depends
    // on this, as it takes a change of the text for the end of the download.
    EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "Loading Level...");
    ASSERT_TRUE(screen.FramesUntil([&] { return OnlineScreenDriver::TextOf("Output Text") != "Loading Level..."; }));
    EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), c.label);
    EXPECT_EQ(OnlineScreenDriver::FindActive("Game Page"), nullptr);
    EXPECT_EQ(LevelEditor::currentID, 12);  // kept until the back arrow
    // The workspace still has its reset name: a level that fails to download or to parse does not
    // replace what is there.
    EXPECT_EQ(LevelEditor::levelName, "Default Name");
    ASSERT_TRUE(screen.Click("Back Arrow"));
    EXPECT_EQ(LevelEditor::currentID, -1);
    // With the failure showing, the back arrow returns to the list inside the hub and does not
    // leave the scene.
    EXPECT_NE(OnlineScreenDriver::FindActive("ID Input"), nullptr);
  }
}

TEST_F(OnlineScreen, AnOversizedAnswerIsAnUnknownError) {
  OpenHub();
  // Lowered after the hub has opened, so that the limit applies to the download. The name of 5000
  // letters alone takes the answer past 4096 bytes.
  HttpLimits::Current().maxAnswerBytes = 4096;
  server.AnswerOn("/Kestrun/download/12", 200, LevelJsonNamed(std::string(5000, 'n'), "Big", 0));
  ASSERT_TRUE(screen.Click(Entries()[0]->gameObject()));
  ASSERT_TRUE(screen.FramesUntil([&] { return OnlineScreenDriver::TextOf("Output Text") != "Loading Level..."; }));
  EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "An unknown error occurred...");
  EXPECT_EQ(LevelEditor::levelName, "Default Name");
}

// Grids that parse but make no sense still open the card; the player plays
// what is sound in them.
TEST_F(OnlineScreen, ALevelWithHostileGridsOpensItsCard) {
  OpenHub();
  Level level;
  // Starts from a sound level and then spoils single fields, so the answer is still valid JSON and
  // gets past the parser.
  ASSERT_TRUE(JSONToLevel(LevelJsonNamed("Odd", "Someone", 2), level, nullptr));
  level.levelData = IntArray{999, INT32_MAX, INT32_MIN, 7, -1, 3, 4};  // unknown index, a broken last row
  level.pathData = IntArray{5, 5, 5};                                   // not even one anchor
  level.cameraData = IntArray{1, 2, 3, 4, 5};
  level.songId = -4;
  level.floorId = 1000;
  level.backgroundId = -1;
  level.difficulty = INT32_MIN;
  server.AnswerOn("/Kestrun/download/12", 200, LevelToJSON(level));
  ASSERT_TRUE(screen.Click(Entries()[0]->gameObject()));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::FindActive("Game Page") != nullptr; }));
  screen.Frames(3);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Odd");
  // Seven numbers in rows of five give one whole row; the two left over are dropped.
  EXPECT_EQ(LevelEditor::levelData.rows, 1);
  // Three numbers do not fill a row of four, so the path is empty.
  EXPECT_EQ(LevelEditor::pathData.rows, 0);
  // The value is kept as downloaded and not clamped, so code that reads floorId has to cope with a
  // number that names no floor.
  EXPECT_EQ(LevelEditor::floorId, 1000);

  // It plays what is sound in it: the scene runs, the avatar starts, nothing breaks.
  ASSERT_TRUE(screen.Click("Play Button"));
  screen.Frames(2);
  ASSERT_EQ(screen.Scene(), "Online Levels Player");
  screen.ClickAt({300, 300});
  screen.Frames(300);
  // Both scenes are accepted, because with such a level the run may end within the 300 frames and
  // lead back to the hub.
  EXPECT_TRUE(screen.Scene() == "Online Levels Player" || screen.Scene() == "Online Levels Hub") << screen.Scene();
}

TEST_F(OnlineScreen, UnreachableServerShowsConnectionFailed) {
  OpenHub();
  ::setenv("BEATPATH_SERVER", ClosedPortBase().c_str(), 1);
  // The hub is already loaded and holds its download address in a field, so changing the
  // environment alone would not redirect it.
  Hub()->get_url = WebRequest::BaseAddress() + "/Kestrun/download";
  ASSERT_TRUE(screen.Type("ID Input", "5"));
  ASSERT_TRUE(screen.Click("Go Button"));
  ASSERT_TRUE(screen.FramesUntil([&] { return OnlineScreenDriver::TextOf("Output Text") == "Connection failed"; }));
}

TEST_F(OnlineScreen, ADownloadOpensTheCardAndTheBackArrowClosesIt) {
  OpenHub();
  server.AnswerOn("/Kestrun/download/13", 200, LevelJsonNamed("Second", "Beta", 3));
  ASSERT_EQ(Entries().size(), 2u);
  // The second entry is pressed, so the ID 13 below must come from that entry and not from the
  // first in the list.
  ASSERT_TRUE(screen.Click(Entries()[1]->gameObject()));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::FindActive("Game Page") != nullptr; }));
  screen.Frames(1);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Second");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Author"), "Beta");
  EXPECT_EQ(OnlineScreenDriver::TextOf("ID Viewer"), "ID: 13");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "");
  EXPECT_EQ(OnlineScreenDriver::FindActive("Difficulty")->GetComponent<bp::Image>()->sprite, Picture(3));
  // What was stored: the workspace holds the downloaded level.
  EXPECT_EQ(LevelEditor::levelName, "Second");
  EXPECT_EQ(LevelEditor::currentID, 13);
  // Eight numbers in rows of four.
  EXPECT_EQ(LevelEditor::pathData.rows, 2);

  // The arrow works in two stages: with the card open it closes the card and clears the workspace,
  // and from the list it leads to the main menu.
  ASSERT_TRUE(screen.Click("Back Arrow"));
  EXPECT_EQ(OnlineScreenDriver::FindActive("Game Page"), nullptr);
  EXPECT_EQ(LevelEditor::currentID, -1);
  EXPECT_EQ(LevelEditor::levelName, "Default Name");
  ASSERT_TRUE(screen.Click("Back Arrow"));
  screen.Frames(1);
  EXPECT_EQ(bp::SceneManager::activeSceneName(), "Menu");
}

TEST_F(OnlineScreen, PressingDuringADownloadDoesNothing) {
  RawServer silent("");  // the download never answers
  OpenHub();
  // Replaced after loading, so the recent list still comes from the scripted server and just the
  // download hangs.
  Hub()->get_url = silent.Base() + "/Kestrun/download";
  ASSERT_TRUE(screen.Click(Entries()[0]->gameObject()));
  EXPECT_TRUE(Hub()->activated);
  EXPECT_EQ(LevelEditor::currentID, 12);
  // The connection must be counted before the extra presses, or a late first one could be mistaken
  // for a second download.
  ASSERT_TRUE(screen.FramesUntil([&] { return silent.Accepted() == 1; }));
  // The list and the ID input are hidden now; their handlers still do nothing.
  EXPECT_EQ(OnlineScreenDriver::FindActive("Level Button"), nullptr);
  // Called directly, since a hidden button cannot be clicked. Entry 13 and the typed 99 must both
  // be ignored while activated is set: currentID stays 12 and the server sees no second
  // connection.
  Entries()[1]->OnPress();
  Hub()->idInput->SetText("99");
  Hub()->GoButtonPressed();
  screen.Settle();
  EXPECT_EQ(LevelEditor::currentID, 12);
  EXPECT_EQ(silent.Accepted(), 1);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "Loading Level...");
  // Going back drops the download: nothing opens afterwards.
  ASSERT_TRUE(screen.Click("Back Arrow"));
  EXPECT_FALSE(Hub()->activated);
  // The dropped transfer has to end before silent goes out of scope at the end of the test.
  EXPECT_TRUE(WaitForTransfersToEnd());
}

TEST_F(OnlineScreen, ReturningFromThePlayerOpensTheSameCard) {
  ASSERT_TRUE(LevelEditor::ImportFromLevelObject([] {
    Level level;
    JSONToLevel(LevelJsonNamed("Played", "Me", 1), level, nullptr);
    return level;
  }()));
  // A currentID other than -1 at loading makes the hub open on the card, filled from the
  // workspace. No download is scripted here, because none is needed.
  LevelEditor::currentID = 77;
  OpenHub();
  EXPECT_NE(OnlineScreenDriver::FindActive("Game Page"), nullptr);
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "Played");
  EXPECT_EQ(OnlineScreenDriver::TextOf("ID Viewer"), "ID: 77");
  EXPECT_EQ(Requests("GET /Kestrun/recent"), 1);  // the list is fetched again
  // The list is filled behind the open card, ready for the back arrow.
  EXPECT_EQ(Entries().size(), 2u);
}

// ---------------------------------------------------------------- publishing

class PublishScreen : public OnlineScreen {
 protected:
  // Writes the static workspace before the scene loads, so the screen finds a named level with a
  // two-row path. Fields not set here keep the values from the fixture's reset, or from an earlier
  // call in the same test.
  void OpenSubmission() {
    LevelEditor::levelName = "My Level";
    LevelEditor::levelAuthor = "Me";
    LevelEditor::difficulty = 4;
    LevelEditor::pathData = ArrayToGrid(IntArray{0, 0, 0, 0, 0, 0, 2000, 0}, 4);
    ASSERT_TRUE(screen.engine.LoadSceneNow("Submission"));
    screen.Frames(2);
  }
};

TEST_F(PublishScreen, TheCardShowsTheWorkspacesLevel) {
  OpenSubmission();
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Name"), "My Level");
  EXPECT_EQ(OnlineScreenDriver::TextOf("Level Author"), "Me");
  EXPECT_EQ(OnlineScreenDriver::FindActive("Difficulty")->GetComponent<bp::Image>()->sprite, Picture(4));
  // The output line stays hidden until something is published.
  EXPECT_EQ(OnlineScreenDriver::FindActive("Output Text"), nullptr);
}

TEST_F(PublishScreen, FirstPublishRenewsTheTokenAndShowsTheId) {
  OpenSubmission();
  server.AnswerOn("/Kestrun/upload", 401, "Error: invalid token");
  server.AnswerOn("/Kestrun/login", 200, "t1");
  server.AnswerOn("/Kestrun/upload", 200, "1234");
  ASSERT_TRUE(screen.Click("Publish Button"));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::TextOf("Output Text") != "Uploading..."; }));
  EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "Level Uploaded with ID 1234\n(Write this down!)");
  // After a success the button is gone, so the same card cannot be published again by a click.
  EXPECT_EQ(OnlineScreenDriver::FindActive("Publish Button"), nullptr);
  const std::vector<SeenRequest> seen = server.Seen();
  ASSERT_EQ(seen.size(), 3u);
  // The requests are the refused upload, the login and the repeated upload. The last one must
  // carry the whole level again, not just the new token.
  EXPECT_EQ(seen[2].body, LevelToJSON(LevelEditor::ExportToLevelObject()));
  EXPECT_EQ(seen[2].Header("Authorization"), "t1");
}

TEST_F(PublishScreen, PublishingTwiceSendsOnce) {
  OpenSubmission();
  server.AnswerOn("/Kestrun/upload", 200, "5");
  bp::GameObject* publish = OnlineScreenDriver::FindActive("Publish Button");
  ASSERT_TRUE(screen.Click(publish));
  // Calls the handler directly, because after the first click the button may no longer be there to
  // press.
  bp::World::Current().FindObjectOfType<Submission>()->PublishButton();
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::TextOf("Output Text") != "Uploading..."; }));
  screen.Settle();
  // Checked after settling, so that a second upload sent late would still be counted.
  EXPECT_EQ(Requests("POST /Kestrun/upload"), 1);
}

TEST_F(PublishScreen, AnswersAndTheirLabels) {
  struct Case {
    int status;
    const char* body;
    const char* label;
  };
  const Case cases[] = {
      {400, "", ""},
      {400, "The level has no finish.", "The level has no finish."},
      {500, "db", "Server Error..."},
      {404, "x", "An Unknown Error Occurred.\nResponse Code: 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Loading the scene again gives each row a fresh screen, whatever the previous answer left on
    // it.
    OpenSubmission();
    server.AnswerOn("/Kestrun/upload", c.status, c.body);
    ASSERT_TRUE(screen.Click("Publish Button"));
    // Waits for a change and not for some text, since the first row ends with an empty label.
    ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::TextOf("Output Text") != "Uploading..."; }));
    EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), c.label);
  }
}

TEST_F(PublishScreen, UnreachableServerShowsResponseCodeZero) {
  ::setenv("BEATPATH_SERVER", ClosedPortBase().c_str(), 1);
  // The scene loads after the address has changed, so no field has to be replaced as in the hub's
  // test.
  OpenSubmission();
  ASSERT_TRUE(screen.Click("Publish Button"));
  ASSERT_TRUE(screen.FramesUntil([] { return OnlineScreenDriver::TextOf("Output Text") != "Uploading..."; }));
  // Code 0 means that no HTTP answer came; the download side shows "Connection failed" in the same
  // situation.
  EXPECT_EQ(OnlineScreenDriver::TextOf("Output Text"), "An Unknown Error Occurred.\nResponse Code: 0");
}

}  // namespace
