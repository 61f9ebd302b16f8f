// The title screen's camera: turns slowly about its vertical axis.
#pragma once

#include "engine/core/Component.h"

namespace beatpath {

class TitleCamera : public bp::Behaviour {
  BP_COMPONENT(TitleCamera)

 public:
  float rotateSpd = 5.0f;  // degrees per second of scaled time

  // Each frame: the local y angle grows by rotateSpd x frame time; x and z stay.
  void Update() override;
};

}  // namespace beatpath
