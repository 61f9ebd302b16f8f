/*
 * Builds a scene of three bodies circling one centre object that also logs a line every second.
 * Registering hands the scene manager a builder; the builder places the bodies, and each then
 * moves itself in the fixed step, sharing no state.
 */
#include "game/scenes/CoreDemoScene.h"

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/common/GameWords.h"

namespace beatpath {
namespace {

using namespace bp;

// Circles its object around the parent at a steady angular speed (fixed steps).
class Orbiter : public Behaviour {
  BP_COMPONENT(Orbiter)
 public:
  float radius = 2.0f;
  float degreesPerSecond = 90.0f;
  float angle = 0.0f;
  void FixedUpdate() override {
    // Wrapping keeps the angle small, so float precision does not fade over a long run.
    angle = Mathf::WrapAngle360(angle + degreesPerSecond * Time::deltaTime());
    float r = angle * Mathf::Deg2Rad;
    transform()->SetLocalPosition({std::cos(r) * radius, std::sin(r) * radius, 0});
  }
};

// Logs one line a second of game time through a routine.
class Heartbeat : public Behaviour {
  BP_COMPONENT(Heartbeat)
 public:
  int beats = 0;
  void Start() override { StartRoutine(Beat()); }
  Routine Beat() {
    while (true) {
      co_await WaitForSeconds{1.0f};
      ++beats;
      Log::Write("Core Demo: beat " + std::to_string(beats));
    }
  }
};

void BuildCoreDemo() {
  World& world = World::Current();
  GameObject* centre = world.CreateGameObject("Centre");
  centre->AddComponent<Heartbeat>();
  for (int i = 0; i < 3; ++i) {
    GameObject* body = world.CreateGameObject("Body " + std::to_string(i + 1), centre->transform());
    auto* orbit = body->AddComponent<Orbiter>();
    // The outer bodies turn slower: radii 1.5, 2.5 and 3.5 get 120, 60 and 40 degrees a second,
    // starting at 0, 120 and 240 degrees.
    orbit->radius = 1.5f + static_cast<float>(i);
    orbit->degreesPerSecond = 120.0f / static_cast<float>(i + 1);
    orbit->angle = 120.0f * static_cast<float>(i);
  }
}

}  // namespace

void RegisterCoreDemoScene() { SceneManager::Register(scene::kCoreDemo, BuildCoreDemo); }

}  // namespace beatpath
