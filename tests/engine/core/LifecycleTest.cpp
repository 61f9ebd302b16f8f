/*
 * Pins down when the engine calls a behaviour's callbacks, and in which order, as objects are
 * created, hidden, disabled, put to sleep and destroyed. Recorder components append each call to
 * one shared list, which the tests clear just before the part they care about and then compare
 * with the expected sequence. Some tests use small local behaviours that act on the world from
 * inside a callback, since changes made in the middle of a pass are the hard case. Frames are 0.02
 * s long throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace bp;

namespace {

// Shared by all recorders in the process, so it has to be cleared between tests; the fixture does
// that in SetUp.
std::vector<std::string> calls;

// Records every callback as "<name>.<callback>".
class Recorder : public Behaviour {
  BP_COMPONENT(Recorder)
 public:
  std::string id;
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnEndOfFrame() override { calls.push_back(id + ".EndOfFrame"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// On an active object outside a scene build, Awake and OnEnable have already run when the id is
// set, so they are recorded as ".Awake" and ".OnEnable" with no name in front.
Recorder* AddRecorder(GameObject* go, const std::string& id) {
  auto* r = go->AddComponent<Recorder>();
  r->id = id;
  return r;
}

class CoreLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  // Must stay above world, which is bound to this engine's world as the members are initialised in
  // order.
  Engine engine;
  World& world = engine.world();
};

}  // namespace

TEST_F(CoreLifecycle, OrderOfOneFrameWithOneFixedStep) {
  GameObject* go = world.CreateGameObject("a");
  // Awake and OnEnable run inside AddComponent, before the id is set.
  AddRecorder(go, "a");
  // Drops the two nameless entries left by AddComponent.
  calls.clear();
  engine.RunFrame(0.02f);
  const std::vector<std::string> expected = {"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                                             "a.EndOfFrame"};
  EXPECT_EQ(calls, expected);
}

TEST_F(CoreLifecycle, SceneBuildWakesAfterFieldsAreSet) {
  // While a scene is being built, waking waits until the builder has returned. That is why the id
  // is already there in "s.Awake", unlike for a component added directly.
  SceneManager::Register("LifecycleScene", [] {
    GameObject* go = World::Current().CreateGameObject("s");
    auto* r = go->AddComponent<Recorder>();
    r->id = "s";  // set after AddComponent, as a scene builder does
  });
  ASSERT_TRUE(engine.LoadSceneNow("LifecycleScene"));
  // No frame has run yet, so Start is absent.
  EXPECT_EQ(calls, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  EXPECT_EQ(SceneManager::activeSceneName(), "LifecycleScene");
}

TEST_F(CoreLifecycle, InactiveObjectWaitsForStartUntilActivated) {
  GameObject* go = world.CreateGameObject("b");
  // Hidden before the component is added, so Awake is held back as well and later finds the id
  // set.
  go->SetActive(false);
  AddRecorder(go, "b");
  engine.RunFrame(0.02f);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  // SetActive wakes the object at once, inside the call; Start is left for the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  calls.clear();
  engine.RunFrame(0.02f);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "b.Start");
}

TEST_F(CoreLifecycle, AnObjectHiddenAfterWakingStartsOnceWhenShownAgain) {
  GameObject* go = world.CreateGameObject("h");
  AddRecorder(go, "h");
  go->SetActive(false);  // awake, hidden before its first frame
  // The pending Start must survive frames in which the object is hidden, without running in them.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  calls.clear();
  // Shown, hidden and shown again before the next frame: one Start.
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  // The second frame is there to catch a Start queued twice by the two activations.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "h.Start"), 1);
  const auto start = std::find(calls.begin(), calls.end(), "h.Start");
  const auto update = std::find(calls.begin(), calls.end(), "h.Update");
  EXPECT_LT(start, update);
}

TEST_F(CoreLifecycle, DeactivatingAParentStopsTheWholeSubtree) {
  GameObject* parent = world.CreateGameObject("p");
  GameObject* child = world.CreateGameObject("c", parent->transform());
  GameObject* grandchild = world.CreateGameObject("g", child->transform());
  // Only the grandchild records, so what reaches it has passed through two levels.
  AddRecorder(grandchild, "g");
  engine.RunFrame(0.02f);
  calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"g.OnDisable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
  // Hiding a parent leaves the child's own flag alone, which is how the child comes back when the
  // parent is shown.
  EXPECT_TRUE(grandchild->activeSelf());
  calls.clear();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  // Showing it again gives OnEnable only: Awake and Start are not repeated.
  EXPECT_EQ(calls, (std::vector<std::string>{"g.OnEnable"}));
}

TEST_F(CoreLifecycle, DestroyWaitsForTheEndOfTheFrame) {
  struct Killer : Behaviour {
    BP_COMPONENT(Killer)
   public:
    Ref<GameObject> victim;
    bool seenAfterDestroy = false;
    void Update() override {
      // The Ref turns false once its object is gone, so a later Update would do nothing.
      if (!victim) return;
      Destroy(victim.get());
      // Straight after Destroy the victim can still be found by name and its Ref still holds.
      seenAfterDestroy = World::Current().Find("victim") != nullptr && victim;
    }
  };
  GameObject* victim = world.CreateGameObject("victim");
  AddRecorder(victim, "v");
  auto* killer = world.CreateGameObject("killer")->AddComponent<Killer>();
  killer->victim = victim;
  Ref<GameObject> handle(victim);
  calls.clear();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(killer->seenAfterDestroy);
  EXPECT_FALSE(handle);
  EXPECT_EQ(world.Find("victim"), nullptr);
  // The victim still ran its whole frame, then went.
  EXPECT_EQ(calls.back(), "v.OnDestroy");
  EXPECT_EQ(calls[calls.size() - 2], "v.OnDisable");
}

TEST_F(CoreLifecycle, DestroyImmediateIsAtOnceAndTakesChildren) {
  GameObject* parent = world.CreateGameObject("p");
  GameObject* child = world.CreateGameObject("c", parent->transform());
  AddRecorder(child, "c");
  // A Ref can be tested after the object is gone, which the plain child pointer cannot.
  Ref<GameObject> childRef(child);
  calls.clear();
  world.DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  // Both callbacks have run by the time DestroyImmediate returns, with no frame in between.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
  engine.RunFrame(0.02f);
  EXPECT_EQ(world.liveObjectCount(), 0u);
}

TEST_F(CoreLifecycle, DelayedDestroyUsesScaledTime) {
  GameObject* go = world.CreateGameObject("later");
  Ref<GameObject> ref(go);
  world.Destroy(go, 0.1f);
  // Four frames make 0.08 s, short of the delay of 0.1 s.
  for (int i = 0; i < 4; ++i) engine.RunFrame(0.02f);
  EXPECT_TRUE(ref);
  // The fifth frame lands right on 0.1 s, where float rounding could decide either way; the sixth
  // brings the time to 0.12 s, clearly past it.
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(CoreLifecycle, ObjectMadeDuringUpdateStartsNextPass) {
  struct Spawner : Behaviour {
    BP_COMPONENT(Spawner)
   public:
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      // Set before the object is made, so that one object appears however many frames run.
      spawned = true;
      AddRecorder(World::Current().CreateGameObject("late"), "late");
    }
  };
  world.CreateGameObject("spawner")->AddComponent<Spawner>();
  engine.RunFrame(0.02f);
  // Awake and OnEnable at once (before the id was set), no Update or LateUpdate this frame.
  for (const std::string& c : calls) EXPECT_EQ(c.find("late."), std::string::npos) << c;
  calls.clear();
  engine.RunFrame(0.02f);
  // The new object joins at the next frame, with Start ahead of its first fixed step.
  EXPECT_EQ(calls.front(), "late.Start");
  EXPECT_EQ(calls[1], "late.FixedUpdate");
}

// One frame has to run Starts until none are pending: each of the first three creates another
// component, and all four must start in that same frame.
TEST_F(CoreLifecycle, StartCreatingObjectsKeepsFlushing) {
  struct Chain : Behaviour {
    BP_COMPONENT(Chain)
   public:
    int depth = 0;
    void Start() override {
      calls.push_back("chain" + std::to_string(depth));
      if (depth < 3) {
        auto* next = World::Current().CreateGameObject("next")->AddComponent<Chain>();
        // Comes in time although AddComponent has returned, because Start is not called inside it.
        // At depth 3 the chain ends.
        next->depth = depth + 1;
      }
    }
  };
  world.CreateGameObject("root")->AddComponent<Chain>();
  engine.RunFrame(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"chain0", "chain1", "chain2", "chain3"}));
}

TEST_F(CoreLifecycle, DisabledBehaviourAwakesButDoesNotStart) {
  GameObject* go = world.CreateGameObject("d");
  go->SetActive(false);
  Recorder* r = AddRecorder(go, "d");
  // Disabled while its object is still hidden, so activation finds the behaviour awake-able but
  // not enabled: Awake runs, OnEnable and Start do not.
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"d.Awake"}));
  engine.RunFrame(0.02f);
  EXPECT_EQ(calls.size(), 1u);
  r->SetEnabled(true);
  engine.RunFrame(0.02f);
  // The list was not cleared, so index 0 is still "d.Awake" and the new calls follow it.
  EXPECT_EQ(calls[1], "d.OnEnable");
  EXPECT_EQ(calls[2], "d.Start");
}

TEST_F(CoreLifecycle, PassesKeepVisitingWhatHasACallbackAcrossDestroys) {
  // Has no Update, so it is of interest to the late pass alone.
  struct LateOnly : Behaviour {
    BP_COMPONENT(LateOnly)
   public:
    int late = 0;
    void LateUpdate() override { ++late; }
  };
  struct Assassin : Behaviour {
    BP_COMPONENT(Assassin)
   public:
    // Held as Refs so that an entry whose object has already gone is skipped instead of
    // dereferenced.
    std::vector<Ref<GameObject>> victims;
    void Update() override {
      for (auto& v : victims)
        if (v) World::Current().DestroyImmediate(v.get());
      // The work is done in the first frame; the later frames find an empty list.
      victims.clear();
    }
  };
  auto* assassin = world.CreateGameObject("assassin")->AddComponent<Assassin>();
  std::vector<LateOnly*> lates;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = world.CreateGameObject("late" + std::to_string(i));
    lates.push_back(go->AddComponent<LateOnly>());
    // Half of them are destroyed in the middle of an Update pass.
    if (i % 2) assassin->victims.emplace_back(go);
  }
  for (int frame = 0; frame < 5; ++frame) engine.RunFrame(0.02f);
  // Steps over the odd entries, whose pointers refer to destroyed objects. A survivor has to be
  // called in all five frames: removing its neighbours must neither skip it nor call it twice.
  for (int i = 0; i < 50; i += 2) EXPECT_EQ(lates[static_cast<size_t>(i)]->late, 5);
  // 25 of the 50 survive, and the assassin makes 26.
  EXPECT_EQ(world.behaviourCount(), 26u);
}

TEST_F(CoreLifecycle, AsleepInUpdateSkipsOnlyUpdateAndWakesInItsPlace) {
  AddRecorder(world.CreateGameObject("a"), "a");
  Recorder* b = AddRecorder(world.CreateGameObject("b"), "b");
  engine.RunFrame(0.02f);
  // Sleep touches Update alone: fixed, late and end-of-frame callbacks go on, as the list below
  // shows.
  world.SetAsleepInUpdate(b, true);
  calls.clear();
  engine.RunFrame(0.02f);
  const std::vector<std::string> asleep = {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate",
                                           "b.LateUpdate", "a.EndOfFrame", "b.EndOfFrame"};
  EXPECT_EQ(calls, asleep);
  // Hidden and shown again while asleep, it stays asleep.
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  // Woken by a hook before the pass reaches it: called in that pass, in its place.
  bool woken = false;
  world.AddUpdatePassHook([&] {
    // The hook stays registered for the later frames too. Without the flag it would wake b again
    // after the test has put it back to sleep.
    if (!woken) world.SetAsleepInUpdate(b, false);
    woken = true;
  });
  calls.clear();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "b.Update") != calls.end());
  const auto aAt = std::find(calls.begin(), calls.end(), "a.Update");
  const auto bAt = std::find(calls.begin(), calls.end(), "b.Update");
  // Waking must not move b to the end of the pass or in front of a.
  EXPECT_LT(aAt, bAt);
  // Put back to sleep, it is left out again from the next pass on.
  world.SetAsleepInUpdate(b, true);
  calls.clear();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "b.Update") == calls.end());
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "a.Update") != calls.end());
}

namespace {

// A recorder that can act on the others from inside its Update.
class Actor : public Recorder {
  BP_COMPONENT(Actor)
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // Recorded before acting, so an actor that disables itself still shows up in that frame's
    // order.
    Recorder::Update();
    if (onUpdate) onUpdate();
  }
};

enum class PassOp { Sleep, Wake, Disable, Enable, Hide, Show };

struct PassAction {
  // Counts from 0, as an index into the case's updates.
  int frame;
  int actor;  // acts from its Update in that frame
  PassOp op;
  int target;
};

struct PassCase {
  const char* name;
  std::vector<PassAction> actions;
  // Its length also sets how many frames the case runs.
  std::vector<std::string> updates;  // ids in Update order, one string per frame
};

}  // namespace

// Its own engine per case: not the fixture's.
TEST(CoreLifecyclePasses, BehavioursThatStopAndRunAgainKeepTheirCreationOrderPlace) {
  using Op = PassOp;
  // What counts is whether the target's place is still ahead when the change is made. In the first
  // case 1 puts 3 to sleep before the pass reaches it, so frame 1 already reads 0124, and waking
  // it the same way in frame 3 brings it back at once. In the second case 3 disables 1, which has
  // already run: frame 1 is still complete and frame 2 lacks it, and enabling it in frame 3 shows
  // only in frame 4.
  const PassCase cases[] = {
      {"put to sleep ahead of the pass, woken ahead of it",
       {{1, 1, Op::Sleep, 3}, {3, 1, Op::Wake, 3}},
       {"01234", "0124", "0124", "01234", "01234"}},
      {"disabled and enabled again behind the pass",
       {{1, 3, Op::Disable, 1}, {3, 3, Op::Enable, 1}},
       {"01234", "01234", "0234", "0234", "01234"}},
      {"hidden, then shown by one before it",
       {{1, 0, Op::Hide, 4}, {3, 2, Op::Show, 4}},
       {"01234", "0123", "0123", "01234", "01234"}},
      {"hidden and shown again within one pass",
       {{1, 1, Op::Hide, 3}, {1, 2, Op::Show, 3}},
       {"01234", "01234", "01234", "01234", "01234"}},
      {"put to sleep and woken behind the pass within one pass",
       {{1, 3, Op::Sleep, 0}, {1, 3, Op::Wake, 0}},
       {"01234", "01234", "01234", "01234", "01234"}},
      {"the first woken by the last",
       {{1, 4, Op::Sleep, 0}, {3, 4, Op::Wake, 0}},
       {"01234", "01234", "1234", "1234", "01234"}},
      {"several woken out of order",
       {{1, 0, Op::Sleep, 1}, {1, 0, Op::Sleep, 2}, {1, 0, Op::Sleep, 3},
        {3, 0, Op::Wake, 3}, {3, 0, Op::Wake, 1}, {3, 0, Op::Wake, 2}},
       {"01234", "04", "04", "01234", "01234"}},
      {"disabled by itself, enabled by the next",
       {{1, 2, Op::Disable, 2}, {3, 3, Op::Enable, 2}},
       {"01234", "01234", "0134", "0134", "01234"}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine caseEngine;
    World& w = caseEngine.world();
    std::vector<Actor*> actors;
    for (int i = 0; i < 5; ++i) {
      auto* a = w.CreateGameObject(std::to_string(i))->AddComponent<Actor>();
      // The id, the index in actors and the creation order are the same number, so an order in
      // creation sequence reads as rising digits.
      a->id = std::to_string(i);
      actors.push_back(a);
    }
    // Declared outside the frame loop because the callbacks capture it by reference and compare it
    // with each action's frame.
    int frame = 0;
    for (Actor* a : actors)
      a->onUpdate = [&, a] {
        for (const PassAction& act : c.actions) {
          // All actors share the case's actions and pick out their own. Matching actions run in
          // listed order, which lets one actor sleep and wake a target within a single Update.
          if (act.frame != frame || actors[static_cast<size_t>(act.actor)] != a) continue;
          Actor* t = actors[static_cast<size_t>(act.target)];
          switch (act.op) {
            case Op::Sleep: w.SetAsleepInUpdate(t, true); break;
            case Op::Wake: w.SetAsleepInUpdate(t, false); break;
            case Op::Disable: t->SetEnabled(false); break;
            case Op::Enable: t->SetEnabled(true); break;
            case Op::Hide: t->gameObject()->SetActive(false); break;
            case Op::Show: t->gameObject()->SetActive(true); break;
          }
        }
      };
    std::vector<std::string> updates;
    for (frame = 0; frame < static_cast<int>(c.updates.size()); ++frame) {
      calls.clear();
      caseEngine.RunFrame(0.02f);
      std::string order;
      // Keeps the id by cutting the 7 characters of ".Update". Late calls do not match, since
      // ".LateUpdate" has no dot right before "Update".
      for (const std::string& call : calls)
        if (call.ends_with(".Update")) order += call.substr(0, call.size() - 7);
      updates.push_back(order);
    }
    EXPECT_EQ(updates, c.updates);
    // Every other pass calls them in creation order too.
    std::string late;
    // The list now holds just the last frame, in which all five run again in every case, so the
    // full order is expected.
    for (const std::string& call : calls)
      if (call.ends_with(".LateUpdate")) late += call.substr(0, call.size() - 11);
    EXPECT_EQ(late, "01234");
  }
}

TEST_F(CoreLifecycle, WhatAClassLacksIsSkippedForItsLaterObjectsButNotForSubclasses) {
  struct LateOnly : Behaviour {
    BP_COMPONENT(LateOnly)
   public:
    int late = 0;
    void LateUpdate() override { ++late; }
  };
  // Declared without BP_COMPONENT: it shares its parent's class tag but not
  // what the parent lacks.
  struct LateAndUpdate : LateOnly {
    int updates = 0;
    void Update() override { ++updates; }
  };
  auto* first = world.CreateGameObject("first")->AddComponent<LateOnly>();
  // Two frames: the first visit finds no Update, the second leaves the pass.
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  // Created once the engine has already visited this class and found no Update; its LateUpdate
  // must still be called from its first frame.
  auto* later = world.CreateGameObject("later")->AddComponent<LateOnly>();
  auto* sub = world.CreateGameObject("sub")->AddComponent<LateAndUpdate>();
  for (int frame = 0; frame < 3; ++frame) engine.RunFrame(0.02f);
  // Two frames alone and three with the others make 5, while the later objects get 3.
  EXPECT_EQ(first->late, 5);
  EXPECT_EQ(later->late, 3);
  EXPECT_EQ(sub->late, 3);
  // Were the missing Update remembered by class tag alone, the subclass would share it and this
  // would stay 0.
  EXPECT_EQ(sub->updates, 3);
}
