// The whole road through the menus, played headless with the pointer and
// the keys as a player would: the menu's play page, a level chosen from it,
// the pause button, practice mode, dropping and deleting checkpoints, a
// death that resumes at the latest checkpoint, a win, and the way back to
// the menu, which clears what the level kept alive.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/levels/ProgressStore.h"
#include "game/menus/LevelHud.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/MenuButtonScript.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/MenuScene.h"
#include "game/common/GameWords.h"
#include "tests/game/menus/RecordingAdvertising.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

constexpr const char* kLevel = "Delightful Dance";
constexpr int kFinishDistance = 90;

Grid FlowTable() {
  Grid g(2, kLevelGridColumns);
  g.at(0, 0) = kFinish;
  g.at(0, 1) = kFinishDistance;
  g.at(1, 0) = 0;
  g.at(1, 1) = kSentinelDistance;
  return g;
}

// A flat level with nothing but the finish, dressed like every play scene.
void BuildFlowLevel() {
  bp::World& world = bp::World::Current();
  auto* path = world.CreateGameObject("Path")->AddComponent<bp::PathCreator>();
  const bp::Vector3 anchors[] = {{0, 0, 0}, {2000, 0, 0}};
  path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));
  bp::GameObject* floor = world.CreateGameObject("Floor");
  floor->layer = kGroundLayer;
  floor->transform()->SetPosition({1000, -0.75f, 0});
  floor->AddComponent<bp::BoxCollider>()->size = {2400, 0.5f, 60};

  AvatarRig rig = BuildAvatarRig({.speed = 10.4f, .waitForClick = true});
  rig.follower->splinePath = path;
  world.CreateGameObject("Level Manager")->AddComponent<LevelManager>();
  auto* generator = world.CreateGameObject("World Generator")->AddComponent<WorldGenerator>();
  generator->itemTemplates = BuiltinCatalogue();
  generator->renderDistance = 40;
  generator->pathFollower = rig.follower;
  BuildLevelHud(rig, {.levelLength = kFinishDistance, .progressKey = kLevel, .songTitle = "Flow Song",
                      .songArtist = "Beatpath"});
}

class GameFlow {
 public:
  GameFlow() {
    // Each run of the flow starts with no progress, in a folder of its own.
    static int runs = 0;
    dataFolder = std::filesystem::temp_directory_path() /
                 ("bp-flow-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::remove_all(dataFolder);
    ::setenv("BEATPATH_DATA_DIR", dataFolder.c_str(), 1);
    LevelProgressHud::EndSession();
    bp::Log::SetQuiet(true);
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    engine.AddSystem(std::make_unique<bp::UISystem>());
    RegisterMenuScene();
    BuiltinTables::Register(kLevel, FlowTable);
    bp::SceneManager::Register(kLevel, BuildFlowLevel);
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::paused = false;
    player::ResetRun();
  }
  ~GameFlow() {
    PauseMenuManager::inPracticeMode = false;
    bp::Time::SetTimeScale(1.0f);
    ::unsetenv("BEATPATH_DATA_DIR");
    std::filesystem::remove_all(dataFolder);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 50.0f);
  }
  // A press and release of the pointer on a widget found by name.
  void Click(const std::string& name) {
    bp::GameObject* target = FindActive(name);
    ASSERT_NE(target, nullptr) << name;
    const bp::Vector2 at = bp::UISystem::Current()->ScreenCenterOf(target);
    ASSERT_GT(at.x, 0.0f) << name << " is not on screen";
    bp::InputEvent move;
    move.type = bp::InputEvent::Type::MouseMove;
    move.position = at;
    bp::Input::QueueEvent(move);
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, at));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, at));
    Frames(1);
  }
  // A tap on the track, away from every widget: starts the run and jumps.
  void Tap() {
    const bp::Vector2 at{300, 540};
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, at));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, at));
    Frames(1);
  }
  void Key(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    Frames(1);
  }
  static bp::GameObject* FindActive(const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
  }
  static PlayerScript* Avatar() { return bp::World::Current().FindObjectOfType<PlayerScript>(); }
  static std::string TextOf(const std::string& name) {
    bp::GameObject* go = FindActive(name);
    if (!go) return "(not shown)";
    auto* text = go->GetComponentInChildren<bp::Text>();
    return text ? text->text : "(no text)";
  }
  // What the progress file holds for the level, read from disk.
  LevelProgress Stored() const {
    ProgressStore store(dataFolder / ProgressStore::kFileName);
    EXPECT_TRUE(store.Load());
    return store.Find(kLevel);
  }
  // Dies by Backspace and waits for the reload.
  void DieAndRetry() {
    Key(bp::Key::Backspace);
    Frames(62);
  }

  std::filesystem::path dataFolder;
  bp::Engine engine;
};

}  // namespace

TEST(GameFlow, MenuToLevelThroughPracticeAndBack) {
  ScopedAdvertising ads;
  GameFlow g;
  ASSERT_TRUE(g.engine.LoadSceneNow("Menu"));
  g.Frames(2);

  // Main page, then the play page glides in.
  g.Click("Play Button");
  g.Frames(100);
  auto* strip = GameFlow::FindActive("Panner")->GetComponent<bp::RectTransform>();
  EXPECT_NEAR(strip->anchoredPosition.x, -3000.0f, 1.0f);
  g.Click(kLevel);
  g.Frames(60);  // the fade, a second of real time
  ASSERT_EQ(bp::SceneManager::activeSceneName(), kLevel);

  // The first click starts the run; pause through the on-screen button.
  g.Tap();
  g.Frames(25);
  ASSERT_GT(PathFollower::distanceTravelled, 3.0f);
  g.Click("Pause Button");
  EXPECT_TRUE(PauseMenuManager::paused);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.0f);
  EXPECT_EQ(ads.service->Count("interstitial 1"), 1);
  g.Frames(2);
  auto* label = GameFlow::FindActive("Practice Button")->GetComponentInChildren<bp::Text>();
  EXPECT_EQ(label->text, "Practice Mode");

  // Practice mode starts where the run was paused.
  const float pausedAt = PathFollower::distanceTravelled;
  g.Click("Practice Button");
  EXPECT_TRUE(PauseMenuManager::inPracticeMode);
  EXPECT_FALSE(PauseMenuManager::paused);
  EXPECT_TRUE(bp::World::Current().FindWithTag("EternalMusic"));
  EXPECT_TRUE(GameFlow::FindActive("Practice Bar"));
  EXPECT_NEAR(PathFollower::distanceTravelled, pausedAt, 0.5f);

  // Two checkpoints, one by key and one by the bar; X removes the second.
  g.Frames(20);
  g.Key(bp::Key::Z);
  const float first = CheckpointScript::Recent()->savedX;
  g.Frames(20);
  g.Click("Checkpoint Button");
  ASSERT_EQ(CheckpointScript::All().size(), 2u);
  EXPECT_GT(CheckpointScript::Recent()->savedX, first);
  g.Key(bp::Key::X);
  g.Frames(1);
  ASSERT_EQ(CheckpointScript::All().size(), 1u);

  // A death: the level reloads 1.2 s later and resumes at the checkpoint.
  g.Frames(10);
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Backspace));
  g.Frames(1);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Backspace));
  g.Frames(62);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), kLevel);
  EXPECT_FALSE(GameFlow::Avatar()->dead);
  EXPECT_NEAR(PathFollower::distanceTravelled, first, 1e-3f);
  EXPECT_EQ(bp::World::Current().FindGameObjectsWithTag("EternalMusic").size(), 1u);

  // On to the finish: the win fades out to the menu.
  player::ResetRun();  // the runner's record keeps the first end of a run
  g.Tap();
  for (int i = 0; i < 400 && !player::RunIsOver(); ++i) g.Frames(1);
  ASSERT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Won);
  for (int i = 0; i < 400 && bp::SceneManager::activeSceneName() != "Menu"; ++i) g.Frames(1);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), "Menu");
  EXPECT_FALSE(PauseMenuManager::inPracticeMode);
  g.Frames(3);
  EXPECT_TRUE(bp::World::Current().FindGameObjectsWithTag("EternalMusic").empty());
  EXPECT_TRUE(bp::World::Current().FindGameObjectsWithTag("Checkpoint").empty());
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
}

TEST(GameFlow, QuitFromThePauseMenuReturnsToTheMenu) {
  ScopedAdvertising ads;
  GameFlow g;
  ASSERT_TRUE(g.engine.LoadSceneNow(kLevel));
  g.Tap();
  g.Frames(20);
  g.Key(bp::Key::Escape);
  ASSERT_TRUE(PauseMenuManager::paused);
  g.Click("Menu Button");
  EXPECT_EQ(ads.service->Count("interstitial 2"), 1);
  for (int i = 0; i < 80 && bp::SceneManager::activeSceneName() != "Menu"; ++i) g.Frames(1);
  EXPECT_EQ(bp::SceneManager::activeSceneName(), "Menu");
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
}

// Goes from the main menu to the second levels page.
void OpenSecondLevelsPage(GameFlow& g) {
  ASSERT_TRUE(g.engine.LoadSceneNow(scene::kMenu));
  g.Frames(2);
  g.Click("Play Button");
  g.Frames(60);
  g.Click("Next Button");
  g.Frames(80);
}

TEST(GameFlow, LockedLevelOpensAfterTheRewardedVideo) {
  ScopedAdvertising ads;  // a provider is plugged in
  GameFlow g;
  OpenSecondLevelsPage(g);
  bp::GameObject* moon = GameFlow::FindActive(scene::kMoonRaiders);
  ASSERT_NE(moon, nullptr);
  bp::GameObject* lock = moon->transform()->Find("Lock")->gameObject();
  ASSERT_TRUE(lock->activeSelf());
  g.Click(scene::kMoonRaiders);  // the lock covers the entry: the click reaches the lock
  EXPECT_EQ(ads.service->Count(std::string("rewarded ") + kRewardKey), 1);
  EXPECT_TRUE(lock->activeSelf()) << "nothing opens before the reward";
  ads.service->Grant(kRewardKey);
  EXPECT_FALSE(lock->activeSelf());
  bp::GameObject* cosmic = GameFlow::FindActive(scene::kCosmicGrowl);
  EXPECT_TRUE(cosmic->transform()->Find("Lock")->gameObject()->activeSelf());
}

TEST(GameFlow, WithoutAnAdvertisingProviderNothingIsLockedOrMentionsAdverts) {
  GameFlow g;  // the build's own service shows no adverts
  BuiltinTables::Register(scene::kCosmicGrowl, FlowTable);
  bp::SceneManager::Register(scene::kCosmicGrowl, BuildFlowLevel);
  OpenSecondLevelsPage(g);
  for (const char* level : {scene::kMoonRaiders, scene::kCosmicGrowl}) {
    bp::GameObject* entry = GameFlow::FindActive(level);
    ASSERT_NE(entry, nullptr) << level;
    EXPECT_EQ(entry->transform()->Find("Lock"), nullptr) << level;
  }
  for (bp::GameObject* go : bp::World::Current().objects()) {
    auto* text = go && !go->isTemplate() ? go->GetComponent<bp::Text>() : nullptr;
    if (!text) continue;
    for (const char* word : {"video", "advert", "Locked"})
      EXPECT_EQ(text->text.find(word), std::string::npos) << go->name << ": " << text->text;
  }
  g.Click(scene::kCosmicGrowl);
  g.Frames(60);
  EXPECT_EQ(bp::SceneManager::activeSceneName(), scene::kCosmicGrowl);
}

// The run's feedback through deaths, practice and a win, checked on screen
// and in the progress file.
TEST(GameFlow, AttemptsAndBestsAcrossDeathsPracticeAndAWin) {
  GameFlow g;
  ASSERT_TRUE(g.engine.LoadSceneNow(scene::kMenu));
  g.Frames(2);
  g.Click("Play Button");
  g.Frames(100);
  EXPECT_EQ(GameFlow::TextOf("Standing"), "Difficulty 1/10   Best 0%");
  g.Click(kLevel);
  g.Frames(60);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), kLevel);

  // The first attempt: the song's credit, the counter, an empty bar.
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 1");
  EXPECT_EQ(GameFlow::TextOf("Song Title"), "Flow Song");
  EXPECT_EQ(GameFlow::TextOf("Percent"), "0%");
  EXPECT_EQ(g.Stored().attempts, 1);

  // A death at about a third of the way: that is the best so far.
  g.Tap();
  while (PathFollower::distanceTravelled < 30.0f) g.Frames(1);
  const float firstDeath = PathFollower::distanceTravelled;
  g.Key(bp::Key::Backspace);
  const float firstPercent = firstDeath / kFinishDistance * 100.0f;
  EXPECT_NEAR(g.Stored().bestPercent, firstPercent, 1.5f);
  EXPECT_EQ(GameFlow::TextOf("Best"), "New best " + std::to_string(static_cast<int>(std::floor(g.Stored().bestPercent))) + "%");
  g.Frames(62);
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 2");
  EXPECT_EQ(GameFlow::FindActive("Fade In"), nullptr) << "a retry opens at once, never from black";
  EXPECT_EQ(GameFlow::TextOf("Song Credit"), "(not shown)") << "the song is named once per visit";
  EXPECT_EQ(g.Stored().attempts, 2);

  // An earlier death leaves the best alone.
  g.Tap();
  g.Frames(20);
  g.DieAndRetry();
  EXPECT_NEAR(g.Stored().bestPercent, firstPercent, 1.5f);
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 3");

  // Practice keeps its own best and leaves the normal one alone.
  g.Tap();
  g.Frames(10);
  g.Key(bp::Key::Escape);
  g.Click("Practice Button");
  ASSERT_TRUE(PauseMenuManager::inPracticeMode);
  while (PathFollower::distanceTravelled < 60.0f) g.Frames(1);
  g.DieAndRetry();
  EXPECT_NEAR(g.Stored().bestPracticePercent, 60.0f / kFinishDistance * 100.0f, 2.0f);
  EXPECT_NEAR(g.Stored().bestPercent, firstPercent, 1.5f);
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 4");
  EXPECT_EQ(GameFlow::TextOf("Best").rfind("Practice best ", 0), 0u) << GameFlow::TextOf("Best");

  // Leaving practice starts a fresh attempt from the start; run it to the end.
  g.Key(bp::Key::Escape);
  g.Click("Practice Button");
  ASSERT_FALSE(PauseMenuManager::inPracticeMode);
  g.Frames(2);
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 5");
  g.Tap();
  for (int i = 0; i < 600 && !GameFlow::FindActive("Level Complete"); ++i) g.Frames(1);
  ASSERT_NE(GameFlow::FindActive("Level Complete"), nullptr);
  EXPECT_EQ(GameFlow::TextOf("Title"), "Level complete");
  const std::string details = GameFlow::FindActive("Details")->GetComponent<bp::Text>()->text;
  EXPECT_EQ(details.rfind("Attempts: 5\nTime: 0:0", 0), 0u) << details;
  EXPECT_EQ(GameFlow::TextOf("Percent"), "100%");
  const LevelProgress won = g.Stored();
  EXPECT_EQ(won.attempts, 5);
  EXPECT_EQ(won.completions, 1);
  EXPECT_FLOAT_EQ(won.bestPercent, 100.0f);
  // The run took the distance at the level's speed, from the first tap.
  EXPECT_NEAR(won.bestSeconds, kFinishDistance / 10.4f, 0.3f);

  // Back in the menu the level reads complete, and a new visit counts from one.
  for (int i = 0; i < 400 && bp::SceneManager::activeSceneName() != scene::kMenu; ++i) g.Frames(1);
  ASSERT_EQ(bp::SceneManager::activeSceneName(), scene::kMenu);
  g.Frames(2);
  g.Click("Play Button");
  g.Frames(100);
  EXPECT_EQ(GameFlow::TextOf("Standing"), "Difficulty 1/10   Complete");
  g.Click(kLevel);
  g.Frames(60);
  EXPECT_EQ(GameFlow::TextOf("Attempt"), "Attempt 1");
  EXPECT_EQ(g.Stored().attempts, 6);
}

TEST(GameFlow, ALevelOpensFromBlackOverAMomentOfRealTime) {
  GameFlow g;
  bp::Time::SetTimeScale(0.0f);  // entered paused: the fade still runs
  ASSERT_TRUE(g.engine.LoadSceneNow(kLevel));
  g.Frames(1);
  bp::GameObject* fade = GameFlow::FindActive("Fade In");
  ASSERT_NE(fade, nullptr);
  const float first = fade->GetComponent<bp::Image>()->color.a;
  EXPECT_GT(first, 0.9f);
  g.Frames(10);
  const float later = fade->GetComponent<bp::Image>()->color.a;
  EXPECT_LT(later, first);
  EXPECT_GT(later, 0.0f);
  g.Frames(30);
  EXPECT_EQ(GameFlow::FindActive("Fade In"), nullptr);
}
