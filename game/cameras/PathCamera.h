// The path editor's free camera: turns while the right button is dragged,
// flies with W, A, S and D while that button is held, moves along its view
// with the wheel, and goes back to where it started on ResetPosition. While
// the help panel is shown it does nothing at all, not even note the pointer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace beatpath {

class PathCamera : public bp::Behaviour {
  BP_COMPONENT(PathCamera)

 public:
  float camSense = 1.0f;           // degrees of turn per pixel of pointer movement
  float camSpd = 20.0f;            // units per second
  float camSpdFast = 50.0f;        // units per second with Left Shift
  float camSpdCurrent = 20.0f;     // set while the right button is held, kept afterwards
  float scrollMultiplier = 50.0f;  // one scroll step, in view directions
  bp::Vector3 angles{};            // accumulated Euler angles, degrees
  bp::Vector3 resetPos{};
  bp::Vector3 mousePos{};
  bp::Vector3 mousePosPrev{};
  bp::Ref<bp::GameObject> helpMenu;

  // Puts the camera back where the scene started it, unturned.
  void ResetPosition();

  // Notes the starting position.
  void Start() override;
  // The frame's turn, flight and scroll (see the class comment).
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
