// Carries the avatar along the level's path and runs the level's one clock,
// `distanceTravelled`.
//
// Object layout: the follower's own object is only moved, never turned; its
// child `gfx` turns with the path (rolled so that its up is the track's up
// and its right the path normal, the track's right); the avatar and the
// camera rig hang below `gfx`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/path/PathCreator.h"

namespace bp {
class Animator;
}

namespace beatpath {

// Implemented by the checkpoint component: the camera animation's normalised
// time saved with the checkpoint, so that a respawn resumes the flight there.
class CheckpointCameraTime {
 public:
  virtual ~CheckpointCameraTime() = default;
  virtual float SavedCameraTime() const = 0;
};

class PathFollower : public bp::Behaviour {
  BP_COMPONENT(PathFollower)

 public:
  // The built-in levels' camera flight, started on the first moving step.
  static constexpr const char* kCameraAnimationState = "Cam Animation 1";

  PathFollower() = default;
  // A copy joins its path's notifications when it wakes, not before.
  PathFollower(const PathFollower& other);

  bp::Ref<bp::PathCreator> splinePath;
  bp::EndOfPathInstruction endOfPathInstruction = bp::EndOfPathInstruction::Loop;
  // World units per second of fixed simulation time.
  float speed = 5.0f;
  // The avatar's distance along the path in world units, for the whole game.
  static float distanceTravelled;
  bp::Ref<bp::GameObject> gfx;
  bool isMoving = false;  // the first moving step has run
  bool ready = false;     // the follower may move; never goes back to false
  bool waitForClick = false;

  // The player let go of the press that starts a waiting run this frame: the
  // pointer (a click or a touch) anywhere but on the interface, so a click
  // on the pause button or the pause menu starts nothing, or a jump key.
  // Nothing starts while the game stands still (paused).
  static bool StartPressReleased();

  // Places the follower at `dist` at once, leaving `distanceTravelled` alone.
  void UpdatePositionInstant(float dist);

  // Wakes: joins the path's path-updated notification.
  void Awake() override;
  // Joins the notification if `splinePath` was set after waking.
  void Start() override;
  // Every frame: becomes ready without `waitForClick`, or when the press
  // that starts the run is let go (see StartPressReleased).
  void Update() override;
  // Every fixed step while ready: starts the camera flight on the first one,
  // advances `distanceTravelled` by speed × step and places the follower.
  void FixedUpdate() override;
  void OnDestroy() override;
  void RemapReferences(const bp::RefRemapper& remap) override;

 private:
  // The spline was rebuilt: keep standing where we are on the new path.
  void OnPathChanged();
  void PlaceAt(float dist);
  void StartCameraAnimation();
  void Subscribe();
  void Unsubscribe();

  bp::Ref<bp::PathCreator> subscribedPath_;
  bp::PathUpdatedEvent::Id subscription_ = 0;
};

}  // namespace beatpath
