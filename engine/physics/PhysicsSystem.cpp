/*
 * Hands the engine's fixed step on to the shared PhysicsWorld.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/PhysicsWorld.h"

namespace bp {

void PhysicsSystem::OnFixedStep(float dt) { PhysicsWorld::Get().Step(dt); }

}  // namespace bp
