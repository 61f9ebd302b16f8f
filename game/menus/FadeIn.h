// A full-screen black image that clears over `seconds` of real time and
// then hides, so a level opens softly instead of popping in from black.
#pragma once

#include "engine/core/Component.h"

namespace beatpath {

class FadeIn : public bp::Behaviour {
  BP_COMPONENT(FadeIn)

 public:
  float seconds = 0.6f;

  // The image's alpha `age` seconds after the start: 1 down to 0.
  static float AlphaAt(float age, float seconds);

  void Update() override;

 private:
  float age_ = 0;
};

}  // namespace beatpath
