// A probe for trying out spline edits in a scene: when it starts it splits
// segment 1 of the scene's path at its own position; while A is held it moves
// 1 unit along world x every frame and drags the spline's point 6 along.
#pragma once

#include "engine/core/Component.h"

namespace bp {
class PathCreator;
}

namespace beatpath {

class SplineTestProbe : public bp::Behaviour {
  BP_COMPONENT(SplineTestProbe)

 public:
  bp::Ref<bp::PathCreator> splinePath;  // the scene's path when not set

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(splinePath); }
};

}  // namespace beatpath
