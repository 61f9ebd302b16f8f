#include "game/scenes/AllScenes.h"

#include <cstdio>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/GamepadSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/WindowedRunner.h"
#include "game/scenes/FlightTrace.h"
#include "engine/ui/UISystem.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/scenes/CameraAnimatorScenes.h"
#include "game/scenes/CoreDemoScene.h"
#include "game/scenes/EditorScenes.h"
#include "game/scenes/FlatEditorScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/OnlineScenes.h"
#include "game/scenes/PathEditorScene.h"
#include "game/scenes/SandboxScene.h"
#include "game/scenes/SettingsScene.h"
#include "game/scenes/ShowcaseScene.h"
#include "game/menus/SettingsMenu.h"
#include "game/settings/SettingsFile.h"

namespace beatpath {

void AddGameSystems(bp::Engine& engine, bool headless) {
  // Songs and blips: a sound device in a window, a silent one (positions still
  // advancing with the frames) when headless.
  engine.AddSystem(std::make_unique<bp::AudioSystem>(headless ? bp::AudioOutput::Silent : bp::AudioOutput::Automatic));
  // Bodies, contacts and trigger volumes of the play scenes.
  engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  // Widgets run headless too (tests click through them).
  engine.AddSystem(std::make_unique<bp::UISystem>());
  // Game controllers in a window; headless runs (replays, tests) take their
  // input from scripts only, whatever is plugged in.
  if (!headless) engine.AddSystem(std::make_unique<bp::GamepadSystem>());
}

int RunInWindow(const std::string& scene, double seconds, const std::string& screenshot,
                bp::InputScript* script, std::FILE* trace) {
  bp::Engine engine(bp::EngineConfig{.headless = false});
  // RunWindowed adds the render system after these, so its pose records follow the physics step.
  AddGameSystems(engine, false);
  if (trace) engine.AddSystem(FlightTraceSystem::ToFile(trace));
  engine.SetInputScript(script);
  if (!engine.LoadSceneNow(scene)) return 2;
  // A person's run uses their settings; a scripted one the defaults, so it
  // plays the same run it plays headless.
  SettingsFile settingsFile;
  const Settings loaded = script ? Settings{} : settingsFile.Load();
  Settings::Current() = loaded;
  SettingsMenu::keepsFile = !script;
  SettingsMenu::ApplyToGame();
  bp::WindowedRunOptions options;
  options.title = "Beatpath";
  options.vsync = loaded.vsync;
  options.fullScreen = loaded.fullScreen;
  options.seconds = seconds;
  if (!screenshot.empty()) options.screenshotPath = screenshot;
  // Scripted input counts frames at the script's rate, as it does headless.
  if (script) options.fixedFrameTime = 1.0f / static_cast<float>(script->framesPerSecond());
  const int result = bp::RunWindowed(engine, options);
  Settings::Current().fullScreen = bp::Screen::fullScreen();  // F11 changes it too
  std::string error;
  if (!script && Settings::Current().Clamped() != loaded && !settingsFile.Save(Settings::Current(), &error))
    bp::Log::Write("Cannot keep the settings: " + error);
  return result;
}

void RegisterAllScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  // First in the build order: the game starts in the main menu.
  RegisterMenuScene();
  RegisterSettingsScene();
  // The ten built-in levels, in the order of the menu's play page.
  RegisterBuiltinLevelScenes();
  // The level maker's road: slots, settings, hub, play-test and the two editors.
  RegisterEditorScenes();
  RegisterFlatEditorScene();
  // The camera recorder, reached from the hub.
  RegisterCameraAnimatorScenes();
  // The level exchange: publishing, browsing and downloading.
  RegisterOnlineScenes();
  RegisterPathEditorScene();
}

void RegisterDeveloperScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSandboxScene();
  RegisterShowcaseScene();
  RegisterCoreDemoScene();
}

std::string FirstSceneName() {
  auto names = bp::SceneManager::SceneNames();
  return names.empty() ? std::string() : names.front();
}

std::string RunResultLine() {
  // A level: how the run ended ("result: won|dead|running distance=D").
  if (player::RunIsOver() || (bp::World::HasCurrent() && bp::World::Current().FindObjectOfType<PlayerScript>(true)))
    return player::RunResultLine();
  char buf[160];
  std::snprintf(buf, sizeof buf, "result: ran scene=\"%s\" frames=%lld steps=%lld time=%.2f",
                bp::SceneManager::activeSceneName().c_str(), static_cast<long long>(bp::Time::frameCount()),
                static_cast<long long>(bp::Time::fixedStepCount()), bp::Time::time());
  return buf;
}

bool RunIsOver() { return player::RunIsOver(); }

}  // namespace beatpath
