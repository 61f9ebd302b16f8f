#include "game/cameras/CameraAnimator.h"

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/cameras/BoomArm.h"
#include "game/common/GameWords.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathSetterEditor.h"

namespace beatpath {

bool CameraAnimator::AdvanceClock(float& time, float& checkingTime, float frameTime, float step) {
  time += frameTime;
  if (!(time > checkingTime)) return false;
  checkingTime += step;
  return true;
}

float CameraAnimator::HeightRate(bool up, bool down, bool fast, bool riding) {
  if (!riding) return 0.0f;
  const float direction = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
  return direction * (fast ? kFastHeightRate : kHeightRate);
}

void CameraAnimator::Awake() {
  if (auto* manager = bp::World::Current().FindObjectOfType<LevelManagerEditor>()) {
    manager->levelColor = LevelEditor::startingColor;
  }
}

void CameraAnimator::Start() {
  recordedPoints.emplace();
  bp::World& world = bp::World::Current();
  if (!pathFollower) pathFollower = world.FindObjectOfType<PathFollower>();
  if (!splinePath) splinePath = world.FindObjectOfType<bp::PathCreator>();
  bp::Time::SetTimeScale(timeScale);
  if (LevelEditor::pathData.rows > 0) UpdatePath();
  if (pathFollower) pathFollower->UpdatePositionInstant(0.0f);
  // The ride starts at the path's start whatever an earlier scene left in
  // the shared distance (the rebuilt spline only snaps it to the nearest
  // point, which a path that comes back past its start would put far on),
  // so that the flight lines up with the play-test's.
  PathFollower::distanceTravelled = 0.0f;
}

void CameraAnimator::UpdatePath() {
  if (!splinePath) return;
  // The same spline as the play-test's, from the same sound rows.
  if (auto spline = PathSetterEditor::BuildSpline(PathSetterEditor::AnchorsOfGrid(LevelEditor::pathData)))
    splinePath->SetBezierPath(*spline);
}

void CameraAnimator::RecordArm() {
  if (!recordedPoints || !boomArm) return;
  const bp::Vector3 angles = boomArm->myEulerAngles;
  recordedPoints->push_back(CameraKeyframe{angles.x, angles.y, angles.z, time});
}

void CameraAnimator::Update() {
  const bool riding = pathFollower && pathFollower->ready;
  const float frameTime = bp::Time::deltaTime();

  if (riding && AdvanceClock(time, checkingTime, frameTime, timeStep)) RecordArm();

  if (particles) particles->SetActive(false);
  if (startOverlay) startOverlay->SetActive(!riding);
  if (recordingOverlay) recordingOverlay->SetActive(riding);

  if (block) block->transform()->SetLocalPosition({0.0f, playerHeight, 0.0f});
  if (gfx) gfx->transform()->SetLocalRotation(bp::Quaternion::identity());

  const bool fast = bp::Input::GetKey(bp::Key::LeftShift);
  playerHeight += HeightRate(bp::Input::GetKey(bp::Key::W), bp::Input::GetKey(bp::Key::S), fast, riding) * frameTime;

  if ((bp::Input::GetKey(bp::Key::Escape) && riding) || PathFollower::distanceTravelled > kRideLength) EndRide();
}

void CameraAnimator::EndRide() {
  if (pathFollower && pathFollower->ready) RecordArm();  // the final keyframe
  else recordedPoints.reset();
  bp::Input::SetPointerLocked(false);
  bp::Time::SetTimeScale(1.0f);
  bp::SceneManager::LoadScene(scene::kCameraAnimatorHub);
}

void CameraAnimator::OnDestroy() { bp::Time::SetTimeScale(1.0f); }

void CameraAnimator::RemapReferences(const bp::RefRemapper& map) {
  map(boomArm);
  map(splinePath);
  map(block);
  map(gfx);
  map(startOverlay);
  map(recordingOverlay);
  map(particles);
  map(pathFollower);
}

}  // namespace beatpath
