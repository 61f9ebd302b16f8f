#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace {

using namespace bp;

// 2,000 static boxes along a 1,000-unit track, about 100 of them within
// reach of the body, which runs along above them.
struct TrackWorld {
  Engine engine;
  Rigidbody* body = nullptr;
  TrackWorld() {
    World& w = engine.world();
    for (int i = 0; i < 2000; ++i) {
      GameObject* go = w.CreateGameObject("block");
      float x = static_cast<float>(i % 1000);
      go->transform()->SetPosition({x, i < 1000 ? -1.0f : 3.0f, static_cast<float>((i * 7) % 5) - 2.0f});
      go->AddComponent<BoxCollider>();
    }
    GameObject* avatar = w.CreateGameObject("avatar");
    avatar->layer = 8;
    avatar->transform()->SetPosition({500, 0.0f, 0});
    avatar->AddComponent<BoxCollider>();
    body = avatar->AddComponent<Rigidbody>();
    PhysicsWorld::Get().Sync(true);
  }
};

void BM_PhysicsStepOneBodyAmong2000Boxes(benchmark::State& state) {
  TrackWorld world;
  for (auto _ : state) {
    world.body->velocity = {0, -1, 0};
    PhysicsWorld::Get().Step(0.02f);
  }
}
BENCHMARK(BM_PhysicsStepOneBodyAmong2000Boxes)->Unit(benchmark::kMicrosecond);

void BM_BoxOverlapAmong2000Boxes(benchmark::State& state) {
  TrackWorld world;
  float x = 0;
  for (auto _ : state) {
    x = x > 990 ? 0 : x + 0.37f;
    benchmark::DoNotOptimize(
        Physics::CheckBox({x, 0.3f, 0}, {0.45f, 0.05f, 0.45f}, Quaternion::Euler(0, 0, 30), AllLayers));
  }
}
BENCHMARK(BM_BoxOverlapAmong2000Boxes)->Unit(benchmark::kMicrosecond);

void BM_RaycastAmong2000Boxes(benchmark::State& state) {
  TrackWorld world;
  RaycastHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast({0, 0.0f, 0}, {1, 0.02f, 0}, hit, 200.0f));
}
BENCHMARK(BM_RaycastAmong2000Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace
