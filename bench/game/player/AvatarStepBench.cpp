// One fixed step of the avatar among 200 live level objects (goal: under
// 30 us): the avatar's own step (controller and physics), and, stricter, a
// whole frame with one fixed step in which every object runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <span>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"

namespace {

// The world of both benchmarks: a long straight path and floor, the avatar
// (noDeath) and 200 objects of every kind around its first stretch.
struct StepWorld {
  bp::Engine engine;
  beatpath::AvatarRig rig;
  size_t live = 0;
  StepWorld();
};

StepWorld::StepWorld() {
  bp::Log::SetQuiet(true);
  engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  bp::World& world = engine.world();

  bp::GameObject* pathObject = world.CreateGameObject("Path");
  auto* path = pathObject->AddComponent<bp::PathCreator>();
  const bp::Vector3 anchors[] = {{0, 0, 0}, {100000, 0, 0}};
  path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));
  bp::GameObject* floor = world.CreateGameObject("Floor");
  floor->layer = beatpath::kGroundLayer;
  floor->transform()->SetPosition({50000, -0.75f, 0});
  floor->AddComponent<bp::BoxCollider>()->size = {200000, 0.5f, 60};

  beatpath::AvatarRigOptions options;
  options.withCamera = false;
  rig = beatpath::BuildAvatarRig(options);
  rig.follower->splinePath = path;
  rig.player->noDeath = true;

  // 200 objects of every kind around the avatar's first stretch: blocks,
  // hazards, pads, orbs, portals and decorations, four to a unit.
  const beatpath::TemplateList& catalogue = beatpath::BuiltinCatalogue();
  beatpath::Grid grid(200, 5);
  for (int i = 0; i < 200; ++i) {
    int index = i % 33;
    if (index == 30 || index == 31) index = 0;  // no finish or colour changers
    grid.at(i, 0) = index;
    grid.at(i, 1) = 2 + i / 4;
    grid.at(i, 2) = (i % 3 == 0) ? 3 : 0;
    grid.at(i, 3) = (i % 2 == 0) ? 2 : -2;  // beside the avatar's line
  }
  int next = 0;
  beatpath::PathFollower::distanceTravelled = 0;
  beatpath::RowSpawner::SpawnDue(grid, next, 1000.0f, catalogue, rig.follower, beatpath::kBuiltinIndices, false);
  for (int i = 0; i < 10; ++i) engine.RunFixedStepFrame();
  // The follower keeps stepping but stays put, so the avatar stays among
  // the objects however many iterations run.
  rig.follower->speed = 0.0f;
  live = world.FindObjectsOfType<beatpath::ItemScript>().size();
}

// The avatar's own fixed step: its controller's step and the physics step
// that moves it, resolves its contacts and reports its triggers.
void BM_AvatarFixedStepAmong200Objects(benchmark::State& state) {
  StepWorld w;
  auto* physics = w.engine.GetSystem<bp::PhysicsSystem>();
  for (auto _ : state) {
    w.rig.player->FixedUpdate();
    physics->OnFixedStep(0.02f);
  }
  state.counters["level_objects"] = static_cast<double>(w.live);
}
BENCHMARK(BM_AvatarFixedStepAmong200Objects)->Unit(benchmark::kMicrosecond);

// A whole frame with one fixed step: every object's fixed step, the physics
// step, then every object's frame.
void BM_FrameWithOneFixedStepAmong200Objects(benchmark::State& state) {
  StepWorld w;
  for (auto _ : state) w.engine.RunFixedStepFrame();
  state.counters["level_objects"] = static_cast<double>(w.live);
  state.counters["level_objects_at_end"] =
      static_cast<double>(w.engine.world().FindObjectsOfType<beatpath::ItemScript>().size());
}
BENCHMARK(BM_FrameWithOneFixedStepAmong200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
