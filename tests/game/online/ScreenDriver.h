#pragma once
// Drives the game's scenes headless as a player would: clicks on widgets
// found by name, typing, and frames run while the network answers.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace beatpath::testing {

class ScreenDriver {
 public:
  ScreenDriver() {
    bp::Log::SetQuiet(true);
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    engine.AddSystem(std::make_unique<bp::UISystem>());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 50.0f);
  }
  // Runs frames (a few milliseconds apart, so the network can answer) until
  // `done` holds or about five seconds have passed.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Frames while the network has time to answer, for "nothing happens" checks.
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  static bp::GameObject* FindActive(const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name) return go;
    return nullptr;
  }
  static bp::GameObject* FindActiveUnder(bp::GameObject* parent, const std::string& name) {
    for (bp::GameObject* go : bp::World::Current().objects())
      if (go && !go->isTemplate() && go->activeInHierarchy() && go->name == name &&
          go->transform()->IsChildOf(parent->transform()))
        return go;
    return nullptr;
  }
  static std::string TextOf(const std::string& name) {
    bp::GameObject* go = FindActive(name);
    if (!go) return "(not shown)";
    const bp::Text* text = go->GetComponent<bp::Text>();
    return text ? text->text : "(no text)";
  }

  // A press and release of the pointer on the widget's centre.
  bool Click(bp::GameObject* target) {
    if (!target) return false;
    const bp::Vector2 at = bp::UISystem::Current()->ScreenCenterOf(target);
    bp::InputEvent move;
    move.type = bp::InputEvent::Type::MouseMove;
    move.position = at;
    bp::Input::QueueEvent(move);
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, at));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, at));
    Frames(1);
    return true;
  }
  bool Click(const std::string& name) { return Click(FindActive(name)); }
  // Clicks a text field and types into it.
  bool Type(const std::string& field, const std::string& text) {
    if (!Click(field)) return false;
    bp::InputEvent typed;
    typed.type = bp::InputEvent::Type::Text;
    typed.text = text;
    bp::Input::QueueEvent(typed);
    Frames(1);
    return true;
  }

  bp::Engine engine;
};

}  // namespace beatpath::testing
