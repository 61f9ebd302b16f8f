/*
 * Drives coroutines through hand-stepped frames and checks how far each one got. A test starts a
 * routine on a component, where it runs at once up to its first wait, then calls RunFrame with a
 * fixed delta so that each resumption falls on a known frame. A log or a pair of flags records the
 * progress, and the world's routine count shows that finished or stopped routines are let go.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace bp;

namespace {

struct Waiter : Behaviour {
  BP_COMPONENT(Waiter)
 public:
  std::vector<std::string> log;
  bool flag = false;
  Routine Child() {
    log.push_back("child-start");
    co_await NextFrame{};
    log.push_back("child-end");
  }
  Routine Main() {
    log.push_back("start");
    // The wait falls between two frame sums: four frames of 0.02 make 0.08 and five make 0.10, so
    // it ends on frame 5 and no float tie decides the result.
    co_await WaitForSeconds{0.09f};
    log.push_back("after-wait@" + std::to_string(Time::frameCount()));
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("flag");
    co_await Child();
    log.push_back("end");
  }
};

}  // namespace

TEST(CoreRoutines, WaitsChildrenAndConditions) {
  Engine engine;
  auto* w = engine.world().CreateGameObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Main());
  EXPECT_EQ(w->log, (std::vector<std::string>{"start"})) << "runs at once to the first wait";
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(w->log.back(), "after-wait@5");
  engine.RunFrame(0.02f);
  EXPECT_EQ(w->log.size(), 2u);
  w->flag = true;
  // This one frame passes the condition, logs "flag" and enters Child, which runs straight on to
  // its NextFrame.
  engine.RunFrame(0.02f);
  EXPECT_EQ(w->log.back(), "child-start");
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  EXPECT_EQ(w->log.back(), "end");
  EXPECT_EQ(engine.world().routines().count(), 0u);
}

TEST(CoreRoutines, StopWhenOwnerIsDeactivatedOrDestroyed) {
  Engine engine;
  auto* a = engine.world().CreateGameObject("a")->AddComponent<Waiter>();
  auto* b = engine.world().CreateGameObject("b")->AddComponent<Waiter>();
  a->StartRoutine(a->Main());
  b->StartRoutine(b->Main());
  a->gameObject()->SetActive(false);
  engine.world().Destroy(b->gameObject());
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  // Just "start" was logged; b's log is not read, because b is destroyed by now.
  EXPECT_EQ(a->log.size(), 1u);
  EXPECT_EQ(engine.world().routines().count(), 0u);
}

TEST(CoreRoutines, RealtimeWaitIgnoresTimeScale) {
  struct Pauser : Behaviour {
    BP_COMPONENT(Pauser)
   public:
    bool scaledDone = false, realDone = false;
    Routine Scaled() {
      co_await WaitForSeconds{0.1f};
      scaledDone = true;
    }
    Routine Real() {
      co_await WaitForSecondsRealtime{0.1f};
      realDone = true;
    }
  };
  Engine engine;
  auto* p = engine.world().CreateGameObject("p")->AddComponent<Pauser>();
  Time::SetTimeScale(0);
  p->StartRoutine(p->Scaled());
  p->StartRoutine(p->Real());
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  EXPECT_FALSE(p->scaledDone);
  EXPECT_TRUE(p->realDone);
}
