// The "Press to start" line of a run that waits for the player's first
// press: it breathes gently while the level waits and goes once the run
// has started.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace beatpath {

class PathFollower;

class StartPrompt : public bp::Behaviour {
  BP_COMPONENT(StartPrompt)

 public:
  static constexpr const char* kText = "Press to start";
  static constexpr float kBreathSeconds = 1.6f;  // one slow fade down and up

  bp::Ref<PathFollower> follower;

  // The line's alpha `age` seconds into the wait: between 0.55 and 1.
  static float AlphaAt(float age);

  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  float age_ = 0;
};

}  // namespace beatpath
