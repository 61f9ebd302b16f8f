// The pause menu: the time-scale rules of pausing and resuming, which sounds
// go on, the fade to black in real time and the scene it leads to, the
// practice label, the path toggle, the volume slider and the publisher build
// that hides practice and volume.

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/settings/Settings.h"
#include "tests/game/player/PracticeWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

TEST(PauseMenu, PauseStopsGameTimeAndResumeRestartsIt) {
  PracticeWorld w;
  w.Step(10);
  PracticeScene s = w.scene();
  s.levelMusic->Play();

  w.Tap(bp::Key::Escape);
  EXPECT_TRUE(PauseMenuManager::paused);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.0f);
  EXPECT_TRUE(s.menu->uiObject->activeSelf());
  EXPECT_TRUE(s.levelMusic->isPaused());
  // Read after the pause, so the ten frames that follow can be compared exactly: real time goes on
  // but the follower must not move.
  const float distance = PathFollower::distanceTravelled;
  for (int i = 0; i < 10; ++i) w.engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, distance);
  // Input reads as released while paused.
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Space));
  w.Frame();
  EXPECT_FALSE(s.player->jumpInput);
  // The key is let go before resuming. Otherwise Space would still be down when game time restarts
  // and the avatar would jump.
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Space));

  w.Tap(bp::Key::Escape);
  EXPECT_FALSE(PauseMenuManager::paused);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  EXPECT_FALSE(s.menu->uiObject->activeSelf());
  EXPECT_TRUE(s.levelMusic->isPlaying());
  // Shows that the follower itself moves again, beyond the restored time scale.
  w.Step(5);
  EXPECT_GT(PathFollower::distanceTravelled, distance);
}

TEST(PauseMenu, ResumeWithoutMusicLeavesSoundsPaused) {
  struct Case {
    bool resumeMusic;
    bool playing;
  };
  // Both ways of resuming restart game time; the argument decides only about the sounds. Without
  // it the source keeps its place at 2.5 s and stays silent.
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    PracticeWorld w;
    PracticeScene s = w.scene();
    s.levelMusic->Play();
    s.levelMusic->SetTime(2.5f);
    s.menu->Pause();
    s.menu->Resume(c.resumeMusic);
    EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
    EXPECT_EQ(s.levelMusic->isPlaying(), c.playing);
    EXPECT_NEAR(s.levelMusic->time(), 2.5f, 0.05f);  // goes on from where it stopped
  }
}

TEST(PauseMenu, FadeTargetTable) {
  struct Case {
    const char* scene;
    bool practice;
    const char* next;
  };
  // Practice matters only for the Playtester scene. The online player leads to its hub in either
  // mode, and a scene name without a rule of its own, such as Sandbox, falls back to the Menu.
  const Case cases[] = {{"Playtester", false, "Submission"},
                        {"Playtester", true, "HUB"},
                        {"Online Levels Player", false, "Online Levels Hub"},
                        {"Online Levels Player", true, "Online Levels Hub"},
                        {"Delightful Dance", false, "Menu"},
                        {"Cosmic Growl", true, "Menu"},
                        {"Sandbox", false, "Menu"}};
  for (const Case& c : cases)
    EXPECT_EQ(PauseMenuManager::NextSceneAfter(c.scene, c.practice), c.next) << c.scene << " " << c.practice;
}

TEST(PauseMenu, QuitWhilePausedFadesInRealTimeAndLeaves) {
  // Set by the scene's builder, so it turns true only when the Menu is really built and not when
  // the change is merely requested.
  bool menuBuilt = false;
  bp::SceneManager::Register("Menu", [&menuBuilt] { menuBuilt = true; });
  PracticeWorld w;
  PracticeScene s = w.scene();
  bp::GameObject* square = bp::World::Current().CreateGameObject("Blackout");
  auto* image = square->AddComponent<bp::Image>();
  image->color = bp::Color{0, 0, 0, 0};
  square->SetActive(false);
  s.menu->blackoutSquare = square;

  s.menu->StartPractice();
  w.Step(20);
  // Leaves a checkpoint behind, without which the check for an empty list at the end would pass
  // trivially.
  s.player->MakeCheckpoint();
  // Pausing first sets the time scale to 0, so a fade driven by game time would never advance and
  // the Menu would never come.
  s.menu->Pause();
  s.menu->QuitToMenu();
  EXPECT_TRUE(square->activeSelf());
  // Paused: game time stands still, the fade runs on real time.
  for (int i = 0; i < 30; ++i) w.engine.RunFrame(1.0f / 60.0f);
  // The fade lasts one second, so 30 frames of 1/60 s bring the alpha to 0.5.
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  EXPECT_FALSE(menuBuilt);
  // At most 62 frames or 1.03 s in all, just past the end of the fade. The loop stops as soon as
  // the Menu is built. From then on only static state is checked, because the square and the menu
  // belonged to the old scene.
  for (int i = 0; i < 32 && !menuBuilt; ++i) w.engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(menuBuilt);
  EXPECT_EQ(bp::SceneManager::activeSceneName(), "Menu");
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  EXPECT_FALSE(PauseMenuManager::inPracticeMode);
  EXPECT_TRUE(CheckpointScript::All().empty());
}

TEST(PauseMenu, QuitToHubLeavesAtOnceWithTimeRunning) {
  bool hubBuilt = false;
  bp::SceneManager::Register("HUB", [&hubBuilt] { hubBuilt = true; });
  PracticeWorld w;
  w.scene().menu->StartPractice();
  w.scene().player->MakeCheckpoint();
  w.scene().menu->Pause();
  w.scene().menu->QuitToHub();
  // Checked before the next frame: QuitToHub restores the time scale and ends practice inside the
  // call, without a fade. The scene change itself follows in the frame below.
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  EXPECT_FALSE(PauseMenuManager::inPracticeMode);
  w.Frame();
  EXPECT_TRUE(hubBuilt);
  EXPECT_TRUE(CheckpointScript::All().empty());
}

TEST(PauseMenu, ControlsFollowTheirWidgets) {
  PracticeWorld w;
  PracticeScene s = w.scene();
  bp::World& world = bp::World::Current();
  auto* label = world.CreateGameObject("Label")->AddComponent<bp::Text>();
  label->text = "Practice";
  auto* toggle = world.CreateGameObject("Toggle")->AddComponent<bp::Toggle>();
  auto* slider = world.CreateGameObject("Slider")->AddComponent<bp::Slider>();
  bp::GameObject* viewer = world.CreateGameObject("Path Viewer");
  // The widgets are handed over after the scene is built, and each change below needs one frame
  // before the menu passes it on.
  s.menu->practiceButtonText = label;
  s.menu->pathToggle = toggle;
  s.menu->volumeSlider = slider;
  s.menu->pathViewer = viewer;

  // The label follows practice mode only while paused.
  PauseMenuManager::inPracticeMode = true;
  // Practice mode is already on, but the menu is not paused, so the old text must survive this
  // frame.
  w.Frame();
  EXPECT_EQ(label->text, "Practice");
  s.menu->Pause();
  w.Frame();
  EXPECT_EQ(label->text, "End Practice");
  PauseMenuManager::inPracticeMode = false;
  w.Frame();
  EXPECT_EQ(label->text, "Practice Mode");

  toggle->SetIsOn(true);
  w.Frame();
  EXPECT_TRUE(viewer->activeSelf());
  // The toggle drives both the viewer object and the static pathOn. The second is what the next
  // attempt reads.
  EXPECT_TRUE(PauseMenuManager::pathOn);
  toggle->SetIsOn(false);
  w.Frame();
  EXPECT_FALSE(viewer->activeSelf());
  EXPECT_FALSE(PauseMenuManager::pathOn);

  slider->SetValue(0.3f);
  w.Frame();
  EXPECT_FLOAT_EQ(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Music), 0.3f);
  // The slider belongs to the music alone, so the effects group must keep its full volume.
  EXPECT_FLOAT_EQ(bp::AudioMixer::Global().groupVolume(bp::AudioGroup::Effects), 1.0f);
  // The mixer is global. Applying default settings puts the music volume back, or 0.3 would leak
  // into later tests.
  Settings{}.ApplyVolumes();
}

TEST(PauseMenu, PathViewKeepsItsStateAcrossAttempts) {
  PracticeWorld w;
  // The same level with a path view and its toggle in the scene data.
  bp::SceneManager::Register("Path View Level", [] {
    BuildPracticeScene();
    bp::World& world = bp::World::Current();
    // The viewer is found by its tag, and the lookup sees active objects only. The checks below
    // therefore use FindWithTag to tell whether it is shown.
    world.CreateGameObject("Path Viewer")->SetTag("PathViewer");
    world.FindObjectOfType<PauseMenuManager>()->pathToggle =
        world.CreateGameObject("Toggle")->AddComponent<bp::Toggle>();
  });
  w.engine.LoadSceneNow("Path View Level");
  w.Frame();
  PauseMenuManager* menu = w.scene().menu;
  EXPECT_FALSE(bp::World::Current().FindWithTag("PathViewer"));  // hidden at start, toggle off
  menu->pathToggle->SetIsOn(true);
  w.Frame();
  ASSERT_TRUE(bp::World::Current().FindWithTag("PathViewer"));
  EXPECT_TRUE(PauseMenuManager::pathOn);

  // The reload builds a new toggle and a new viewer, so neither object can carry the choice over.
  // Only the static pathOn survives, and the new menu must apply it to both.
  w.Reload();
  // The old pointer belonged to the scene that was just replaced and has to be looked up again.
  menu = w.scene().menu;
  EXPECT_TRUE(menu->pathToggle->isOn());
  EXPECT_TRUE(bp::World::Current().FindWithTag("PathViewer"));
  // Static state again: left on, it would show the path in any later test that builds a viewer.
  PauseMenuManager::pathOn = false;
}

TEST(PauseMenu, PublisherBuildHidesPracticeAndVolume) {
  // The unrestricted run is the control: it shows that pausing by itself hides none of these
  // widgets.
  for (bool restricted : {false, true}) {
    SCOPED_TRACE(restricted);
    PracticeWorld w;
    PracticeScene s = w.scene();
    s.menu->publisherRestrictions = restricted;
    bp::World& world = bp::World::Current();
    bp::GameObject* panel = s.menu->uiObject;
    // None of the widgets is assigned to a field of the menu. They exist only as named children of
    // its panel, so the names are part of what this test depends on.
    bp::GameObject* practice = world.CreateGameObject("Button (1)", panel->transform());
    auto* label = world.CreateGameObject("Text", practice->transform())->AddComponent<bp::Text>();
    label->text = "Practice Mode";
    bp::GameObject* slider = world.CreateGameObject("Slider", panel->transform());
    bp::GameObject* symbol = world.CreateGameObject("Sound Symbol", panel->transform());
    // Called after the flag is set and the children exist, because their visibility is checked
    // straight after it with no frame in between.
    s.menu->Pause();
    EXPECT_EQ(practice->activeSelf(), !restricted);
    EXPECT_EQ(slider->activeSelf(), !restricted);
    EXPECT_EQ(symbol->activeSelf(), !restricted);
  }
}
