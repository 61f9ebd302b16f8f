// The level maker's screens driven through their widgets: "Save Select"
// (labels, the unreadable slot's question, the reset on entry), "Level
// Settings" (the index rows, the name filter, the start time, the colour, the
// preview and the delete question), "HUB" (unavailable screens, saving,
// help) and the play-test's song set-up and way out.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/CameraPlayback.h"
#include "game/editor/HubManager.h"
#include "game/editor/LevelEditorObject.h"
#include "game/editor/LevelSettings.h"
#include "game/editor/Playtester.h"
#include "game/levels/SaveFile.h"
#include "game/levels/SaveSelect.h"
#include "game/common/GameWords.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/EditorScenes.h"
#include "game/scenes/MenuScene.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;
namespace fs = std::filesystem;

namespace {

// Each test prepares state, opens one editor screen, works its widgets and then compares the
// labels on screen, the static LevelEditor workspace and the slot files under d.folder. Values a
// screen should pick up go into the workspace or a slot file before Open; widgets and scene
// objects are looked up after it, because they belong to the loaded scene. Googletest builds a new
// fixture for every TEST_F, so each starts with its own ScreenDriver. The LevelSettingsRules tests
// load no scene and call static functions of LevelSettings with tables of cases.
class EditorScreens : public ::testing::Test {
 protected:
  // Scenes are loaded by name, so they have to be registered before the first Open. The menu is
  // needed beside the editor's screens because deleting a level leads there.
  void SetUp() override {
    RegisterMenuScene();
    RegisterEditorScenes();
  }
  // A fatal assertion leaves just the function it stands in: if the load fails, Open returns early
  // and the test body still carries on.
  void Open(const char* scene) {
    ASSERT_TRUE(d.engine.LoadSceneNow(scene));
    d.Frames(2);
  }
  // A missing button yields "(missing)", so the comparison fails with readable text rather than on
  // a null pointer. A button that is found must have a Text on itself or below it.
  static std::string LabelOf(const std::string& button) {
    bp::GameObject* go = ScreenDriver::FindActive(button);
    return go ? go->GetComponentInChildren<bp::Text>()->text : std::string("(missing)");
  }
  ScreenDriver d;
};

// Gives a small but complete level to store; tests tell their levels apart by the name alone.
Level Named(const char* name) {
  Level level;
  level.name = name;
  level.author = "Maker";
  level.startingColor = IntArray{27, 52, 90};
  // One row of five numbers: the item, its distance of 20, and three zeros.
  level.levelData = IntArray{+EditorItem::Block, 20, 0, 0, 0};
  level.pathData = IntArray{};
  level.cameraData = IntArray{};
  return level;
}

}  // namespace

// ------------------------------------------------------------ Save Select

TEST_F(EditorScreens, SaveSelectShowsNamesNewFilesAndUnreadableSlots) {
  ASSERT_TRUE(SaveSelect::SaveFile(Named("Ridge Run"), "1"));
  // Slot n lives in save<n>.dat, so slot 3 now exists without being readable, while slots 2 and 6
  // have no file. The temporary stream closes at the end of the statement, which puts the bytes on
  // disk before the screen looks at them.
  std::ofstream(d.folder / "save3.dat", std::ios::binary) << "not a level";
  LevelEditor::levelName = "Unsaved edits";
  Open(scene::kSaveSelect);
  EXPECT_EQ(LevelEditor::levelName, "Default Name") << "entering the screen starts from a new level";
  EXPECT_EQ(LabelOf("Slot 1"), "Ridge Run");
  EXPECT_EQ(LabelOf("Slot 2"), "New File");
  EXPECT_EQ(LabelOf("Slot 3"), SaveSelect::kUnreadableLabel);
  EXPECT_EQ(LabelOf("Slot 6"), "New File");
}

TEST_F(EditorScreens, AnUnreadableSlotIsNeverOpenedAndIsDeletedOnlyAfterTheQuestion) {
  const fs::path file = d.folder / "save2.dat";
  std::ofstream(file, std::ios::binary) << "garbage";
  Open(scene::kSaveSelect);
  d.Click("Slot 2");
  EXPECT_EQ(d.Scene(), scene::kSaveSelect);
  ASSERT_TRUE(ScreenDriver::FindActive("Delete Panel"));
  d.Click("Keep Button");
  EXPECT_FALSE(ScreenDriver::FindActive("Delete Panel"));
  EXPECT_TRUE(fs::exists(file)) << "keeping leaves the file alone";
  // Keeping must not use up the question: the same click has to bring the panel back for the
  // deletion.
  d.Click("Slot 2");
  d.Click("Delete Button");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(LabelOf("Slot 2"), "New File");
  // With the file gone, this same click takes the new-level road, which writes a fresh file at
  // once; that is why the file is expected to exist again below.
  d.Click("Slot 2");
  d.Frames(2);
  EXPECT_EQ(d.Scene(), scene::kLevelSettings) << "the emptied slot starts a new level";
  EXPECT_TRUE(fs::exists(file));
}

// The name is put in the slot's file and not in the workspace, so finding it in both the workspace
// and the hub's title shows that the file was really read.
TEST_F(EditorScreens, AStoredSlotOpensTheHubWithItsLevel) {
  ASSERT_TRUE(SaveSelect::SaveFile(Named("Ridge Run"), "4"));
  Open(scene::kSaveSelect);
  d.Click("Slot 4");
  d.Frames(2);
  EXPECT_EQ(d.Scene(), scene::kHub);
  EXPECT_EQ(LevelEditor::levelName, "Ridge Run");
  EXPECT_EQ(LevelEditor::currentSave, "4");
  EXPECT_EQ(ScreenDriver::FindActive("Title")->GetComponent<bp::Text>()->text, "Ridge Run");
}

// ------------------------------------------------------------ Level Settings

TEST(LevelSettingsRules, LoopWrapsOnce) {
  // Both bounds are inclusive: in 0 to 4, one step below gives 4 and one step above gives 0. Steps
  // of one are all the arrow buttons need.
  EXPECT_EQ(LevelSettings::loop(-1, 0, 4), 4);
  EXPECT_EQ(LevelSettings::loop(5, 0, 4), 0);
  EXPECT_EQ(LevelSettings::loop(3, 0, 4), 3);
  EXPECT_EQ(LevelSettings::loop(-1, 0, 2), 2);
}

TEST(LevelSettingsRules, NamesTakeLettersDigitsAndSpacesOfAnyScript) {
  struct Case {
    char16_t c;
    bool kept;
  };
  const Case cases[] = {{u'a', true}, {u'Z', true}, {u'7', true},  {u' ', true},  {u'é', true}, {u'Ж', true},
                        {u'字', true}, {u'#', false}, {u'!', false}, {u'-', false}, {u'\n', false}};
  for (const Case& c : cases) {
    // The cast makes the trace print a character code, which stays legible for the newline too.
    SCOPED_TRACE(static_cast<int>(c.c));
    // Returning the character keeps it; returning u'\0' drops it.
    EXPECT_EQ(LevelSettings::MyValidate(c.c), c.kept ? c.c : u'\0');
  }
}

TEST(LevelSettingsRules, StartTimeIsTidied) {
  struct Case {
    const char* text;
    std::optional<float> song;
    bool typing;
    const char* expect;
  };
  // The text counts milliseconds and the song's length is in seconds, so 120000 is 120 s, past
  // 95.5 s, and becomes 95.5 * 1000 = 95500. The typing flag decides the empty text: it stays
  // empty during typing and turns into 0 afterwards.
  const Case cases[] = {
      {"120000", 95.5f, false, "95500"},  // two minutes into a 95.5 s song: its length
      {"95500", 95.5f, false, "95500"},
      {"-20", 95.5f, false, "0"},
      {"-", 95.5f, true, "-"},            // not a number yet: left as typed
      {"", 95.5f, true, ""},              // being typed in
      {"", 95.5f, false, "0"},            // left empty
      {"1500", std::nullopt, false, "0"}, // no song
      {"99999999999", 95.5f, false, "99999999999"},  // not a 32-bit number: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LevelSettings::TidyStartText(c.text, c.song, c.typing), c.expect);
  }
}

TEST_F(EditorScreens, IndexRowsWrapAtBothEnds) {
  Open(scene::kLevelSettings);
  auto* editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
  struct Row {
    const char* name;
    // Points at the workspace's own static index, so each check after a click reads the current
    // value.
    int32_t* index;
    size_t count;
  };
  const Row rows[] = {{"Difficulty", &LevelEditor::difficulty, editor->difficultySprites.size()},
                      {"Song", &LevelEditor::songId, editor->songs.size()},
                      {"Floor", &LevelEditor::floorId, editor->floors.size()},
                      {"Background", &LevelEditor::backgroundId, editor->backgrounds.size()}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Three entries keep the outcomes apart: from 0, Previous gives 2, Next wraps to 0, and Next
    // again gives 1. With two entries, the last index and the plain step would both be 1.
    ASSERT_GE(r.count, 3u);
    d.Click(std::string(r.name) + " Previous");
    EXPECT_EQ(*r.index, static_cast<int>(r.count) - 1);
    d.Click(std::string(r.name) + " Next");
    EXPECT_EQ(*r.index, 0);
    d.Click(std::string(r.name) + " Next");
    EXPECT_EQ(*r.index, 1);
  }
  // The labels are compared after another frame. Every row ended on index 1, and the floor's label
  // shows that index as it is, counted from zero.
  d.Frames(1);
  EXPECT_EQ(ScreenDriver::FindActive("Floor Number")->GetComponent<bp::Text>()->text, "1");
  EXPECT_EQ(ScreenDriver::FindActive("Song Title")->GetComponent<bp::Text>()->text,
            bp::World::Current().FindObjectOfType<LevelSettings>()->songNames[1]);
}

// Refused characters vanish without a substitute and the spaces around them stay: "Über #1 Run!"
// loses '#' and '!' and becomes "Über 1 Run".
TEST_F(EditorScreens, TypedNamesDropOtherCharactersAndReachTheWorkspace) {
  Open(scene::kLevelSettings);
  d.Retype("Name Field", "Über #1 Run!");
  d.Retype("Author Field", "Zoë");
  d.Frames(1);
  EXPECT_EQ(LevelEditor::levelName, "Über 1 Run");
  EXPECT_EQ(LevelEditor::levelAuthor, "Zoë");
}

TEST_F(EditorScreens, TheColourKeepsItsHueAtSaturationSevenTenthsAndValueNineTenths) {
  // Saturation 0.2 and value 0.4 are both off the expected 0.7 and 0.9, so the checks fail unless
  // opening the screen replaces them and leaves the hue at 0.3.
  LevelEditor::startingColor = bp::HSVToRGB(0.3f, 0.2f, 0.4f);
  Open(scene::kLevelSettings);
  const bp::HSV hsv = bp::RGBToHSV(LevelEditor::startingColor);
  EXPECT_NEAR(hsv.h, 0.3f, 1e-3f);
  EXPECT_NEAR(hsv.s, 0.7f, 1e-3f);
  EXPECT_NEAR(hsv.v, 0.9f, 1e-3f);
  // The number is how far along the slider the click lands. A pointer position gives the hue only
  // roughly, hence the wider tolerance of 0.03.
  d.Click("Start Color Slider", 0.75f);
  EXPECT_NEAR(bp::RGBToHSV(LevelEditor::startingColor).h, 0.75f, 0.03f);
}

TEST_F(EditorScreens, TheNeverTintedSkyKeepsItsColourWhileTheFloorTakesTheLevels) {
  for (int background : {0, 2}) {
    SCOPED_TRACE(background);
    LevelEditor::backgroundId = background;
    LevelEditor::startingColor = bp::HSVToRGB(0.1f, 0.7f, 0.9f);
    Open(scene::kLevelSettings);
    auto* editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
    // Makes sure the tint read next belongs to the background under test.
    ASSERT_EQ(bp::RenderSettings::skybox, editor->backgrounds[static_cast<size_t>(background)]);
    const bp::Color sky = bp::RenderSettings::skybox->GetColor("_Tint");
    const bp::Color floor = editor->floors[0]->color;
    EXPECT_NEAR(floor.r, LevelEditor::startingColor.r, 1e-3f);
    // At hue 0.1 the red channel equals the value, 0.9, so a tinted sky is well clear of white's
    // 1.0 at a tolerance of 0.001.
    if (background == 2) EXPECT_EQ(sky, bp::Color::white());
    else EXPECT_NEAR(sky.r, LevelEditor::startingColor.r, 1e-3f);
  }
}

TEST_F(EditorScreens, ThePreviewStartsAtTheStartTimeAndTheSecondPressStopsIt) {
  LevelEditor::songStartTime = 2000;
  Open(scene::kLevelSettings);
  auto* settings = bp::World::Current().FindObjectOfType<LevelSettings>();
  d.Click("Preview Button");
  ASSERT_TRUE(settings->myAudioSource->isPlaying());
  // The start time is stored in milliseconds: 2000 means 2.0 s into the clip.
  EXPECT_NEAR(settings->myAudioSource->time(), 2.0f, 0.1f);
  EXPECT_EQ(settings->playButtonImage->sprite, settings->pauseSprite);
  d.Click("Preview Button");
  EXPECT_FALSE(settings->myAudioSource->isPlaying());
  EXPECT_EQ(settings->playButtonImage->sprite, settings->playSprite);
}

TEST_F(EditorScreens, DeletingTheLevelAsksFirstThenRemovesTheSlotAndGoesToTheMenu) {
  // SaveLevel writes to the slot named here, which creates save5.dat for the test to delete.
  LevelEditor::currentSave = "5";
  ASSERT_TRUE(LevelEditor::SaveLevel());
  Open(scene::kLevelSettings);
  d.Click("Delete Button");
  EXPECT_TRUE(ScreenDriver::FindActive("Deletion Menu"));
  // The button is hidden while the question is open. Cancelling has to bring it back, or the
  // second click on it below would find nothing.
  EXPECT_FALSE(ScreenDriver::FindActive("Delete Button"));
  d.Click("Cancel Delete Button");
  EXPECT_FALSE(ScreenDriver::FindActive("Deletion Menu"));
  EXPECT_TRUE(fs::exists(d.folder / "save5.dat"));
  d.Click("Delete Button");
  d.Click("Confirm Delete Button");
  d.Frames(2);
  EXPECT_FALSE(fs::exists(d.folder / "save5.dat"));
  EXPECT_EQ(d.Scene(), scene::kMenu);
}

// ------------------------------------------------------------ HUB

TEST_F(EditorScreens, HubButtonsFollowTheSceneRegistry) {
  Open(scene::kHub);
  auto* hub = bp::World::Current().FindObjectOfType<HubManager>();
  // A fixed count: adding or removing a hub destination means changing it here, and index 2 used
  // below must stay valid.
  ASSERT_EQ(hub->destinations.size(), 5u);
  for (const HubManager::Destination& dest : hub->destinations) {
    SCOPED_TRACE(dest.scene);
    // The expectation comes from the registry and not from a list of names, so it holds whichever
    // screens are registered. Button, reason text and label opacity must all agree with it.
    const bool exists = bp::SceneManager::Exists(dest.scene);
    EXPECT_EQ(dest.button->interactable, exists);
    EXPECT_EQ(dest.reason->gameObject()->activeInHierarchy(), !exists);
    EXPECT_EQ(dest.label->color.a < 1.0f, !exists);
  }
  // A screen lights up by merely being registered.
  const std::string late = "Hub Test Screen";
  hub->destinations[2].scene = late;
  hub->RefreshAvailability();
  EXPECT_FALSE(hub->destinations[2].button->interactable);
  // An empty builder is enough, since availability depends on the name being registered and the
  // scene is not loaded here.
  bp::SceneManager::Register(late, [] {});
  hub->RefreshAvailability();
  EXPECT_TRUE(hub->destinations[2].button->interactable);
  EXPECT_FALSE(hub->destinations[2].reason->gameObject()->activeInHierarchy());
  // An unavailable screen refuses with a log line instead of loading nothing.
  hub->GoToScene("No Such Screen");
  // Lets a frame pass so that a scene change, had one been requested, would show in the next
  // check.
  d.Frames(1);
  EXPECT_EQ(d.Scene(), scene::kHub);
  EXPECT_TRUE(d.Logged("not in this build"));
}

TEST_F(EditorScreens, HubSavesIntoTheSlotAndHelpTogglesBack) {
  LevelEditor::currentSave = "3";
  LevelEditor::levelName = "Saved From The Hub";
  Open(scene::kHub);
  d.Click("Save Button");
  Level stored;
  // Reads the file itself, because the workspace held this name before the save and would prove
  // nothing.
  ASSERT_EQ(ReadSaveFile(d.folder / "save3.dat", stored, nullptr), SaveFileStatus::Ok);
  EXPECT_EQ(stored.name, "Saved From The Hub");
  EXPECT_EQ(ScreenDriver::FindActive("Save Status")->GetComponent<bp::Text>()->text, "Saved to slot 3");
  EXPECT_FALSE(ScreenDriver::FindActive("Help Panel"));
  d.Click("Help Button");
  EXPECT_TRUE(ScreenDriver::FindActive("Help Panel"));
  d.Click("Help Button");
  EXPECT_FALSE(ScreenDriver::FindActive("Help Panel"));
}

TEST_F(EditorScreens, HubPlayTestStartsAtTheLevelsStart) {
  // Stands for a start left over from the flat editor. By the time the play-test is up, 300 must
  // have become 0 and the way back must lead to the hub.
  LevelEditor::playtestStart = {.distance = 300, .shape = 2, .returnScene = scene::kFlatEditor};
  Open(scene::kHub);
  d.Click("Play Test Button");
  d.Frames(2);
  EXPECT_EQ(d.Scene(), scene::kPlaytester);
  EXPECT_EQ(LevelEditor::playtestStart.distance, 0.0f);
  EXPECT_EQ(LevelEditor::playtestStart.returnScene, scene::kHub);
}

// ------------------------------------------------------------ the play-test

TEST_F(EditorScreens, ThePlayTestsSongStartsAtTheStartTime) {
  LevelEditor::songStartTime = 1500;
  Open(scene::kPlaytester);
  auto* playtester = bp::World::Current().FindObjectOfType<Playtester>();
  ASSERT_TRUE(playtester->musicSource->clip());
  EXPECT_EQ(playtester->musicSource->clip(), LevelEditor::song);
  d.Frames(30);  // the music starts once the avatar moves
  ASSERT_TRUE(playtester->musicSource->isPlaying());
  // The 30 frames last 0.6 s at 50 a second, and the music misses the part before the avatar
  // moves. From 1500 ms that gives about 2.0 s, and the tolerance of 0.15 still admits the full
  // 0.6.
  EXPECT_NEAR(playtester->musicSource->time(), 1.5f + 0.5f, 0.15f);
}

TEST_F(EditorScreens, APlayTestFromTheFlatEditorStartsThereAndQuitsBackToIt) {
  bool returned = false;
  bp::SceneManager::Register("Return Test Screen", [&returned] { returned = true; });
  // The flat list is cut into rows of five: a speed portal at 100, behind the start at 200, and a
  // spike at 400. Ten frames at 12.9 cover about 2.6 units, so the run stays far from the spike.
  LevelEditor::levelData =
      ArrayToGrid(IntArray{+EditorItem::SpeedNormal, 100, 0, 0, 0, +EditorItem::Spike, 400, 0, 0, 0}, 5);
  LevelEditor::playtestStart = {.distance = 200, .shape = 1, .mini = true, .upsideDown = false, .speed = 12.9f,
                                .returnScene = "Return Test Screen"};
  Open(scene::kPlaytester);
  EXPECT_NEAR(PathFollower::distanceTravelled, 200.0f, 1.0f);
  auto* playtester = bp::World::Current().FindObjectOfType<Playtester>();
  // 100 units at 10.4, then 100 at 12.9 after the portal.
  EXPECT_NEAR(playtester->SongPosition(), 100.0f / 10.4f + 100.0f / 12.9f, 1e-3f);
  EXPECT_NEAR(bp::World::Current().FindObjectOfType<CameraPlayback>()->currentTime,
              playtester->SecondsToReach(LevelEditor::levelData, 200.0f), 0.05f)
      << "the camera flight joins where the song does";
  d.Key(bp::Key::Space);  // the run starts there when the maker is ready
  d.Frames(10);
  auto* avatar = bp::World::Current().FindObjectOfType<PlayerScriptEditor>();
  EXPECT_EQ(avatar->GetCubeShape(), 1);
  EXPECT_TRUE(avatar->isSmall);
  d.Click("Pause Button");
  // The object keeps the name "Hub Button" whatever its label says, so the test finds it by that
  // name and checks the label separately.
  EXPECT_EQ(ScreenDriver::FindActive("Hub Button")->GetComponentInChildren<bp::Text>()->text, "Back");
  d.Click("Hub Button");
  d.Frames(2);
  // The flag shows that the registered builder ran, and the scene name that the screen became the
  // current one.
  EXPECT_TRUE(returned);
  EXPECT_EQ(d.Scene(), "Return Test Screen");
}
