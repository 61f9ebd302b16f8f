// The guide line: a short stretch of the path drawn flat on the ground,
// centred on the avatar's distance, shown and hidden by the pause menu's
// path toggle (its object carries the tag "PathViewer").
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class LineRenderer;
class PathCreator;
}  // namespace bp

namespace beatpath {

class PathViewer : public bp::Behaviour {
  BP_COMPONENT(PathViewer)

 public:
  static constexpr int kMaxPoints = 80;
  static constexpr float kGroundHeight = -0.45f;  // just under the avatar's feet

  bp::Ref<bp::LineRenderer> lr;  // its point count (at most 80) is scene data
  float lineLength = 15.0f;      // along the path, in units
  std::array<bp::Vector3, kMaxPoints> positions{};
  bp::Ref<bp::PathCreator> splinePath;

  // Distance along the path of point i of n: from half the line behind the
  // avatar, never before the path's start.
  static float PointDistance(int i, int n, float lineLength, float distanceTravelled);

  // Finds the scene's spline when none is set.
  void Start() override;
  // Lays the line's points along the path around the avatar.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
