#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

using namespace bp;

class Drifter : public Behaviour {
  BP_COMPONENT(Drifter)
 public:
  float speed = 1.0f;
  void FixedUpdate() override {
    Vector3 p = transform()->localPosition();
    p.x += speed * Time::deltaTime();
    transform()->SetLocalPosition(p);
  }
  void Update() override { speed = -speed * 0.999f; }
};

// One fixed step plus one frame of a scene of 1,000 objects with one behaviour each.
void BM_FixedStepAndFrame1000Objects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.world().CreateGameObject("o")->AddComponent<Drifter>();
  engine.RunFixedStepFrame();
  for (auto _ : state) engine.RunFixedStepFrame();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FixedStepAndFrame1000Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyTemplate(benchmark::State& state) {
  Engine engine;
  GameObject* tmpl = engine.world().CreateTemplate("block");
  engine.world().CreateGameObject("child", tmpl->transform())->AddComponent<Drifter>();
  tmpl->AddComponent<Drifter>();
  for (auto _ : state) {
    GameObject* copy = engine.world().Instantiate(tmpl, Vector3{1, 2, 3}, Quaternion::identity());
    engine.world().Destroy(copy);
    engine.world().FlushDestroys();
  }
}
BENCHMARK(BM_InstantiateAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

// Has only an Update, like a placed object waiting to be culled.
class Waiter : public Behaviour {
  BP_COMPONENT(Waiter)
 public:
  int calls = 0;
  void Update() override { ++calls; }
};

// One frame of 1,000 running behaviours beside `range(0)` that do not run
// (half asleep in Update, half on hidden objects): what the idle ones add.
void BM_FrameBesideIdleBehaviours(benchmark::State& state) {
  Engine engine;
  World& world = engine.world();
  for (int i = 0; i < 1000; ++i) world.CreateGameObject("o")->AddComponent<Drifter>();
  std::vector<Waiter*> asleep;
  std::vector<GameObject*> hidden;
  const int idle = static_cast<int>(state.range(0));
  for (int i = 0; i < idle; ++i) {
    GameObject* go = world.CreateGameObject("idle");
    auto* w = go->AddComponent<Waiter>();
    if (i % 2) asleep.push_back(w);
    else hidden.push_back(go);
  }
  engine.RunFixedStepFrame();
  for (Waiter* w : asleep) world.SetAsleepInUpdate(w, true);
  for (GameObject* go : hidden) go->SetActive(false);
  engine.RunFixedStepFrame();
  for (auto _ : state) engine.RunFixedStepFrame();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameBesideIdleBehaviours)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
