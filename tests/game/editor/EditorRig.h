// The flat editor played headless as a person would: the pointer moved to
// grid cells and widgets, buttons pressed and released, keys tapped.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "game/editor/FlatEditor.h"
#include "game/scenes/AllScenes.h"

namespace beatpath::testing {

class EditorRig {
 public:
  EditorRig() {
    AddGameSystems(engine, true);
    RegisterAllScenes();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }

  static FlatEditor* Editor() { return bp::World::Current().FindObjectOfType<FlatEditor>(); }

  // The screen point of a grid cell's centre in the current view.
  static bp::Vector2 CellPoint(float x, float y) {
    const bp::Vector3 p = bp::Camera::main()->WorldToScreenPoint({x, y, 0});
    return {p.x, p.y};
  }
  static void MoveTo(bp::Vector2 at) {
    bp::InputEvent move;
    move.type = bp::InputEvent::Type::MouseMove;
    move.position = at;
    bp::Input::QueueEvent(move);
  }
  void MoveToCell(int x, int y) {
    MoveTo(CellPoint(static_cast<float>(x), static_cast<float>(y)));
    Frames(1);
  }
  void Press(int button) {
    bp::Input::QueueEvent(bp::InputScript::MouseDown(button, bp::Input::mousePosition()));
    Frames(1);
  }
  void Release(int button) {
    bp::Input::QueueEvent(bp::InputScript::MouseUp(button, bp::Input::mousePosition()));
    Frames(1);
  }
  void ClickCell(int x, int y, int button = 0) {
    MoveToCell(x, y);
    Press(button);
    Release(button);
  }
  // A held button dragged through the cells of one row, x from..to.
  void DragRow(int fromX, int toX, int y, int button = 0) {
    MoveToCell(fromX, y);
    Press(button);
    for (int x = fromX + 1; x <= toX; ++x) MoveToCell(x, y);
    Release(button);
  }
  void Hold(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    Frames(1);
  }
  void Let(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    Frames(1);
  }
  void Tap(bp::Key key) {
    Hold(key);
    Let(key);
  }
  // Tap with a modifier held.
  void Chord(bp::Key modifier, bp::Key key) {
    Hold(modifier);
    Tap(key);
    Let(modifier);
  }
  void Chord(bp::Key first, bp::Key second, bp::Key key) {
    Hold(first);
    Chord(second, key);
    Let(first);
  }
  void Scroll(float amount) {
    bp::InputEvent e;
    e.type = bp::InputEvent::Type::Scroll;
    e.scroll = {0, amount};
    bp::Input::QueueEvent(e);
    Frames(1);
  }
  static bp::GameObject* FindActive(const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
  }
  // A press and release of the pointer on a widget found by name.
  void Click(const std::string& name) {
    bp::GameObject* target = FindActive(name);
    ASSERT_NE(target, nullptr) << name;
    const bp::Vector2 at = bp::UISystem::Current()->ScreenCenterOf(target);
    MoveTo(at);
    Frames(1);
    Press(0);
    Release(0);
  }

  bp::Engine engine{bp::EngineConfig{.headless = true}};
};

}  // namespace beatpath::testing
