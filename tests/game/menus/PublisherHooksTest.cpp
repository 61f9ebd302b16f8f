// The publisher's buttons and panels: how many requests each moment sends,
// the age-verification marker, the start button and the tip text timing.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/menus/PublisherHooks.h"
#include "tests/game/menus/RecordingAdvertising.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// Puts the publisher's components on plain objects in an empty engine and sets them off by clicks,
// activation changes or frames. Most tests compare what reached the advertising service with
// literal request strings. They open ScopedAdvertising before the engine, so the recorder is in
// place before the first component exists and is still there while the engine is torn down. The
// scene and tip tests need no recorder: they look at the active scene, the labels and the time
// scale.
bp::Button* ButtonWith(bp::World& world, const char* name) {
  bp::GameObject* go = world.CreateGameObject(name);
  return go->AddComponent<bp::Button>();
}

}  // namespace

TEST(PublisherHooks, AdButtonSendsOneRequestPerClick) {
  struct Case {
    bool white;
    const char* request;
  };
  // isWhiteAD chooses the kind of interstitial: kind 1 when it is set, kind 2 when it is not.
  for (const Case& c : {Case{false, "interstitial 2"}, Case{true, "interstitial 1"}}) {
    ScopedAdvertising ads;
    bp::Engine engine;
    bp::Button* button = ButtonWith(engine.world(), "Ad Button");
    button->gameObject()->AddComponent<ShowAD_Btn>()->isWhiteAD = c.white;
    engine.RunFrame(0.0f);
    button->onClick.Invoke();
    button->onClick.Invoke();
    EXPECT_EQ(ads.service->Count(c.request), 2);
    // The total is checked beside the count, so a request of another kind sent along with the
    // click would fail here.
    EXPECT_EQ(ads.service->requests.size(), 2u);
  }
}

TEST(PublisherHooks, BoxButtonAttachesOnceMorePerEnabling) {
  ScopedAdvertising ads;
  bp::Engine engine;
  bp::Button* button = ButtonWith(engine.world(), "Box Button");
  button->gameObject()->AddComponent<AddBox_Btn>();
  // Adding the component to an active object enables it once, and each off-and-on pair enables it
  // again: 1 + 2 = 3. Disabling leaves the earlier listeners on the button, so the single click
  // below sends three requests.
  for (int i = 0; i < 2; ++i) {
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
  }
  button->onClick.Invoke();
  EXPECT_EQ(ads.service->Count("interstitial 2"), 3);  // enabled three times
}

TEST(PublisherHooks, PanelAsksOnShowingAndOnHiding) {
  struct Case {
    bool white, whenClose;
    std::vector<std::string> expected;
  };
  // ShowWhite affects the opening request alone; the closing one is kind 2 in both cases that have
  // it.
  const Case cases[] = {{false, true, {"interstitial 2", "interstitial 2"}},
                        {true, true, {"interstitial 1", "interstitial 2"}},
                        {true, false, {"interstitial 1"}}};
  for (const Case& c : cases) {
    ScopedAdvertising ads;
    bp::Engine engine;
    bp::GameObject* panel = engine.world().CreateGameObject("Panel");
    // The panel is off while the hook is added and its fields are set. On an active panel the
    // opening request would go out before ShowWhite had its value.
    panel->SetActive(false);
    auto* hook = panel->AddComponent<ShowAD_Panel>();
    hook->ShowWhite = c.white;
    hook->WhenPanelClose = c.whenClose;
    panel->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(ads.service->requests, c.expected);
  }
}

TEST(PublisherHooks, GameSceneHidesTheAgeVerificationOverlay) {
  ScopedAdvertising ads;
  bp::Engine engine;
  engine.world().CreateGameObject("Game Scene")->AddComponent<GameScene>();
  engine.RunFrame(0.0f);
  // Comparing whole vectors also fixes the order of the two requests.
  EXPECT_EQ(ads.service->requests, (std::vector<std::string>{"loading panel hidden", "log canvas hidden"}));
}

TEST(PublisherHooks, StartButtonLoadsTheNextSceneOfTheBuild) {
  std::string built;
  // Order matters: the start button goes to the scene registered after its own, so "After Start"
  // has to follow directly.
  bp::SceneManager::Register("Publisher Start", [] {
    bp::World::Current().CreateGameObject("Start")->AddComponent<AddIconBtn>();
  });
  bp::SceneManager::Register("After Start", [&built] { built = "After Start"; });
  bp::Engine engine;
  ASSERT_TRUE(engine.LoadSceneNow("Publisher Start"));
  engine.world().FindObjectOfType<AddIconBtn>()->StartGame();
  engine.RunFrame(0.0f);
  EXPECT_EQ(built, "After Start");
  EXPECT_EQ(bp::SceneManager::activeSceneName(), "After Start");
}

TEST(PublisherHooks, TipTextHidesOneAndAHalfSecondsAfterTheFirstCall) {
  bp::Engine engine;
  bp::World& world = engine.world();
  bp::GameObject* managerObject = world.CreateGameObject("Panel Manager");
  auto* manager = managerObject->AddComponent<PanelManager>();
  auto* landscape = world.CreateGameObject("Tip")->AddComponent<bp::Text>();
  auto* portrait = world.CreateGameObject("Tip Portrait")->AddComponent<bp::Text>();
  manager->TipText = {landscape, portrait};
  bp::GameObject* box = world.CreateGameObject("Treasure Box");
  manager->TreasureBoxPanel = {box};
  engine.RunFrame(0.0f);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(manager->Opentation, 0);

  manager->ShowTipText("first");
  for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60.0f);  // 0.5 s
  manager->ShowTipText("second");
  EXPECT_EQ(landscape->text, "second");
  EXPECT_TRUE(landscape->gameObject()->activeSelf());
  // 30 + 62 = 92 frames make 1.53 s since the first call but just 1.03 s since the second. The tip
  // is gone by then, so the second call changes the text without starting the wait again.
  for (int i = 0; i < 62; ++i) engine.RunFrame(1.0f / 60.0f);  // 1.53 s after the first
  EXPECT_FALSE(landscape->gameObject()->activeSelf());
  EXPECT_EQ(landscape->text, "");

  manager->ShowTreasureBox(false);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.0f);
  EXPECT_TRUE(box->activeSelf());
  // The time scale is shared by the whole process and the treasure box has set it to 0, so it is
  // put back for the tests that follow.
  bp::Time::SetTimeScale(1.0f);
}
