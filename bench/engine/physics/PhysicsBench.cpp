// The physics step and a box overlap test in a level-sized world: one moving
// body among 2,000 static boxes, about 100 of them near it.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

using namespace bp;

namespace {

struct BenchWorld {
  Engine engine;
  GameObject* body = nullptr;

  BenchWorld() {
    World& world = engine.world();
    auto block = [&](Vector3 p) {
      GameObject* go = world.CreateGameObject("Block");
      go->transform()->SetPosition(p);
      go->AddComponent<BoxCollider>();
    };
    // 100 floor tiles around the body...
    for (int x = -5; x < 5; ++x)
      for (int z = -5; z < 5; ++z) block({static_cast<float>(x), 0, static_cast<float>(z)});
    // ...and 1,900 more along a level further on.
    for (int i = 0; i < 1900; ++i)
      block({20.0f + static_cast<float>(i % 950) * 1.5f, static_cast<float>(i / 950) * 4.0f, 0});
    body = world.CreateGameObject("Body");
    body->transform()->SetPosition({0.3f, 1.0f, 0.2f});
    body->AddComponent<Rigidbody>();
    body->AddComponent<BoxCollider>();
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    // A few steps pass before play: the boxes settle as static.
    for (int i = 0; i < 5; ++i) engine.RunFixedStepFrame();
  }
};

// A resting body pressed onto the floor, as the avatar's gravity does each step.
void BM_PhysicsStepOneBodyAmong2000Boxes(benchmark::State& state) {
  BenchWorld w;
  auto* rb = w.body->GetComponent<Rigidbody>();
  PhysicsWorld& physics = PhysicsWorld::Get();
  for (auto _ : state) {
    rb->velocity = {0, -1, 0};
    physics.Step(0.02f);
  }
  benchmark::DoNotOptimize(w.body->transform()->position());
}
BENCHMARK(BM_PhysicsStepOneBodyAmong2000Boxes);

// A whole engine frame of one fixed step in that world: the behaviour passes,
// the per-step bookkeeping (a slice of colliders checked for edits) and the
// physics step.
void BM_EngineFixedStepFrameWith2000Boxes(benchmark::State& state) {
  BenchWorld w;
  auto* rb = w.body->GetComponent<Rigidbody>();
  for (auto _ : state) {
    rb->velocity = {0, -1, 0};
    w.engine.RunFixedStepFrame();
  }
}
BENCHMARK(BM_EngineFixedStepFrameWith2000Boxes);

// Physics::SyncTransforms: every collider checked against its transform.
void BM_PhysicsSyncAll2000Boxes(benchmark::State& state) {
  BenchWorld w;
  PhysicsWorld& physics = PhysicsWorld::Get();
  for (auto _ : state) physics.SyncTransforms();
}
BENCHMARK(BM_PhysicsSyncAll2000Boxes);

// The avatar's ground probe.
void BM_PhysicsCheckBoxAmong2000Boxes(benchmark::State& state) {
  BenchWorld w;
  const Quaternion turn = Quaternion::Euler(0, 90, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::CheckBox({0.3f, 0.5f, 0.2f}, {0.5f, 0.01f, 0.5f}, turn, LayerMask(0)));
}
BENCHMARK(BM_PhysicsCheckBoxAmong2000Boxes);

void BM_PhysicsRaycastAlongTheLevel(benchmark::State& state) {
  BenchWorld w;
  RaycastHit hit;
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::Raycast({10, 0, 0}, {1, 0, 0}, hit, 100.0f));
}
BENCHMARK(BM_PhysicsRaycastAlongTheLevel);

}  // namespace

namespace {

// 2,000 static boxes along a 1,000-unit track (two rows, staggered across).
struct TrackWorld {
  Engine engine;
  TrackWorld() {
    World& w = engine.world();
    for (int i = 0; i < 2000; ++i) {
      GameObject* go = w.CreateGameObject("Block");
      const float x = static_cast<float>(i % 1000);
      go->transform()->SetPosition({x, i < 1000 ? -1.0f : 3.0f, static_cast<float>((i * 7) % 5) - 2.0f});
      go->AddComponent<BoxCollider>();
    }
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    for (int i = 0; i < 5; ++i) engine.RunFixedStepFrame();
  }
};

// Turned probes at changing places along the track.
void BM_PhysicsCheckBoxAlongTheTrack(benchmark::State& state) {
  TrackWorld world;
  float x = 0;
  const Quaternion turn = Quaternion::Euler(0, 0, 30);
  for (auto _ : state) {
    x = x > 990 ? 0 : x + 0.37f;
    benchmark::DoNotOptimize(Physics::CheckBox({x, 0.3f, 0}, {0.45f, 0.05f, 0.45f}, turn, AllLayers));
  }
}
BENCHMARK(BM_PhysicsCheckBoxAlongTheTrack);

// A long, slightly rising ray that crosses many grid cells before it hits.
void BM_PhysicsRaycastAcrossTheTrack(benchmark::State& state) {
  TrackWorld world;
  RaycastHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast({0, 0.0f, 0}, {1, 0.02f, 0}, hit, 200.0f));
}
BENCHMARK(BM_PhysicsRaycastAcrossTheTrack);

}  // namespace

namespace {

// A level's worth of items growing in as they spawn: every frame 100 of the
// 2,000 boxes change their own scale, and the avatar probes the floor four
// times a fixed step (one frame a step).
void BM_PhysicsProbesWhileBoxesGrowIn(benchmark::State& state) {
  TrackWorld world;
  std::vector<Transform*> items;
  for (Collider* c : world.engine.world().FindObjectsOfType<BoxCollider>()) items.push_back(c->transform());
  size_t next = 0;
  float grown = 0.0f;
  const Quaternion turn = Quaternion::Euler(0, 0, 30);
  for (auto _ : state) {
    // Sixteen sizes against the twenty frames between visits: each box changes every visit.
    grown = grown >= 1.0f ? 0.0625f : grown + 0.0625f;
    for (int i = 0; i < 100; ++i) {
      items[next]->SetLocalScale({grown, grown, grown});
      next = (next + 1) % items.size();
    }
    world.engine.RunFixedStepFrame();
    for (int probe = 0; probe < 4; ++probe)
      benchmark::DoNotOptimize(
          Physics::CheckBox({static_cast<float>(probe) * 3.1f, 0.3f, 0}, {0.45f, 0.05f, 0.45f}, turn, AllLayers));
  }
}
BENCHMARK(BM_PhysicsProbesWhileBoxesGrowIn);

}  // namespace
