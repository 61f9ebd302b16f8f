// A headless engine with a UI system and one canvas, and a scripted pointer.
#pragma once

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace bp::testing {

// Tests place widgets with Add, then act on them through the pointer, text and key helpers. Each
// of those helpers queues its event before running a frame, so the engine has had a frame to
// handle it when the call returns. The raw pointers refer to objects made through the engine
// member and must not outlive the rig.
class UITestRig {
 public:
  explicit UITestRig(int screenWidth = 1920, int screenHeight = 1080) {
    Screen::SetSize(screenWidth, screenHeight);
    ui = &engine.AddSystem(std::make_unique<UISystem>());
    canvasObject = engine.world().CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
  }
  // The screen size is static and outlasts the rig, so a custom size would otherwise carry over
  // into later tests.
  ~UITestRig() { Screen::SetSize(1920, 1080); }

  // A child widget object placed by `layout` (canvas units, bottom-left origin).
  GameObject* Add(const std::string& name, const RectLayout& layout, GameObject* parent = nullptr) {
    GameObject* go = engine.world().CreateGameObject(name, (parent ? parent : canvasObject)->transform());
    go->AddComponent<RectTransform>()->Apply(layout);
    return go;
  }
  // A box with its bottom-left corner at (x, y).
  static RectLayout Box(float x, float y, float w, float h) {
    // With anchors and pivot all at zero, the position is the corner itself and sizeDelta is the
    // whole size.
    return {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {x, y},
            .sizeDelta = {w, h}};
  }

  void Frame() { engine.RunFrame(1.0f / 60.0f); }
  void MoveTo(Vector2 p) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.position = p;
    Input::QueueEvent(e);
    Frame();
  }
  void Press(Vector2 p) {
    Input::QueueEvent(InputScript::MouseDown(0, p));
    Frame();
  }
  void Release(Vector2 p) {
    Input::QueueEvent(InputScript::MouseUp(0, p));
    Frame();
  }
  // Down and up fall in separate frames, so a click takes two.
  void Click(Vector2 p) {
    Press(p);
    Release(p);
  }
  void Type(const std::string& utf8) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = utf8;
    Input::QueueEvent(e);
    Frame();
  }
  // The release gets its own frame, so the key is not left held for later input.
  void Key(bp::Key key) {
    Input::QueueEvent(InputScript::KeyDown(key));
    Frame();
    Input::QueueEvent(InputScript::KeyUp(key));
    Frame();
  }
  Vector2 CenterOf(const GameObject* go) { return ui->ScreenCenterOf(go); }

  Engine engine;
  UISystem* ui = nullptr;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace bp::testing
