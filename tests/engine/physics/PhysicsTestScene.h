// A headless engine with the physics system, and small builders for blocks
// and bodies, shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace physics_test {

using namespace bp;

// Sets its body's velocity at every FixedUpdate, as game code does.
class VelocityDriver : public Behaviour {
  BP_COMPONENT(VelocityDriver)
 public:
  Vector3 velocity{};
  void FixedUpdate() override {
    if (auto* body = GetComponent<Rigidbody>()) body->velocity = velocity;
  }
};

// Counts what the physics step reports to its object.
class ContactLog : public Behaviour {
  BP_COMPONENT(ContactLog)
 public:
  std::vector<std::string>* shared = nullptr;  // order across objects
  int stays = 0;
  int enters = 0;
  Collider* lastStayOther = nullptr;
  Collision lastEnter{};
  void OnTriggerStay(Collider* other) override {
    ++stays;
    lastStayOther = other;
    if (shared) shared->push_back(gameObject()->name + ".stay");
  }
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    lastEnter = c;
    if (shared) shared->push_back(gameObject()->name + ".enter");
  }
};

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() { engine.AddSystem(std::make_unique<PhysicsSystem>()); }

  World& world() { return engine.world(); }

  GameObject* Block(Vector3 position, Vector3 size = {1, 1, 1}, int layer = 0, Vector3 euler = {},
                    bool trigger = false, Transform* parent = nullptr) {
    GameObject* go = world().CreateGameObject("Block", parent);
    go->layer = layer;
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalEulerAngles(euler);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }

  // A unit-box body that sets `velocity` every fixed step.
  GameObject* Body(Vector3 position, Vector3 velocity, Transform* parent = nullptr) {
    GameObject* go = world().CreateGameObject("Body", parent);
    go->transform()->SetLocalPosition(position);
    go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>();
    go->AddComponent<VelocityDriver>()->velocity = velocity;
    return go;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }

  Engine engine;
};

}  // namespace physics_test
