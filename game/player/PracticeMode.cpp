// The avatar's side of practice mode: dropping a checkpoint (the Z key or
// the practice bar), and continuing from the most recent one when a practice
// attempt starts.

#include "engine/animation/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/cameras/CameraRaiser.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/PracticeRestore.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"

namespace beatpath {

namespace {

// The animator of the camera flight: on the parent of the avatar's camera,
// else the scene's first.
bp::Animator* CameraAnimator(const bp::Ref<bp::GameObject>& cam) {
  // A missing camera, a camera without a parent and a parent without an animator all fall through
  // to the scene-wide search.
  if (cam) {
    if (bp::Transform* rig = cam->transform()->parent())
      if (auto* animator = rig->gameObject()->GetComponent<bp::Animator>()) return animator;
  }
  return bp::World::Current().FindObjectOfType<bp::Animator>();
}

}  // namespace

// Records the avatar's state on a marker object placed where it stands; ResumeFromCheckpoint reads
// the same fields back.
void PlayerScript::MakeCheckpoint() {
  bp::World& world = bp::World::Current();
  bp::GameObject* go = nullptr;
  if (checkpoint) {
    go = bp::Instantiate(checkpoint.get(), transform()->position(), transform()->rotation());
  } else {
    bp::Log::Write("PlayerScript: no checkpoint template; the checkpoint has no marker");
    go = world.CreateGameObject("Checkpoint");
    go->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  }
  // Tag and component are ensured for both kinds of marker, so a template lacking them still
  // yields a usable checkpoint.
  go->SetTag(CheckpointScript::kTag);
  auto* c = go->GetComponent<CheckpointScript>();
  if (!c) c = go->AddComponent<CheckpointScript>();

  const bp::Vector3 local = transform()->localPosition();
  // savedX is the distance along the path, not a local x; the sideways offset goes into savedZ
  // below.
  c->savedX = PathFollower::distanceTravelled;
  c->savedY = local.y;
  c->savedMode = GetCubeShape();
  // One number is enough, as the restart applies it to all three axes.
  c->savedSize = transform()->localScale().y;
  // The follower holds the live speed; the avatar's own copy is only as fresh as its last step.
  c->savedSpd = pathFollower ? pathFollower->speed : speed;
  c->savedVsp = vsp;
  c->savedGrav = grav;
  if (bp::Animator* animator = CameraAnimator(cam)) c->savedCameraTime = animator->GetCurrentStateNormalizedTime(0);
  if (auto* manager = world.FindObjectOfType<LevelManager>()) c->savedColor = manager->levelColor;
  if (auto* raiser = world.FindObjectOfType<CameraRaiser>()) {
    c->savedCameraHeight = raiser->myHeight;
    c->savedCameraPos = raiser->transform()->localPosition();
  }
  c->savedZsp = zsp;
  c->savedGravDirection = gravDirection;
  c->savedZ = local.x;
}

bp::GameObject* PlayerScript::GetRecentCheckpoint() {
  const std::vector<bp::GameObject*> live = CheckpointScript::All();
  return live.empty() ? nullptr : live.back();
}

void PlayerScript::ManagePracticeMode() {
  if (!PauseMenuManager::inPracticeMode) return;
  if (!bp::Input::GetKeyDown(bp::Key::Z)) return;
  if (!pathFollower || !pathFollower->ready) return;
  MakeCheckpoint();
}

// Restores in a fixed order: path position first, then the mode, then the values that a mode
// change may overwrite. With no checkpoint the scene keeps its normal start.
void PlayerScript::ResumeFromCheckpoint() {
  CheckpointScript* c = CheckpointScript::Recent();
  if (!c) return;
  bp::World& world = bp::World::Current();

  PathFollower::distanceTravelled = c->savedX;
  if (pathFollower) pathFollower->UpdatePositionInstant(c->savedX);
  // Height only for now; the sideways offset is filled in further down from savedZ.
  transform()->SetLocalPosition({0.0f, c->savedY, 0.0f});
  // Must come before grav and gravDirection are restored, since an override may rewrite both. A
  // ceiling hedron saved with grav -105.591 and direction 2 would otherwise come back on the
  // floor, because a negative grav selects direction 0.
  SetCubeShape(c->savedMode);
  transform()->SetLocalScale(bp::Vector3{1, 1, 1} * c->savedSize);
  if (pathFollower) pathFollower->speed = c->savedSpd;
  vsp = c->savedVsp;
  grav = c->savedGrav;

  if (auto* raiser = world.FindObjectOfType<CameraRaiser>()) {
    raiser->transform()->SetLocalPosition(c->savedCameraPos);
    raiser->myHeight = c->savedCameraHeight;
  }
  zsp = c->savedZsp;
  gravDirection = c->savedGravDirection;
  bp::Vector3 p = transform()->localPosition();
  p.x = c->savedZ;
  transform()->SetLocalPosition(p);

  // Relies on distanceTravelled being set above, as the skipping of object rows measures from it.
  RestoreLevelState(*c);
  // Done at once because the mode flags follow only at the next step.
  if (c->savedMode == kWave && CubeCollider) CubeCollider->SetEnabled(false);
}

void PlayerScript::RestoreLevelState(const CheckpointScript& saved) {
  bp::World& world = bp::World::Current();
  const CheckpointScript* c = &saved;
  if (auto* manager = world.FindObjectOfType<LevelManager>()) {
    manager->levelColor = c->savedColor;
    manager->SetSkyboxColor(c->savedColor);
    if (manager->groundMat) manager->groundMat->color = c->savedColor;
  }
  if (bp::Animator* animator = CameraAnimator(cam)) {
    // The saved time is the normalized time read when the checkpoint was made, so it goes back in
    // the same unit.
    animator->Play(PathFollower::kCameraAnimationState, 0, c->savedCameraTime);
    animator->Advance(0.001f);
  }
  if (auto* generator = world.FindObjectOfType<WorldGenerator>()) {
    // The rows must be loaded before any can be skipped; an empty grid would leave the index where
    // it was.
    if (generator->myarrays.rows == 0) generator->myarrays = WorldGenerator::LoadSaveFile();
    generator->arrayIndex = PracticeRestore::SkipRowsBehind(generator->myarrays, generator->arrayIndex,
                                                            PathFollower::distanceTravelled,
                                                            ItemScript::deletionDistance);
  }
}

}  // namespace beatpath
