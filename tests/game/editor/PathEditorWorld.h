// The real game scenes run headless with a person's input: widgets clicked
// by name, the pointer moved onto world points through the scene's camera,
// keys pressed and held.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/common/GameWords.h"
#include "game/editor/LevelPathEditor.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/AllScenes.h"

namespace beatpath::testing {

// A data folder of the test's own for save and recovery files.
class DataFolder {
 public:
  DataFolder()
      : path_(std::filesystem::temp_directory_path() / ("bp-path-editor-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::setenv("BEATPATH_DATA_DIR", path_.c_str(), 1);
  }
  ~DataFolder() {
    ::unsetenv("BEATPATH_DATA_DIR");
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class SceneDriver {
 public:
  SceneDriver() {
    bp::Log::SetQuiet(true);
    bp::Input::Reset();
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    engine.AddSystem(std::make_unique<bp::UISystem>());
    RegisterAllScenes();
  }
  ~SceneDriver() {
    bp::Input::Reset();
    LevelEditor::ResetMyData();
    LevelEditor::currentSave = "-1";
    PathFollower::distanceTravelled = 0.0f;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  void MoveTo(bp::Vector2 at) {
    bp::InputEvent move;
    move.type = bp::InputEvent::Type::MouseMove;
    move.position = at;
    bp::Input::QueueEvent(move);
    Frames(1);
  }
  // The pointer goes there first, then presses and releases: a click, not a drag.
  void ClickAt(bp::Vector2 at) {
    MoveTo(at);
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, at));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, at));
    Frames(1);
  }
  void Click(const std::string& widget) {
    bp::GameObject* target = FindActive(widget);
    ASSERT_NE(target, nullptr) << widget;
    ClickAt(bp::UISystem::Current()->ScreenCenterOf(target));
  }
  void Hold(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyDown(key)); }
  void Release(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyUp(key)); }
  void Press(bp::Key key) {
    Hold(key);
    Frames(1);
    Release(key);
    Frames(1);
  }
  // A click with a modifier held.
  void ClickWith(bp::Key modifier, bp::Vector2 at) {
    Hold(modifier);
    ClickAt(at);
    Release(modifier);
    Frames(1);
  }
  // A left drag from one screen point to another in a few pointer moves.
  void Drag(bp::Vector2 from, bp::Vector2 to) {
    MoveTo(from);
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, from));
    Frames(1);
    for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, to));
    Frames(1);
  }

  static bp::GameObject* FindActive(const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
  }
  static LevelPathEditor* Editor() { return bp::World::Current().FindObjectOfType<LevelPathEditor>(); }
  // Where a world point shows on the screen of the path editor's camera.
  static bp::Vector2 ScreenOf(bp::Vector3 world) {
    const bp::Vector3 s = Editor()->cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static bp::Vector2 ScreenOfAnchor(int index) {
    return ScreenOf(Editor()->anchorObjects.at(static_cast<size_t>(index))->transform()->position());
  }
  static std::vector<PathAnchor> Anchors() { return AnchorsOf(Editor()->anchorObjects); }

  bp::Engine engine;
};

}  // namespace beatpath::testing
