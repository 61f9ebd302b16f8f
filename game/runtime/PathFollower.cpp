/*
 * Moves an object along a spline in fixed steps, using one static distance that all instances
 * share. Update decides when the follower is ready; FixedUpdate then advances the distance and
 * hands it to PlaceAt, and the first such step also starts the camera animation. The path's update
 * event works the other way round: it recomputes the distance from where the object stands.
 * Subscribe and Unsubscribe tie that event to one path at a time.
 */
#include "game/runtime/PathFollower.h"

#include "engine/animation/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"
#include "game/settings/ControlBindings.h"

namespace beatpath {

float PathFollower::distanceTravelled = 0.0f;

// `subscribedPath_` and `subscription_` are left at their defaults: with a copied id, the copy's
// Unsubscribe would cancel the original's subscription. `isMoving` is copied, so a copy of a
// moving follower does not restart the camera animation.
PathFollower::PathFollower(const PathFollower& other)
    : bp::Behaviour(other),
      splinePath(other.splinePath),
      endOfPathInstruction(other.endOfPathInstruction),
      speed(other.speed),
      gfx(other.gfx),
      isMoving(other.isMoving),
      ready(other.ready),
      waitForClick(other.waitForClick) {}

void PathFollower::Awake() { Subscribe(); }

void PathFollower::Start() {
  // Comparing the two paths also catches one that was swapped after Awake, not just one that was
  // missing then.
  if (!subscribedPath_ || subscribedPath_.get() != splinePath.get()) Subscribe();
}

void PathFollower::OnDestroy() { Unsubscribe(); }

void PathFollower::RemapReferences(const bp::RefRemapper& remap) {
  remap(splinePath);
  remap(gfx);
}

void PathFollower::Subscribe() {
  // Dropping the old subscription first means that repeated calls leave one handler, not several.
  Unsubscribe();
  if (!splinePath) return;
  subscribedPath_ = splinePath;
  bp::Ref<PathFollower> self(this);
  subscription_ = splinePath->pathUpdated().Subscribe([self] {
    if (self) self->OnPathChanged();
  });
}

void PathFollower::Unsubscribe() {
  // Goes through `subscribedPath_` because `splinePath` may have been reassigned since; an id of 0
  // means there is nothing to cancel.
  if (subscribedPath_ && subscription_ != 0) subscribedPath_->pathUpdated().Unsubscribe(subscription_);
  subscribedPath_ = nullptr;
  subscription_ = 0;
}

void PathFollower::OnPathChanged() {
  if (!splinePath) return;
  distanceTravelled = splinePath->path().GetClosestDistanceAlongPath(transform()->position());
}

bool PathFollower::StartPressReleased() {
  if (!(bp::Time::timeScale() > 0.0f)) return false;
  if (bp::Input::GetMouseButtonUp(0) && !bp::UISystem::IsPointerOverUI()) return true;
  return ControlBindings::JumpKeyReleased();
}

void PathFollower::Update() {
  // The release counts for this frame only and a fixed step need not fall in it, so it is kept in
  // `ready` for FixedUpdate to find.
  if (!waitForClick || StartPressReleased()) ready = true;
}

void PathFollower::FixedUpdate() {
  if (!ready) return;
  if (!isMoving) {
    isMoving = true;
    StartCameraAnimation();
  }
  // At speed 5 a step of 0.02 s adds 0.1 units. The sum is not wrapped here;
  // `endOfPathInstruction` settles what lies past the end when PlaceAt samples the path.
  distanceTravelled += speed * bp::Time::deltaTime();
  PlaceAt(distanceTravelled);
}

void PathFollower::UpdatePositionInstant(float dist) { PlaceAt(dist); }

void PathFollower::StartCameraAnimation() {
  if (!bp::World::HasCurrent()) return;
  bp::World& world = bp::World::Current();
  bp::Animator* animator = world.FindObjectOfType<bp::Animator>();
  if (!animator) return;
  // Started from 0 before the checkpoint search, so the animation runs whichever return below is
  // taken; a saved time then replaces it.
  animator->Play(kCameraAnimationState, 0, 0.0f);

  // In practice mode a respawn resumes the flight at the latest checkpoint.
  if (!world.FindWithTag("EternalMusic")) return;
  const std::vector<bp::GameObject*> checkpoints = world.FindGameObjectsWithTag("Checkpoint");
  if (checkpoints.empty()) return;
  for (const auto& component : checkpoints.back()->components()) {
    if (const auto* saved = dynamic_cast<const CheckpointCameraTime*>(component.get())) {
      animator->Play(kCameraAnimationState, 0, saved->SavedCameraTime());
      return;
    }
  }
  bp::Log::Write("PathFollower: the latest checkpoint holds no camera time");
}

// Moves the follower onto the path and turns `gfx` with it, rolled +90
// degrees about its forward axis so that its up is the track's up and its
// right the path normal. Without a path the track is the world's +x axis.
void PathFollower::PlaceAt(float dist) {
  // Worked out once: the follower places itself every fixed step.
  static const bp::Quaternion kAlongX = bp::Quaternion::LookRotation(bp::Vector3::right(), bp::Vector3::back());
  static const bp::Quaternion kRoll = bp::Quaternion::Euler(0.0f, 0.0f, 90.0f);
  bp::Vector3 point{dist, 0.0f, 0.0f};
  bp::Quaternion rotation = kAlongX;
  if (splinePath && !splinePath->path().empty()) {
    const bp::VertexPath& path = splinePath->path();
    point = path.GetPointAtDistance(dist, endOfPathInstruction);
    rotation = path.GetRotationAtDistance(dist, endOfPathInstruction);
  }
  transform()->SetPosition(point);
  // The roll stands on the right so that it turns about the path's own forward axis; the other way
  // round it would turn about the world's z axis.
  if (gfx) gfx->transform()->SetRotation(rotation * kRoll);
}

}  // namespace beatpath
