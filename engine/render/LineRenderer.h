// A line through a list of points, drawn as a flat band that turns to face
// the camera. Width and colour blend from the first point to the last.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace bp {

class LineRenderer final : public Renderer {
  BP_COMPONENT(LineRenderer)

 public:
  LineRenderer();

  std::shared_ptr<Material> sharedMaterial;  // transparent white when not set
  // Points in world space, or in the object's own space when false.
  bool useWorldSpace = true;
  // Joins the last point back to the first.
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin or drops points from the end.
  void SetPositionCount(int count);
  // Outside 0 .. count-1: logged and ignored (GetPosition gives zero).
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  // Replaces every point (the count follows the list).
  void SetPositions(const std::vector<Vector3>& positions);
  const std::vector<Vector3>& positions() const { return positions_; }

  Kind kind() const override { return Kind::Line; }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace bp
