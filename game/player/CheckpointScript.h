// A practice-mode checkpoint: the record of everything a new attempt needs to
// continue where the avatar was. Its object carries the tag "Checkpoint" and
// survives scene loads until it is destroyed explicitly; the live checkpoints
// in creation order are the resume points, the last one the most recent.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

class CheckpointScript : public bp::Behaviour, public CheckpointCameraTime {
  BP_COMPONENT(CheckpointScript)

 public:
  static constexpr const char* kTag = "Checkpoint";

  float savedX = 0.0f;                   // distanceTravelled
  float savedY = 0.0f;                   // height above the path (local y)
  int savedMode = 0;                     // shape index
  float savedSize = 0.0f;                // local scale y
  float savedSpd = 0.0f;                 // the follower's speed
  float savedVsp = 0.0f;
  float savedGrav = 0.0f;
  float savedCameraTime = 0.0f;          // animator normalised time, or playback seconds
  bp::Color savedColor{0, 0, 0, 1};      // the level colour
  float savedCameraHeight = 0.0f;        // CameraRaiser::myHeight
  bp::Vector3 savedCameraPos{0, 0, 0};   // the raiser's local position
  float savedZsp = 0.0f;
  int savedGravDirection = 0;
  float savedZ = 0.0f;                   // sideways offset (local x)

  float SavedCameraTime() const override { return savedCameraTime; }

  // Kept across scene loads from the moment it exists, so a reload in the
  // frame it was made cannot lose it.
  void Awake() override;

  // The live checkpoints, oldest first.
  static std::vector<bp::GameObject*> All();
  // The most recent live checkpoint's record, or null.
  static CheckpointScript* Recent();
  // Destroys every checkpoint (at the end of the frame).
  static void DestroyAll();
};

}  // namespace beatpath
