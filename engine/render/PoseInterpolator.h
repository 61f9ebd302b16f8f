// Smooth motion at any display rate. After every fixed step the local pose of
// every transform is recorded; a frame is drawn with each pose blended
// between the last two records by how far the clock is into the next step.
// A pose changed since the last record (by Update code, or while paused) is
// drawn as it is now; a move longer than teleportDistance in one step is not
// smeared. Blending is done on local poses and composed down the hierarchy,
// so children of a moving parent stay attached to it exactly.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace bp {

class PoseInterpolator {
 public:
  // Records every transform of the world (call after each fixed step).
  void Capture(const World& world);
  // Starts a new frame: blends at `alpha` (0 = the second-last record, 1 = the last).
  void BeginFrame(float alpha);
  // The world matrix to draw `transform` with in this frame.
  const Matrix4x4& WorldMatrix(const Transform* transform);
  // Forgets every record (scene loads).
  void Clear() { records_.clear(); }

  float teleportDistance = 5.0f;  // local units per fixed step
  size_t recordCount() const { return records_.size(); }

 private:
  struct LocalPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool operator==(const LocalPose&) const = default;
  };
  struct Record {
    uint64_t instanceId = 0;
    LocalPose previous;
    LocalPose current;
    bool hasPrevious = false;
    uint64_t capture = 0;
    uint64_t frame = 0;
    Matrix4x4 world;
  };

  std::unordered_map<const Transform*, Record> records_;
  uint64_t captureCount_ = 0;
  uint64_t frameCount_ = 0;
  float alpha_ = 1.0f;
};

}  // namespace bp
