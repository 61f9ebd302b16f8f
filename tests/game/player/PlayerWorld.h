// A small play world for the avatar's behaviour tests: a straight path along
// +x, an optional floor and ceiling, the avatar rig without a camera, and
// helpers to step fixed steps with scripted presses.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/content/AvatarRig.h"
#include "game/content/ContentLayers.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"

namespace beatpath::testing {

struct WorldOptions {
  bool floor = true;          // top face at y = -0.5
  bool ceiling = false;       // bottom face at y = ceilingBottom
  float ceilingBottom = 0.5f;
  float speed = 10.4f;
  int shape = kCube;
  float scale = 1.0f;
  float grav = -105.591f;
  bool editor = false;        // PlayerScriptEditor, the player-made levels' controller
};

// A box in world space (static, solid unless told otherwise).
inline bp::GameObject* AddBox(const char* name, bp::Vector3 center, bp::Vector3 size, int layer = kGroundLayer,
                              const char* tag = nullptr, bool trigger = false) {
  bp::GameObject* go = bp::World::Current().CreateGameObject(name);
  go->layer = layer;
  if (tag) go->SetTag(tag);
  go->transform()->SetPosition(center);
  auto* box = go->AddComponent<bp::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return go;
}

class PlayerWorld {
 public:
  explicit PlayerWorld(const WorldOptions& options = {}) {
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    PathFollower::distanceTravelled = 0.0f;
    PauseMenuManager::paused = false;
    PauseMenuManager::inPracticeMode = false;
    player::ResetRun();
    ItemScript::deletionDistance = 50.0f;

    bp::GameObject* pathObject = engine.world().CreateGameObject("Path");
    path = pathObject->AddComponent<bp::PathCreator>();
    const bp::Vector3 anchors[] = {{0, 0, 0}, {5000, 0, 0}};
    path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));

    if (options.floor) AddBox("Floor", {2500, -0.75f, 0}, {6000, 0.5f, 60});
    if (options.ceiling) AddBox("Ceiling", {2500, options.ceilingBottom + 0.25f, 0}, {6000, 0.5f, 60});

    AvatarRigOptions rigOptions;
    rigOptions.speed = options.speed;
    rigOptions.startShape = options.shape;
    rigOptions.withCamera = false;
    rigOptions.editorPlayer = options.editor;
    rig = BuildAvatarRig(rigOptions);
    rig.follower->splinePath = path;
    player = rig.player;
    player->grav = options.grav;
    if (options.scale != 1.0f) avatar()->SetLocalScale({options.scale, options.scale, options.scale});
  }

  bp::Transform* avatar() const { return rig.avatar->transform(); }
  float height() const { return avatar()->localPosition().y; }
  float sideways() const { return avatar()->localPosition().x; }

  // One frame that runs exactly one fixed step (then the frame's Update).
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }
  // Frames until the follower moves and the avatar has settled.
  void Settle(int steps = 20) { Step(steps); }
  // The control goes down (or up) between two fixed steps: a frame without a
  // fixed step reads it, so the next Step sees it.
  void Press(bp::Key key = bp::Key::Space) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    engine.RunFrame(0.0f);
  }
  void Release(bp::Key key = bp::Key::Space) {
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    engine.RunFrame(0.0f);
  }

  bp::Engine engine;
  bp::PathCreator* path = nullptr;
  AvatarRig rig;
  PlayerScript* player = nullptr;
};

// An independent reference: the heights a jump of speed v0 reaches step after
// step under gravity g (the same order as the controller: move, then accelerate).
struct JumpProfile {
  float peak = 0;
  int airSteps = 0;  // steps until the height is back at 0
};
inline JumpProfile IntegrateJump(float v0, float g, float dt) {
  JumpProfile p;
  float h = 0, v = v0;
  for (int i = 1; i < 1000; ++i) {
    h += v * dt;
    v += g * dt;
    if (h > p.peak) p.peak = h;
    if (h <= 0) {
      p.airSteps = i;
      break;
    }
  }
  return p;
}

}  // namespace beatpath::testing
