// The settings driven as a player would, from the main menu and over a
// paused level, each one taking effect: the volumes on the mixer, the
// bindings on the jump and the pause, the UI scale on the layout, the
// colour-blind palette on the hazards' materials, and the calibration's
// proposal on the audio offset.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/content/Palette.h"
#include "game/menus/BindingRow.h"
#include "game/menus/CalibrationView.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/OffsetCalibration.h"
#include "game/settings/Settings.h"
#include "game/settings/SettingsFile.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

// Runs real scenes through a ScreenDriver and looks for a changed setting in up to three places:
// Settings::Current(), the system it acts on, and the JSON file as Stored() reads it back. Clicks
// and keys are queued as events and handled by the frames the driver runs, so checks come after
// those frames. The settings, the mixer, the canvas scale and the screen size outlive a single
// test, which is why the fixture puts the defaults back on both sides. OffsetCalibrationMedian
// does without scenes and checks the calibration's arithmetic alone.
const char* FirstLevel() { return BuiltinLevels()[0].sceneName; }

// The driver is a member, so it is built before SetUp and destroyed after TearDown. Its folder
// therefore exists when the config path is pointed into it, and its engine is still alive when the
// defaults are applied at the end.
class SettingsEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (driver.folder / "config").c_str(), 1);
    // The assignment changes just the stored values; ApplyToGame carries them on to the mixer, the
    // canvas and the other systems. Both steps are needed, in this order.
    Settings::Current() = Settings{};
    SettingsMenu::ApplyToGame();
    RegisterAllScenes();
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    Settings::Current() = Settings{};
    SettingsMenu::ApplyToGame();
    // The UI scale test changes the screen size, and clicks at fixed pixels in other tests depend
    // on it.
    bp::Screen::SetSize(1920, 1080);
  }
  // Reads the file anew on each call, so it shows what was written to disk and not what
  // Settings::Current() holds. The path has to match the folder SetUp gives as XDG_CONFIG_HOME.
  Settings Stored() const { return SettingsFile(driver.folder / "config" / "beatpath" / "settings.json").Load(); }
  // Gives null when no active object has the name or when it carries no Text. Most callers use the
  // result directly, so the widget must be on show at that moment.
  static bp::Text* TextOf(const std::string& name) {
    bp::GameObject* go = ScreenDriver::FindActive(name);
    return go ? go->GetComponentInChildren<bp::Text>(true) : nullptr;
  }
  // Starts the first level and runs a little of it.
  void StartLevel() {
    ASSERT_TRUE(driver.engine.LoadSceneNow(FirstLevel()));
    driver.Frames(2);
    // The run waits for a first press. The 20 frames after it are 0.4 s at the driver's 1/50 s a
    // frame, enough to get past the distance checked below.
    driver.ClickAt({300, 540});
    driver.Frames(20);
    ASSERT_GT(PathFollower::distanceTravelled, 1.0f);
  }
  ScreenDriver driver;
};

TEST_F(SettingsEffect, OverAPausedLevelTheSettingsChangeAndGoBackToTheSamePause) {
  StartLevel();
  driver.Key(bp::Key::Escape);
  ASSERT_TRUE(PauseMenuManager::paused);
  // Kept to show two things later: that the visit to the settings does not move the run at all,
  // and that resuming does.
  const float distance = PathFollower::distanceTravelled;

  driver.Click("Settings Button");
  EXPECT_EQ(ScreenDriver::FindActive("Pause Menu"), nullptr) << "the pause menu steps aside";
  ASSERT_NE(ScreenDriver::FindActive("Settings Over Pause"), nullptr);
  for (const char* row : {"Music volume Label", "Effects volume Label", "Audio offset Label", "Visual offset Label",
                          "Full screen Label", "V-sync (from the next start) Label", "UI scale Label",
                          "Jump key Label", "Pause key Label", "Jump button Label", "Pause button Label",
                          "Colour-blind palette Label", "Calibrate audio offset Label"}) {
    bp::GameObject* label = ScreenDriver::FindActive(row);
    ASSERT_NE(label, nullptr) << row;
    const bp::UIRect r = bp::UISystem::Current()->ScreenRectOf(label);
    EXPECT_GT(r.width, 0.0f) << row << " is shown";
  }

  // Fraction 0 clicks the slider's left edge. The tolerance allows for a value that does not land
  // exactly on the end, and the music group must stay at full volume.
  driver.Click("Effects Volume Slider", 0.0f);
  EXPECT_NEAR(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Effects), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Music), 1.0f);
  driver.Click("Audio Offset Up");

  // Escape goes back to the pause menu, not on into the level.
  driver.Key(bp::Key::Escape);
  driver.Frames(1);
  EXPECT_EQ(ScreenDriver::FindActive("Settings Over Pause"), nullptr);
  EXPECT_NE(ScreenDriver::FindActive("Pause Menu"), nullptr);
  EXPECT_TRUE(PauseMenuManager::paused);
  EXPECT_EQ(driver.Scene(), FirstLevel());
  EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, distance);
  EXPECT_NEAR(Stored().effectsVolume, 0.0f, 0.05f);
  // A single click on Audio Offset Up gives exactly one step, which holds because the fixture
  // starts from the default offset. Reading it from the file shows that leaving by Escape saves,
  // as the Back button does.
  EXPECT_EQ(Stored().audioOffsetMs, SettingsMenu::kOffsetStepMs);

  // And the pause menu still resumes the run.
  driver.Key(bp::Key::Escape);
  EXPECT_FALSE(PauseMenuManager::paused);
  driver.Frames(5);
  EXPECT_GT(PathFollower::distanceTravelled, distance);
}

TEST_F(SettingsEffect, ThePauseMenusSliderAndTheSettingsShowOneMusicVolume) {
  StartLevel();
  driver.Key(bp::Key::Escape);
  driver.Click("Slider", 0.25f);
  // The value is read back and not assumed to be 0.25, since the click lands at a fraction of the
  // widget's width and not of the slider's range. The settings slider can then be compared with it
  // exactly.
  const float chosen = Settings::Current().musicVolume;
  EXPECT_NEAR(chosen, 0.25f, 0.1f);
  driver.Click("Settings Button");
  auto* slider = ScreenDriver::FindActive("Music Volume Slider")->GetComponent<bp::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), chosen);
  driver.Click("Music Volume Slider", 1.0f);
  driver.Click("Back Button");
  driver.Frames(1);
  // The pause menu was hidden while the volume changed, so its slider has to take up the new value
  // when it comes back.
  auto* pauseSlider = ScreenDriver::FindActive("Slider")->GetComponent<bp::Slider>();
  EXPECT_NEAR(pauseSlider->value(), 1.0f, 0.05f);
  EXPECT_NEAR(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Music), 1.0f, 0.05f);
}

TEST_F(SettingsEffect, RebindingTakesTheNextKeyAndEscapeCancels) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  EXPECT_EQ(TextOf("Jump Key Binding")->text, "Space, Up");
  driver.Click("Jump Key Binding");
  EXPECT_EQ(TextOf("Jump Key Binding")->text, BindingRow::kWaitingForKey);
  driver.Key(bp::Key::J);
  // Rebinding replaces the whole list: the two default keys, Space and Up, give way to J alone.
  EXPECT_EQ(Settings::Current().jumpKeys, std::vector<bp::Key>{bp::Key::J});
  EXPECT_EQ(TextOf("Jump Key Binding")->text, "J");

  driver.Click("Pause Key Binding");
  // A row that is waiting takes Escape as "cancel", so neither the binding nor the screen changes.
  driver.Key(bp::Key::Escape);
  EXPECT_EQ(Settings::Current().pauseKeys, std::vector<bp::Key>{bp::Key::Escape});
  EXPECT_EQ(TextOf("Pause Key Binding")->text, "Escape");
  EXPECT_EQ(driver.Scene(), scene::kSettings) << "the Escape that cancels does not leave the screen";

  driver.Click("Back Button");
  driver.Frames(2);
  EXPECT_EQ(Stored().jumpKeys, std::vector<bp::Key>{bp::Key::J});

  // The new key jumps in a level; the old one no longer does.
  ASSERT_TRUE(driver.engine.LoadSceneNow(FirstLevel()));
  driver.Frames(2);
  auto* player = bp::World::Current().FindObjectOfType<PlayerScript>();
  ASSERT_NE(player, nullptr);
  // The events are queued by hand because driver.Key also runs the frame of the release, and
  // jumpInput has to be read while the key is still down.
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Space));
  driver.Frames(1);
  EXPECT_FALSE(player->jumpInput);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Space));
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::J));
  driver.Frames(1);
  EXPECT_TRUE(player->jumpInput);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::J));
  driver.Frames(1);
}

TEST_F(SettingsEffect, AControllerButtonRowTakesTheNextButton) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  driver.Click("Jump Button Binding");
  EXPECT_EQ(TextOf("Jump Button Binding")->text, BindingRow::kWaitingForButton);
  driver.Key(bp::Key::J);  // a key does not bind a controller row
  // StickUp arrives as a pad button like the others, yet the row passes over it and goes on
  // waiting until X comes.
  bp::Input::QueueEvent(bp::InputScript::PadDown(bp::PadButton::StickUp));  // nor the stick
  driver.Frames(1);
  bp::Input::QueueEvent(bp::InputScript::PadDown(bp::PadButton::X));
  driver.Frames(1);
  // The setting keeps the button's name in lower case, "x", while the row shows it as "X".
  EXPECT_EQ(Settings::Current().jumpButtons, std::vector<std::string>{"x"});
  EXPECT_EQ(TextOf("Jump Button Binding")->text, "X");
  EXPECT_EQ(TextOf("Pause Button Binding")->text, "Start");
}

// Every widget shown on a canvas lies on the screen.
void ExpectAllOnScreen(const std::string& where) {
  bp::UISystem* ui = bp::UISystem::Current();
  // Layout is run here so that the rectangles belong to the present screen size and scale, not to
  // an earlier frame.
  ui->Layout();
  const float w = static_cast<float>(bp::Screen::width()), h = static_cast<float>(bp::Screen::height());
  for (bp::GameObject* go : bp::World::Current().objects()) {
    if (!go || go->isTemplate() || !go->activeInHierarchy() || !go->GetComponent<bp::Graphic>()) continue;
    const bp::UIRect r = ui->ScreenRectOf(go);
    // Skips what has no width or lies wholly to the left or right. On a 1280 wide screen a widget
    // starting at 1300 is passed over, but one from 1270 to 1320 is checked and fails. Nothing is
    // skipped for lying above or below the screen.
    if (r.width <= 0 || r.x > w || r.xMax() < 0) continue;  // pages parked beside the screen
    EXPECT_GE(r.x, -1.0f) << where << ": " << go->name;
    EXPECT_GE(r.y, -1.0f) << where << ": " << go->name;
    EXPECT_LE(r.xMax(), w + 1.0f) << where << ": " << go->name;
    EXPECT_LE(r.yMax(), h + 1.0f) << where << ": " << go->name;
  }
}

TEST_F(SettingsEffect, TheUiScaleGrowsTheLayoutAndNothingRunsOffTheScreen) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  // Twelve clicks are enough to reach the upper limit, and the value must hold there: 200 per
  // cent, which the canvas takes as a factor of 2.0.
  for (int i = 0; i < 12; ++i) driver.Click("UI Scale Up");
  EXPECT_EQ(Settings::Current().uiScalePercent, Settings::kMaxUiScalePercent);
  EXPECT_FLOAT_EQ(bp::Canvas::userScale(), 2.0f);
  EXPECT_EQ(TextOf("UI Scale Value")->text, "200 %");

  struct Screen {
    int width, height;
  };
  // Three sizes are 16:9 and the last is 16:10, so the layout is also tried in another shape.
  for (const Screen size : {Screen{1280, 720}, Screen{1920, 1080}, Screen{3840, 2160}, Screen{1680, 1050}}) {
    bp::Screen::SetSize(size.width, size.height);
    const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
    // The main menu and a paused level at 200 % against 100 %.
    auto playHeight = [&](float scale) {
      // Sets the canvas directly and leaves Settings at 200 per cent. The menu is loaded
      // afterwards, so it is laid out at the scale under test.
      bp::Canvas::SetUserScale(scale);
      EXPECT_TRUE(driver.engine.LoadSceneNow(scene::kMenu));
      driver.Frames(2);
      if (scale > 1) ExpectAllOnScreen(where + " menu");
      return bp::UISystem::Current()->ScreenRectOf(ScreenDriver::FindActive("Play Button")).height;
    };
    const float normal = playHeight(1.0f);
    // The doubled scale comes second on purpose: it stays in force for the pause menu and settings
    // checks further down.
    const float doubled = playHeight(2.0f);
    // The button has to grow clearly but need not double. If it is 100 pixels high at normal
    // scale, anything above 110 and up to 200.5 passes.
    EXPECT_GT(doubled, normal * 1.1f) << where << ": the menu grows";
    EXPECT_LE(doubled, normal * 2.0f + 0.5f) << where;

    ASSERT_TRUE(driver.engine.LoadSceneNow(FirstLevel()));
    driver.Frames(2);
    driver.Key(bp::Key::Escape);
    ASSERT_TRUE(PauseMenuManager::paused);
    ExpectAllOnScreen(where + " pause menu");
    driver.Click("Settings Button");
    ExpectAllOnScreen(where + " settings over the pause");
    // The first Escape closes the settings and the second resumes the run, so the next size does
    // not begin with the game paused.
    driver.Key(bp::Key::Escape);
    driver.Key(bp::Key::Escape);
  }
}

// Every hazard and block part of a level wears the scheme's colour.
void ExpectLevelInScheme(const Palette::HazardScheme& scheme) {
  int hazards = 0, blocks = 0;
  for (bp::GameObject* go : bp::World::Current().objects()) {
    auto* renderer = go ? go->GetComponent<bp::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMaterial()) continue;
    // Parts are told apart by the name of their material, so renaming "Hazard Glow" or "Block" in
    // the content means changing it here too.
    const std::string& name = renderer->sharedMaterial()->name;
    if (name == "Hazard Glow") {
      EXPECT_EQ(renderer->sharedMaterial()->color, scheme.hazardGlow) << go->name;
      ++hazards;
    } else if (name == "Block") {
      EXPECT_EQ(renderer->sharedMaterial()->color, scheme.blockBody) << go->name;
      EXPECT_EQ(renderer->sharedMaterial()->edgeLineColor, scheme.blockEdge) << go->name;
      ++blocks;
    }
  }
  // Without these counts a level in which no material name matched would pass with nothing
  // compared.
  EXPECT_GT(hazards, 0);
  EXPECT_GT(blocks, 0);
}

TEST_F(SettingsEffect, TheColourBlindPaletteRecoloursTheHazardsAndBlocks) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(FirstLevel()));
  driver.Frames(2);
  // The standard colours are checked first, so that the later check proves a change.
  ExpectLevelInScheme(Palette::StandardScheme());

  driver.Key(bp::Key::Escape);
  driver.Click("Settings Button");
  driver.Click("Colour Blind Toggle");
  EXPECT_TRUE(Settings::Current().colourBlindPalette);
  // Checked while the settings are still open over the level: the toggle recolours the materials
  // already in use, with no reload.
  ExpectLevelInScheme(Palette::ColourBlindScheme());
  driver.Click("Back Button");
  EXPECT_TRUE(Stored().colourBlindPalette);

  // A level loaded afterwards starts in it too.
  ASSERT_TRUE(driver.engine.LoadSceneNow(FirstLevel()));
  driver.Frames(2);
  ExpectLevelInScheme(Palette::ColourBlindScheme());
}

TEST_F(SettingsEffect, LeavingKeepsTheKeysAnotherVersionWroteAndAScriptedRunWritesNothing) {
  const auto file = driver.folder / "config" / "beatpath" / "settings.json";
  // Nothing has saved any settings in this fresh folder yet, so the directory for the hand-written
  // file has to be made first.
  std::filesystem::create_directories(file.parent_path());
  { std::ofstream(file) << R"({"language": "de", "uiScalePercent": 150})"; }
  // SetUp left the defaults in memory. Loading the file brings in the 150 per cent, which must
  // still be there after the screen saves on leaving.
  Settings::Current() = SettingsFile(file).Load();
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  driver.Click("Vsync Toggle");
  driver.Click("Back Button");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The raw text is searched because the point is a key that has to survive the load and save,
  // whatever Settings itself does with it.
  EXPECT_NE(text.find("\"language\": \"de\""), std::string::npos) << text;
  EXPECT_EQ(Stored().uiScalePercent, 150);
  EXPECT_FALSE(Stored().vsync);

  // With keepsFile off, the second toggle turns V-sync on again in memory, but Back must leave the
  // file at the earlier false.
  SettingsMenu::keepsFile = false;
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  driver.Click("Vsync Toggle");
  driver.Click("Back Button");
  // The flag is static, so it is switched on again for the tests that follow.
  SettingsMenu::keepsFile = true;
  EXPECT_FALSE(Stored().vsync) << "the file is as it was";
}

TEST(OffsetCalibrationMedian, IsTheMiddleTapErrorAndShrugsOffStrayTaps) {
  constexpr double beat = 0.6;
  struct Case {
    const char* name;
    std::vector<double> errorsMs;  // each tap's distance from a click
    std::optional<int> proposedMs;
  };
  // The proposal is the median. The stray case sorts to -280, 30, 30, 35, 35, 40, 250, whose
  // middle is 35, while the two far taps merely take up the ends. Three taps propose nothing, four
  // are enough. All errors stay below 300 ms, half of the 0.6 s beat, so the nearest click is the
  // one each tap was meant for.
  const Case cases[] = {
      {"steady late taps", {40, 40, 40, 40, 40}, 40},
      {"early taps", {-30, -25, -35, -30}, -30},
      {"odd count", {10, 50, 20, 40, 30}, 30},
      {"even count averages the middle two", {10, 20, 30, 40}, 25},
      {"a stray tap does not pull it", {35, 30, 40, 250, 35, -280, 30}, 35},
      {"too few taps", {40, 40, 40}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OffsetCalibration calibration(beat);
    // Tap i is placed around click i + 3. The first late tap comes at 3 * 0.6 + 0.040 = 1.84 s and
    // must be measured as 40 ms after the click at 1.8 s.
    for (size_t i = 0; i < c.errorsMs.size(); ++i)
      calibration.AddTap(beat * static_cast<double>(i + 3) + c.errorsMs[i] / 1000.0);
    EXPECT_EQ(calibration.ProposedOffsetMs(), c.proposedMs);
  }
}

TEST_F(SettingsEffect, TheCalibrationProposesTheMedianAndKeepsItOnlyWhenKept) {
  ASSERT_TRUE(driver.engine.LoadSceneNow(scene::kSettings));
  driver.Frames(2);
  // An offset of 10 differs from both the default and the 45 proposed below, so it shows clearly
  // whether discarding left it alone.
  Settings::Current().audioOffsetMs = 10;

  // Discarded: the offset stays.
  driver.Click("Calibrate Button");
  auto* view = ScreenDriver::FindActive("Calibration")->GetComponent<CalibrationView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->clickTrack->isPlaying());
  // Every tap is given at 0.045 s, 45 ms after the click at zero, so the median is 45 whatever the
  // number of taps wanted.
  for (int i = 0; i < OffsetCalibration::kTapsWanted; ++i) view->TapAt(0.045);
  ASSERT_EQ(view->proposal(), 45);
  driver.Key(bp::Key::Escape);
  EXPECT_EQ(ScreenDriver::FindActive("Calibration"), nullptr);
  EXPECT_EQ(Settings::Current().audioOffsetMs, 10);
  EXPECT_EQ(driver.Scene(), scene::kSettings);

  // Kept: taps by the jump key on the click track's own clock.
  driver.Click("Calibrate Button");
  // Reopening starts afresh: the taps of the discarded round no longer count, so there is nothing
  // to keep yet.
  EXPECT_FALSE(ScreenDriver::FindActive("Keep Button")->GetComponent<bp::Button>()->interactable);
  for (int i = 0; i < OffsetCalibration::kTapsWanted; ++i) driver.Key(bp::Key::Space);
  EXPECT_EQ(view->calibration().tapCount(), OffsetCalibration::kTapsWanted);
  EXPECT_FALSE(view->clickTrack->isPlaying()) << "the clicks stop when the taps are in";
  const std::optional<int> proposed = view->proposal();
  ASSERT_TRUE(proposed.has_value());
  // These taps do not follow the beat, so the proposal can be bounded but not foretold. No tap is
  // further than half a beat from its nearest click; seconds times 500 gives that half in
  // milliseconds, and 1 is added for rounding. A beat of 0.6 s would allow 301.
  EXPECT_LE(std::abs(*proposed), static_cast<int>(CalibrationView::kBeatSeconds * 500) + 1);
  EXPECT_NE(TextOf("Calibration Result")->text.find(std::to_string(*proposed)), std::string::npos);
  driver.Click("Keep Button");
  EXPECT_EQ(Settings::Current().audioOffsetMs, *proposed);
  // Keeping the proposal must also refresh the offset row on the settings screen, not just the
  // stored value.
  EXPECT_EQ(TextOf("Audio Offset Value")->text.find(std::to_string(*proposed)) != std::string::npos, true);
}

}  // namespace
}  // namespace beatpath
