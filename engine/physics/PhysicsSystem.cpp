#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/Physics.h"

namespace bp {

void PhysicsSystem::OnFixedStep(float dt) { PhysicsWorld::Get().Step(dt); }

void PhysicsSystem::OnSceneLoaded() { PhysicsWorld::Get().Sync(true); }

}  // namespace bp
