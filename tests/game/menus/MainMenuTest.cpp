// The main menu: the strip's glide and its page operations, the locks and
// the reward key, the time scale on entry, what a level left alive, the
// fade to the chosen scene, and the scene table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/common/SceneTable.h"
#include "game/menus/MenuButtonScript.h"
#include "game/player/CheckpointScript.h"
#include "game/scenes/AllScenes.h"
#include "tests/game/menus/RecordingAdvertising.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// A menu with everything it points at, built afresh for each test or table row. The engine owns
// the objects, so strip and menu are plain pointers that are valid only while this struct lives.
struct MenuWorld {
  MenuWorld() {
    bp::Log::SetQuiet(true);
    bp::GameObject* canvas = engine.world().CreateGameObject("Canvas");
    strip = canvas->AddComponent<bp::RectTransform>();
    bp::GameObject* menuObject = engine.world().CreateGameObject("Menu");
    menu = menuObject->AddComponent<MenuButtonScript>();
    menu->panner = strip;
    // Three locks make 0 to 2 the valid lock numbers.
    for (int i = 0; i < 3; ++i) menu->LockedObj.push_back(engine.world().CreateGameObject("Lock"));
    bp::GameObject* square = engine.world().CreateGameObject("Blackout");
    square->AddComponent<bp::Image>()->color = bp::Color{0, 0, 0, 0};
    square->SetActive(false);
    menu->blackoutSquare = square;
    // This frame must come after the fields are set, because the menu takes its starting goal from
    // the strip when it starts.
    engine.RunFrame(0.0f);  // the menu starts
  }
  // Each of these frames advances the glide by one fixed step, so n is also the number of glide
  // steps.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }
  bp::Engine engine;
  bp::RectTransform* strip = nullptr;
  MenuButtonScript* menu = nullptr;
};

}  // namespace

// Operations run in order on a new menu whose goal is 0, and no frame follows, so only the goal is
// checked and not the strip. Play and About set an absolute page while GoRight and GoLeft add to
// the goal: play, right, left goes -3000, -6000, -3000.
TEST(MainMenu, PageOperationsSetTheGoal) {
  struct Case {
    const char* name;
    std::vector<void (MenuButtonScript::*)()> ops;
    float goal;
  };
  const Case cases[] = {
      {"play", {&MenuButtonScript::Play}, -3000},
      {"play twice sets, not adds", {&MenuButtonScript::Play, &MenuButtonScript::Play}, -3000},
      {"about", {&MenuButtonScript::About}, 3000},
      {"right twice", {&MenuButtonScript::GoRight, &MenuButtonScript::GoRight}, -6000},
      {"play, right, left", {&MenuButtonScript::Play, &MenuButtonScript::GoRight, &MenuButtonScript::GoLeft}, -3000},
      {"about, back", {&MenuButtonScript::About, &MenuButtonScript::GoBack}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWorld w;
    for (auto op : c.ops) (w.menu->*op)();
    EXPECT_FLOAT_EQ(w.menu->pannerTransformGoal.x, c.goal);
  }
}

TEST(MainMenu, StripGlidesATenthOfTheWayEachFixedStep) {
  MenuWorld w;
  w.menu->movementDistance = 3000;
  w.menu->Play();
  w.Steps(1);
  EXPECT_FLOAT_EQ(w.strip->anchoredPosition.x, -300.0f);
  w.Steps(9);
  // Each step leaves nine tenths of the remaining way, so after ten steps 0.9^10, about 0.349, of
  // 3000 is left and the strip stands near -1954.
  EXPECT_NEAR(w.strip->anchoredPosition.x, -3000.0f * (1.0f - std::pow(0.9f, 10.0f)), 0.01f);
  // Frames without fixed steps (paused game time would stop it too) leave it.
  const float x = w.strip->anchoredPosition.x;
  // A frame of zero length holds no fixed step, so the glide must not be tied to the frame count.
  w.engine.RunFrame(0.0f);
  EXPECT_FLOAT_EQ(w.strip->anchoredPosition.x, x);
  // After 210 steps in all, the distance left is far below the tolerance.
  w.Steps(200);
  EXPECT_NEAR(w.strip->anchoredPosition.x, -3000.0f, 0.01f);
  EXPECT_FLOAT_EQ(w.strip->anchoredPosition.y, 0.0f);
}

// The strip's own place has to become the first goal. With a goal of zero, one step would already
// pull it from 120 to 108 and from -40 to -36.
TEST(MainMenu, GlideStartsFromWhereTheStripIs) {
  bp::Engine engine;
  bp::GameObject* canvas = engine.world().CreateGameObject("Canvas");
  auto* strip = canvas->AddComponent<bp::RectTransform>();
  strip->anchoredPosition = {120, -40};
  auto* menu = engine.world().CreateGameObject("Menu")->AddComponent<MenuButtonScript>();
  menu->panner = strip;
  engine.RunFrame(0.0f);
  engine.RunFixedStepFrame();
  EXPECT_FLOAT_EQ(strip->anchoredPosition.x, 120.0f);
  EXPECT_FLOAT_EQ(strip->anchoredPosition.y, -40.0f);
}

TEST(MainMenu, LocksOpenOnlyForTheRewardKey) {
  // Declared before the menu so that the recording service is in place when the menu registers its
  // reward handler, and is still there when the menu is destroyed.
  ScopedAdvertising ads;
  MenuWorld w;
  auto shown = [&](int i) { return w.menu->LockedObj[static_cast<size_t>(i)]->activeSelf(); };

  w.menu->OpenLocked(2);
  // OpenLocked only asks for the rewarded ad. The lock object is hidden later, when key 1002 is
  // granted, and a grant of 1003 leaves all three showing.
  EXPECT_EQ(ads.service->Count("rewarded 1002"), 1);
  ads.service->Grant("1003");
  EXPECT_TRUE(shown(0) && shown(1) && shown(2));
  ads.service->Grant("1002");
  EXPECT_TRUE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));

  // The menu remembers the lock last asked for, so this second grant opens lock 0 and not lock 2
  // again. Lock 1 was never asked for and stays.
  w.menu->OpenLocked(0);
  ads.service->Grant("1002");
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));

  // A lock number the menu does not have changes nothing.
  w.menu->OpenLocked(7);
  // The grant still reaches the handler with 7 as the chosen lock, so the handler has to check the
  // number against the three locks before using it.
  ads.service->Grant("1002");
  EXPECT_TRUE(shown(1));
}

TEST(MainMenu, RewardHandlerLeavesWithTheMenu) {
  ScopedAdvertising ads;
  {
    // The inner block destroys the menu while the service lives on. A handler left behind would
    // call into a destroyed menu at the next grant.
    MenuWorld w;
    EXPECT_TRUE(ads.service->HasRewardHandler("1002"));
  }
  EXPECT_FALSE(ads.service->HasRewardHandler("1002"));
  ads.service->Grant("1002");  // nothing left to call
}

// With no recording service installed, the reward arrives inside OpenLocked itself: the lock is
// already hidden on return, with no frame run in between.
TEST(MainMenu, DefaultServiceGrantsTheRewardAtOnce) {
  MenuWorld w;
  w.menu->OpenLocked(1);
  EXPECT_FALSE(w.menu->LockedObj[1]->activeSelf());
  EXPECT_TRUE(w.menu->LockedObj[0]->activeSelf());
}

TEST(MainMenu, EntersAtNormalSpeedAndClearsWhatALevelLeft) {
  bp::Engine engine;
  // The time scale is global and outlives a scene, so the menu has to set it back to 1 itself.
  bp::Time::SetTimeScale(0.0f);  // quit from a paused level
  bp::World& world = engine.world();
  // Two of each show the pace of the clearing: one music object and one checkpoint go per frame,
  // so the counts run 2, 1, 0.
  for (int i = 0; i < 2; ++i) {
    bp::GameObject* music = world.CreateGameObject("Practice Music");
    music->SetTag("EternalMusic");
    // Objects marked this way survive scene loads, which is why the menu has to remove them.
    bp::DontDestroyOnLoad(music);
    bp::GameObject* checkpoint = world.CreateGameObject("Checkpoint");
    checkpoint->SetTag("Checkpoint");
    checkpoint->AddComponent<CheckpointScript>();
  }
  // This menu is given no strip, locks or blackout square, so its start and its frames must cope
  // without them.
  world.CreateGameObject("Menu")->AddComponent<MenuButtonScript>();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  // One of each a frame.
  EXPECT_EQ(world.FindGameObjectsWithTag("EternalMusic").size(), 1u);
  EXPECT_EQ(world.FindGameObjectsWithTag("Checkpoint").size(), 1u);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(world.FindGameObjectsWithTag("EternalMusic").empty());
  EXPECT_TRUE(world.FindGameObjectsWithTag("Checkpoint").empty());
}

TEST(MainMenu, FadeLoadsTheTargetAfterASecondOfRealTime) {
  // Counts how often the target scene is built. The first choice below is not registered, so
  // loading it instead would leave this at 0.
  int built = 0;
  bp::SceneManager::Register("Fade Target", [&built] { ++built; });
  MenuWorld w;
  bp::Time::SetTimeScale(0.0f);  // real time runs the fade even so
  w.menu->GoToScene("Menu That Does Not Exist");
  w.menu->GoToScene("Fade Target");  // a second choice during the fade only changes the target
  EXPECT_EQ(w.menu->target, "Fade Target");
  // 55 frames of 1/60 s come to about 0.92 s, just short of the second. Ten more make about 1.08
  // s, and the scene must have been built exactly once by then.
  for (int i = 0; i < 55; ++i) w.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(built, 0);
  for (int i = 0; i < 10; ++i) w.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(built, 1);
  // Puts the global scale back for the tests that follow.
  bp::Time::SetTimeScale(1.0f);
}

TEST(MainMenu, FadeToAMissingSceneGivesTheMenuBack) {
  MenuWorld w;
  w.menu->GoToScene("No Such Screen");
  // 70 frames are about 1.17 s, past the end of the fade. The square must then be inactive and
  // transparent again, or it would go on covering the menu.
  for (int i = 0; i < 70; ++i) w.engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(w.menu->blackoutSquare->activeSelf());
  EXPECT_FLOAT_EQ(w.menu->blackoutSquare->GetComponent<bp::Image>()->color.a, 0.0f);
  EXPECT_FALSE(bp::SceneManager::loadPending());
}

TEST(MainMenu, QuitEndsTheProgram) {
  MenuWorld w;
  // The quit request is global: cleared first so that an earlier one cannot pass the test, and
  // cleared again afterwards so that it does not leak into later tests.
  bp::App::ClearQuitRequest();
  w.menu->Quit();
  EXPECT_TRUE(bp::App::quitRequested());
  bp::App::ClearQuitRequest();
}

TEST(SceneTable, HoldsEverySceneOnce) {
  const auto& entries = SceneTable::Entries();
  EXPECT_EQ(entries.size(), 23u);  // the path editor and "Settings" among them
  // Compares each pair once by starting j after i. Names are the lookup key, so a duplicate would
  // make Find ambiguous.
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j) EXPECT_STRNE(entries[i].name, entries[j].name);
  for (const char* level : SceneTable::kBuiltinLevels) {
    EXPECT_TRUE(SceneTable::IsBuiltinLevel(level));
    ASSERT_NE(SceneTable::Find(level), nullptr);
    EXPECT_EQ(SceneTable::AfterLevelFade(level, true), "Menu");
  }
  EXPECT_FALSE(SceneTable::IsBuiltinLevel("Menu"));
  EXPECT_EQ(SceneTable::Find("Nowhere"), nullptr);
  EXPECT_EQ(SceneTable::AfterLevelFade("Playtester", false), "Submission");
}

TEST(SceneTable, DeveloperScenesStartByNameButStayOffTheShippingList) {
  RegisterAllScenes();
  // Taken before the developer scenes are registered, as the baseline for the order check at the
  // end.
  const std::vector<std::string> shipping = bp::SceneManager::SceneNames();
  const char* developer[] = {"Sandbox", "Showcase", "Core Demo"};
  for (const char* name : developer) {
    EXPECT_TRUE(SceneTable::IsDeveloperScene(name)) << name;
    EXPECT_EQ(SceneTable::Find(name), nullptr) << name;
    EXPECT_EQ(std::count(shipping.begin(), shipping.end(), name), 0) << name;
  }
  for (const SceneEntry& e : SceneTable::Entries()) EXPECT_FALSE(SceneTable::IsDeveloperScene(e.name)) << e.name;

  RegisterDeveloperScenes();
  const std::vector<std::string> all = bp::SceneManager::SceneNames();
  for (const char* name : developer) EXPECT_TRUE(bp::SceneManager::Exists(name)) << name;
  // They come after the shipping scenes, so no build index moves.
  ASSERT_GE(all.size(), shipping.size() + 3);
  // Compares only the first shipping.size() names. The size assertion above must stop the test
  // first if the list is shorter, since std::equal would read past its end.
  EXPECT_TRUE(std::equal(shipping.begin(), shipping.end(), all.begin()));
}
