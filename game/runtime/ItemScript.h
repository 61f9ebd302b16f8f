// On every placed level object: grows it into view when it is created and,
// once the avatar is far enough past it, shrinks it away and destroys it.
// The finish (tag "Finish") is never culled.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace beatpath {

class ItemScript : public bp::Behaviour {
  BP_COMPONENT(ItemScript)

 public:
  float xPos = 0.0f;                           // distance along the path
  static inline float deletionDistance = 50.0f;  // culling distance behind the avatar
  bool dead = false;                           // shrinking away (set it through Cull)
  bool startSmall = true;                      // starts at scale 0 and grows in

  // The culling distance of a scene: 75 in "Shadow Siege", 70 in "Cosmic Growl", else 50.
  static float DeletionDistanceFor(const std::string& sceneName);
  // Each 1/240 s closes 20 % (growth) or 5 % (shrink) of the gap, whatever the frame rate.
  static float GrowFraction(float dt);
  static float ShrinkFraction(float dt);

  // Shrinks it away from the next Update on, wherever the avatar is.
  void Cull();

  void Start() override;
  void Update() override;

 private:
  void Grow(float dt);
  bool grown_ = false;  // at full scale
};

}  // namespace beatpath
