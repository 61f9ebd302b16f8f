// A body whose velocity game code sets every step. It has no gravity of its
// own and never turns from contacts. The physics step moves it by velocity x
// step from its current world pose (after its parents moved), pushes it out of
// solid colliders by the smallest push, removes the velocity into their
// surfaces, and writes the new world position back to its own transform.
// The colliders on its object and below it move with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {

class Rigidbody : public Behaviour {
  BP_COMPONENT(Rigidbody)
 public:
  Vector3 velocity{};        // world units per second
  bool isKinematic = false;  // moved by code only: no velocity, no push-out

  Vector3 position() const { return transform()->position(); }
  // Places the body at once (its colliders follow on the next query or step).
  void MovePosition(Vector3 p) { transform()->SetPosition(p); }

  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  ~Rigidbody() override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool registered_ = false;
};

}  // namespace bp
