// The engine service that runs the physics step inside every fixed step,
// after every FixedUpdate: bodies move and resolve, then trigger stays, then
// collision enters. Add it with engine.AddSystem(std::make_unique<PhysicsSystem>()).
#pragma once

#include "engine/core/Engine.h"

namespace bp {

class PhysicsSystem : public EngineSystem {
 public:
  void OnFixedStep(float dt) override;
};

}  // namespace bp
