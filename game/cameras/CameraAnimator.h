// The camera recorder: a preview avatar rides the level's path while the
// author steers the boom arm, and every `timeStep` seconds of game time the
// arm's three angles and the time are kept as a keyframe. The ride ends with
// Escape or beyond 2100 units, and the recorder goes back to its hub, where
// the author keeps or throws away what was recorded.
//
// The whole scene runs at the chosen recording speed; keyframe times count
// scaled game time, so a flight recorded in slow motion plays back in step
// with the level at normal speed.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/path/PathCreator.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

class BoomArm;
class PathFollower;

class CameraAnimator : public bp::Behaviour {
  BP_COMPONENT(CameraAnimator)

 public:
  // ------------------------------------------------ recorder-wide, for the life of the program
  // The recording under way or just finished; absent when there is none.
  static inline std::optional<std::vector<CameraKeyframe>> recordedPoints;
  static inline float timeScale = 1.0f;  // recording speed, 0.1 .. 1
  static inline float timeStep = 0.5f;   // keyframe spacing in seconds of game time, 0.2 .. 2

  static constexpr float kRideLength = 2100.0f;  // the ride ends beyond this distance
  static constexpr float kHeightRate = 3.0f;     // units per second with W or S
  static constexpr float kFastHeightRate = 10.0f;  // with Left Shift held

  bp::Ref<BoomArm> boomArm;
  bp::Ref<bp::PathCreator> splinePath;
  bp::Ref<bp::GameObject> block;  // the preview avatar, raised and lowered by the author
  bp::Ref<bp::GameObject> gfx;    // its graphics, kept unrotated
  float playerHeight = 0.0f;
  bp::Ref<bp::GameObject> startOverlay;      // until the ride starts
  bp::Ref<bp::GameObject> recordingOverlay;  // while it runs
  bp::Ref<bp::GameObject> particles;         // hidden every frame
  float time = 0.0f;          // game time since the ride started
  float checkingTime = 0.0f;  // the next keyframe is due once `time` passes it
  bp::Ref<PathFollower> pathFollower;

  // One frame of the keyframe clock: `time` grows by `frameTime`; true when a
  // keyframe is due on this frame, and then the due time moves on by
  // exactly `step` (so after a long frame the next frames catch up one
  // keyframe each).
  static bool AdvanceClock(float& time, float& checkingTime, float frameTime, float step);
  // Units per second of height: W up, S down, faster with Shift, nothing
  // before the ride starts.
  static float HeightRate(bool up, bool down, bool fast, bool riding);

  // The level manager takes the workspace's starting colour.
  void Awake() override;
  // A new recording, the level's path, the recording speed, the follower at 0.
  void Start() override;
  // Keyframes, overlays, the preview avatar's height and the end of the ride.
  void Update() override;
  // However the scene ends, the game runs at normal speed again.
  void OnDestroy() override;

  // Rebuilds the scene's spline from the workspace's path grid.
  void UpdatePath();
  // Appends the arm's angles and the current time as a keyframe.
  void RecordArm();

  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void EndRide();
};

}  // namespace beatpath
