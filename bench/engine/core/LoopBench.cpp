#include <benchmark/benchmark.h>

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

}  // namespace
