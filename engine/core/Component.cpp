/*
 * Ties components to their object and to the current World, which runs their callbacks and
 * routines.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bp {

// The object and transform pointers stay null in the copy, which belongs to no object yet.
Component::Component(const Component& other)
    : Object(other), isBehaviour_(other.isBehaviour_), isCollider_(other.isCollider_), isWidget_(other.isWidget_) {}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

// Only the enabled flag is copied; the awoken, started and list fields begin afresh, so the copy
// goes through its own lifecycle.
Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object just the flag changes, as the behaviour is not running either way.
  if (!gameObject() || !gameObject()->activeInHierarchy() || !World::HasCurrent()) return;
  World& world = World::Current();
  if (value) world.ActivateBehaviour(this);
  else world.DeactivateBehaviour(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  return World::Current().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { World::Current().routines().Stop(id); }

void Behaviour::StopAllRoutines() { World::Current().routines().StopAll(this); }

}  // namespace bp
