// The flat editor's camera: panned by the keys (A/D/W/S, faster with Left
// Shift), dragged with the middle button, jumped along x by the world
// slider, and kept so that the view stays inside the bounds. Its left and
// right edges are what the render window and the song timeline read.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class Camera;
class Slider;
}  // namespace bp

namespace beatpath {

class FlatCamera : public bp::Behaviour {
  BP_COMPONENT(FlatCamera)

 public:
  float camSpdNormal = 20;
  float camSpdFast = 150;
  float leftBound = 0;
  float rightBound = 3000;
  float topBound = 30;
  float bottomBound = -10;
  bp::Ref<bp::Camera> cam;
  bp::Ref<bp::Slider> worldSlider;
  float leftSide = 0;
  float rightSide = 0;
  bp::Vector3 mousePos;
  bp::Vector3 mousePosPrev;

  // Pans by drag and keys, then clamps and shows x on the slider.
  void Update() override;
  // Keeps the view inside the bounds (an empty range keeps its lower end),
  // puts the camera at z = -10 and updates leftSide and rightSide.
  void ClampPosition();
  void UpdateSlider();
  // The slider moved: x = value x rightBound.
  void SetWorldX();
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
