// Drives the real scenes headless as a player would: clicks on widgets found
// by name, keys, typed text and plain frames, in a data folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UISystem.h"
#include "game/levels/LevelEditor.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/RunResult.h"
#include "game/scenes/AllScenes.h"

namespace beatpath::testing {

// What a shell command writes to its standard output (the level tool, read
// back by the road tests).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
  }
  return out;
}

class ScreenDriver {
 public:
  ScreenDriver() {
    // A folder of its own for every driver, so that what the game keeps in
    // memory by its data folder (the shared progress) starts afresh too.
    static int drivers = 0;
    folder = std::filesystem::temp_directory_path() /
             ("bp-screens-" + std::to_string(::getpid()) + "-" + std::to_string(++drivers));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("BEATPATH_DATA_DIR", folder.c_str(), 1);
    bp::Log::SetQuiet(true);
    bp::Log::SetListener([this](std::string_view line) { log.emplace_back(line); });
    AddGameSystems(engine, true);  // as the headless game: silent audio, physics, widgets
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    LevelEditor::playtestStart = {};
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::paused = false;
    player::ResetRun();
  }
  ~ScreenDriver() {
    PauseMenuManager::inPracticeMode = false;
    PauseMenuManager::paused = false;
    bp::Time::SetTimeScale(1.0f);
    bp::Log::SetListener(nullptr);
    bp::Log::SetQuiet(false);
    ::unsetenv("BEATPATH_DATA_DIR");
    std::filesystem::remove_all(folder);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 50.0f);
  }
  static bp::GameObject* FindActive(const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
  }
  // A press and release of the pointer at a pixel, or on a widget found by
  // name at a fraction of its width (0.5: the middle).
  void ClickAt(bp::Vector2 at) {
    bp::InputEvent move;
    move.type = bp::InputEvent::Type::MouseMove;
    move.position = at;
    bp::Input::QueueEvent(move);
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, at));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, at));
    Frames(1);
  }
  void Click(const std::string& name, float across = 0.5f) {
    bp::GameObject* target = FindActive(name);
    ASSERT_NE(target, nullptr) << name;
    const bp::UIRect r = bp::UISystem::Current()->ScreenRectOf(target);
    ASSERT_GT(r.width, 0.0f) << name << " is not on screen";
    ClickAt({r.x + r.width * across, r.y + r.height * 0.5f});
  }
  void Key(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    Frames(1);
  }
  void Type(const std::string& utf8) {
    bp::InputEvent e;
    e.type = bp::InputEvent::Type::Text;
    e.text = utf8;
    bp::Input::QueueEvent(e);
    Frames(1);
  }
  // Clicks into a field, clears it and types `text`.
  void Retype(const std::string& field, const std::string& text, int clear = 40) {
    Click(field);
    for (int i = 0; i < clear; ++i) Key(bp::Key::Right);
    for (int i = 0; i < clear; ++i) Key(bp::Key::Backspace);
    Type(text);
    Key(bp::Key::Return);
  }
  bool Logged(std::string_view text) const {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  int LoggedCount(std::string_view text) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(text) != std::string::npos;
    return n;
  }
  std::string Scene() const { return bp::SceneManager::activeSceneName(); }

  std::filesystem::path folder;
  std::vector<std::string> log;
  bp::Engine engine;
};

}  // namespace beatpath::testing
