// A play scene registered under a name, so that practice tests can reload it
// the way a death does: a straight path, a floor, the avatar rig with a
// camera lifted by a CameraRaiser, a level manager, a small level grid, the
// pause menu manager with a panel, and a practice music template.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/CameraRaiser.h"
#include "game/content/AvatarRig.h"
#include "game/content/ContentLayers.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"

namespace beatpath::testing {

// Builds a complete play scene in code and wraps it in an engine, so tests can load, step and
// reload it. PracticeWorld registers BuildPracticeScene and the test grid under this one name,
// resets the static game state and loads the scene; a reload runs the builder again. PracticeScene
// then collects pointers from whichever build is current, so a set taken before a reload must not
// be used after it. Step advances fixed steps, while Frame only reads input and runs the scripts'
// frame work.
inline constexpr const char* kPracticeScene = "Practice Test Level";

// Rows at distances 10, 20, ... 200 (index 0, a block), no sentinel.
inline Grid PracticeTestGrid() {
  // Column 0 holds the kind and column 1 the distance: row 0 is at 10 and row 19 at 200.
  Grid g(20, kLevelGridColumns);
  for (int i = 0; i < 20; ++i) {
    g.at(i, 0) = 0;
    g.at(i, 1) = 10 * (i + 1);
  }
  return g;
}

inline std::shared_ptr<bp::AudioClip> SilentClip(float seconds) {
  // One sample per 1/8000 s, so the 60 s clips used below hold 480000 zeros. The cast drops a
  // fractional sample.
  return bp::AudioClip::Create("silence", 1, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.0f));
}

// Handles to the objects of the current build of the scene.
struct PracticeScene {
  PlayerScript* player = nullptr;
  PathFollower* follower = nullptr;
  LevelManager* levelManager = nullptr;
  CameraRaiser* raiser = nullptr;
  WorldGenerator* generator = nullptr;
  PauseMenuManager* menu = nullptr;
  bp::AudioSource* levelMusic = nullptr;

  // Searches the current world at the time of the call. A field stays null when the scene has no
  // such object.
  static PracticeScene Find() {
    bp::World& w = bp::World::Current();
    PracticeScene s;
    s.player = w.FindObjectOfType<PlayerScript>(true);
    s.follower = w.FindObjectOfType<PathFollower>(true);
    s.levelManager = w.FindObjectOfType<LevelManager>(true);
    s.raiser = w.FindObjectOfType<CameraRaiser>(true);
    s.generator = w.FindObjectOfType<WorldGenerator>(true);
    s.menu = w.FindObjectOfType<PauseMenuManager>(true);
    // Found by name, not by type, because the practice music has an AudioSource too and a search
    // by type could return that one.
    if (bp::GameObject* music = w.Find("Music")) s.levelMusic = music->GetComponent<bp::AudioSource>();
    return s;
  }
};

// Runs on every load of the scene. What a reload should bring back has to be created here, not in
// PracticeWorld.
inline void BuildPracticeScene() {
  bp::World& world = bp::World::Current();
  bp::RenderSettings::skybox = bp::Material::Create(bp::ShaderKind::Sky, bp::Color::white(), "Test Sky");

  bp::GameObject* pathObject = world.CreateGameObject("Path");
  auto* path = pathObject->AddComponent<bp::PathCreator>();
  const bp::Vector3 anchors[] = {{0, 0, 0}, {5000, 0, 0}};
  path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));

  bp::GameObject* floor = world.CreateGameObject("Floor");
  floor->layer = kGroundLayer;
  // The box is 0.5 high around y = -0.75, so its top face is at -0.5. Along x it spans -500 to
  // 5500 and so reaches past both ends of the path.
  floor->transform()->SetPosition({2500, -0.75f, 0});
  floor->AddComponent<bp::BoxCollider>()->size = {6000, 0.5f, 60};

  AvatarRig rig = BuildAvatarRig({.speed = 10.4f});
  // The rig is built without a path; the follower gets the one made above.
  rig.follower->splinePath = path;
  // The raiser sits on the camera's parent, so this line needs a rig that was built with a camera.
  auto* raiser = rig.camera->transform()->parent()->gameObject()->AddComponent<CameraRaiser>();
  raiser->block = rig.avatar->transform();

  bp::GameObject* checkpointTemplate = world.CreateTemplate("Checkpoint");
  checkpointTemplate->SetTag("Checkpoint");
  checkpointTemplate->AddComponent<CheckpointScript>();
  rig.player->checkpoint = checkpointTemplate;

  bp::GameObject* managerObject = world.CreateGameObject("Level Manager");
  auto* manager = managerObject->AddComponent<LevelManager>();
  manager->levelColor = bp::Color{0.2f, 0.4f, 0.9f, 1};
  manager->groundMat = bp::Material::Create(bp::ShaderKind::Lit, bp::Color::white(), "Test Ground");

  bp::GameObject* generatorObject = world.CreateGameObject("World Generator");
  auto* generator = generatorObject->AddComponent<WorldGenerator>();
  generator->pathFollower = rig.follower;
  generator->renderDistance = 0.0f;  // rows spawn as the avatar reaches them
  bp::GameObject* block = world.CreateTemplate("Block");
  block->AddComponent<ItemScript>();
  // The position in this list is the kind in column 0 of the grid. The test grid uses kind 0 only,
  // so one template is enough.
  generator->itemTemplates = {block};

  bp::GameObject* music = world.CreateGameObject("Music");
  music->AddComponent<bp::AudioSource>()->SetClip(SilentClip(60));
  music->AddComponent<MusicScript>();

  bp::GameObject* eternal = world.CreateTemplate("Practice Music");
  // The tests count objects with this tag. The template itself does not show up in that count,
  // which is 0 after practice is stopped and 1 while it runs.
  eternal->SetTag("EternalMusic");
  auto* eternalSource = eternal->AddComponent<bp::AudioSource>();
  eternalSource->SetClip(SilentClip(60));
  eternalSource->SetLoop(true);
  eternal->AddComponent<EternalMusic>();

  bp::GameObject* pauseObject = world.CreateGameObject("Pause Menu Manager");
  auto* menu = pauseObject->AddComponent<PauseMenuManager>();
  menu->eternalMusicObject = eternal;
  bp::GameObject* panel = world.CreateGameObject("Pause Panel");
  // The pause panel starts hidden, as it would in a level that has just begun.
  panel->SetActive(false);
  menu->uiObject = panel;
}

class PracticeWorld {
 public:
  PracticeWorld() {
    bp::Log::SetQuiet(true);
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    // The scene and its grid are registered under the same name, and both before the load below.
    bp::SceneManager::Register(kPracticeScene, BuildPracticeScene);
    BuiltinTables::Register(kPracticeScene, PracticeTestGrid);
    // Static values outlive a world, so leftovers from an earlier test are cleared before the
    // scene is built.
    PathFollower::distanceTravelled = 0.0f;
    PauseMenuManager::paused = false;
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::pathOn = false;
    ItemScript::deletionDistance = 50.0f;
    bp::Time::SetTimeScale(1.0f);
    player::ResetRun();
    engine.LoadSceneNow(kPracticeScene);
    Frame();
  }
  // Leaves the flags and the time scale at their defaults for tests that do not use this class.
  // The body runs before the engine member is destroyed.
  ~PracticeWorld() {
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::paused = false;
    bp::Time::SetTimeScale(1.0f);
  }

  PracticeScene scene() const { return PracticeScene::Find(); }
  // A frame without a fixed step (input is read, nothing moves).
  void Frame() { engine.RunFrame(0.0f); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }
  // Press and release go into separate frames, so the scripts see a frame with the key down before
  // it comes up.
  void Tap(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    Frame();
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    Frame();
  }
  // The reload a death makes, then the frame in which the new scene starts.
  void Reload() {
    bp::SceneManager::ReloadActiveScene();
    // The first frame carries out the requested reload at its end; the second is the first one of
    // the new scene.
    Frame();
    Frame();
  }

  bp::Engine engine;
};

}  // namespace beatpath::testing
