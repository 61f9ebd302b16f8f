/*
 * Fits the shared avatar controller to player-made levels by overriding its hooks. Start puts the
 * level's colour, path and camera in place, runs the base start, then may move the avatar to a
 * play-test start. During fixed steps the base class calls back for the cube's head probe, the
 * hedron's grounding, the centre line and the press latch. A press travels from jumpInputPressed
 * to jumpInputWasPressed, where it stays until an orb takes it or the next fixed step begins. Mode
 * changes also rewrite grav and gravDirection, so callers that set those themselves must mind the
 * order.
 */
#include "game/player/PlayerScriptEditor.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/cameras/CameraPlayback.h"
#include "game/levels/LevelEditor.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PracticeRestore.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathSetterEditor.h"
#include "game/runtime/WorldGenerator.h"

namespace beatpath {

using bp::Vector3;

// ------------------------------------------------------------ scene start

void PlayerScriptEditor::Start() {
  bp::World& world = bp::World::Current();
  // The starting colour goes in before the base start, because a practice restart puts the
  // checkpoint's colour in its place and must have the last word.
  if (auto* manager = world.FindObjectOfType<LevelManagerEditor>()) manager->levelColor = LevelEditor::startingColor;
  if (auto* setter = world.FindObjectOfType<PathSetterEditor>()) setter->UpdatePath();
  if (auto* playback = world.FindObjectOfType<CameraPlayback>()) {
    playback->InitializeCurves();
    playback->SetAtTime(0.0f);
  }
  PlayerScript::Start();
  // A checkpoint wins over the play-test start; applying both would throw the avatar back from the
  // place it resumed at.
  const bool resumed = PauseMenuManager::inPracticeMode && CheckpointScript::Recent();
  if (usePlaytestStart && !resumed) ApplyStart(LevelEditor::playtestStart);
}

void PlayerScriptEditor::ApplyStart(const PlaytestStart& start) {
  if (start.isLevelStart() && start.speed == PlaytestStart::kLevelStartSpeed) return;
  // A negative, infinite or NaN distance counts as 0, the beginning of the path.
  const float d = std::isfinite(start.distance) && start.distance > 0.0f ? start.distance : 0.0f;
  PathFollower::distanceTravelled = d;
  if (pathFollower) {
    pathFollower->UpdatePositionInstant(d);
    // An unusable speed leaves the follower's own speed in force.
    if (std::isfinite(start.speed) && start.speed > 0.0f) pathFollower->speed = start.speed;
  }
  // Gravity first: entering hedron mode turns upside-down gravity into its ceiling.
  if (start.upsideDown) grav = std::fabs(grav);
  // With upsideDown and the hedron, grav 105.591 arrives here and leaves as -105.591 with
  // gravDirection 2, so the avatar starts on the ceiling.
  if (start.shape != kCube) SetCubeShape(start.shape);
  if (start.mini) transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  // Rows further behind than the deletion distance are passed over, so the generator begins with
  // those around the new position.
  if (auto* generator = bp::World::Current().FindObjectOfType<WorldGeneratorEditor>())
    generator->arrayIndex = PracticeRestore::SkipRowsBehind(generator->myarrays, generator->arrayIndex, d,
                                                            ItemScript::deletionDistance);
}

// ------------------------------------------------------------ practice mode

void PlayerScriptEditor::MakeCheckpoint() {
  // The base fills in the common state first; camera time and colour are then overwritten from
  // this controller's own sources, the playback and the editor's level manager.
  PlayerScript::MakeCheckpoint();
  CheckpointScript* c = CheckpointScript::Recent();
  if (!c) return;
  bp::World& world = bp::World::Current();
  if (auto* playback = world.FindObjectOfType<CameraPlayback>()) c->savedCameraTime = playback->currentTime;
  if (auto* manager = world.FindObjectOfType<LevelManagerEditor>()) c->savedColor = manager->levelColor;
}

void PlayerScriptEditor::RestoreLevelState(const CheckpointScript& c) {
  bp::World& world = bp::World::Current();
  if (auto* manager = world.FindObjectOfType<LevelManagerEditor>()) {
    manager->levelColor = c.savedColor;
    manager->SetSkyboxColor(c.savedColor);
    if (manager->groundMat) manager->groundMat->color = c.savedColor;
  }
  if (auto* playback = world.FindObjectOfType<CameraPlayback>()) {
    playback->currentTime = c.savedCameraTime;
    playback->SetAtTime(c.savedCameraTime);
  }
  if (auto* generator = world.FindObjectOfType<WorldGeneratorEditor>()) {
    // An empty grid has no rows to skip, so the index stays as it is.
    if (generator->myarrays.rows > 0)
      generator->arrayIndex = PracticeRestore::SkipRowsBehind(generator->myarrays, generator->arrayIndex,
                                                              PathFollower::distanceTravelled,
                                                              ItemScript::deletionDistance);
  }
}

// ------------------------------------------------------------ shape and gravity

void PlayerScriptEditor::SetCubeShape(int shapeIndex) {
  // Read before the base call, which changes the mode; afterwards it could no longer be told
  // whether the hedron is being entered or left.
  const int previous = GetCubeShape();
  PlayerScript::SetCubeShape(shapeIndex);
  // An index outside the shapes leaves gravity untouched.
  if (shapeIndex < 0 || shapeIndex >= static_cast<int>(shapes.size())) return;
  if (shapeIndex == kHedron && previous != kHedron) {
    // Upside-down gravity becomes the hedron's ceiling; the hedron always
    // works with a negative grav.
    gravDirection = grav >= 0.0f ? 2 : 0;
    // The direction has to be chosen before this line, since the sign of grav is lost here.
    // Choosing the hedron while already in it skips this branch and keeps the surface it stands
    // on.
    grav = -std::fabs(grav);
  } else if (previous == kHedron && shapeIndex != kHedron) {
    // Leaving from the ceiling goes on upside-down; from a wall or the floor, normal.
    grav = gravDirection == 2 ? std::fabs(grav) : -std::fabs(grav);
    // Cleared only after the line above has used it, so the next mode starts with the floor
    // direction.
    gravDirection = 0;
  }
}

// ------------------------------------------------------------ the fixed step

void PlayerScriptEditor::ConsumePress() {
  // Without a fresh press nothing is handed on to the orbs.
  if (!jumpInputPressed) return;
  jumpInputPressed = false;
  jumpInputWasPressed = true;  // the orbs get this press once more after the step
}

void PlayerScriptEditor::AfterCubeGroundProbe() {
  // The head: a cube rising into a ceiling stops at once.
  const float sy = transform()->localScale().y;
  // A flat slab: at scale 1 it is 1 wide, 0.02 high and 0.8 deep, and a mini avatar halves each of
  // these.
  const Vector3 half{0.5f * sy, 0.01f * sy, 0.4f * sy};
  if (grav < 0.0f && vsp >= 0.0f) {
    if (Probe(ProbePoint(ceilingCheck), half)) vsp = 0.0f;
  } else if (grav >= 0.0f && vsp < 0.0f) {
    // Under upside-down gravity the cube rises towards negative vsp, so the probe point below it
    // acts as the head.
    if (Probe(ProbePoint(groundCheck), half)) vsp = 0.0f;
  }
}

void PlayerScriptEditor::HedronGrounding() {
  onGround = false;
  const Vector3 d = gravDirections[static_cast<size_t>(gravDirection)];
  const float sy = transform()->localScale().y;
  const Vector3 v = transform()->TransformVector(d);
  // The box is shifted against the direction vector, towards the surface. At scale 1 on the floor
  // it reaches 0.1 + 0.49 = 0.59 below the centre.
  const Vector3 center = transform()->position() - v * (0.1f * sy);
  if (Probe(center, {0.49f * sy, 0.49f * sy, 0.392f * sy})) onGround = true;
  // Moving away from the surface it would stand on.
  switch (gravDirection) {
    case 0: if (vsp > 0.0f) onGround = false; break;
    case 1: if (zsp < 0.0f) onGround = false; break;
    case 2: if (vsp < 0.0f) onGround = false; break;
    case 3: if (zsp > 0.0f) onGround = false; break;
    default: break;
  }
  if (onGround) {
    vsp = 0.0f;
    zsp = 0.0f;
    // canHedron allows one turn per press: releasing arms it, turning disarms it, and holding on
    // after a landing does not turn again. A press begun in the air stays armed and turns the
    // hedron as it lands.
    if (!jumpInput) {
      canHedron = true;
    } else if (canHedron) {
      canHedron = false;
      // Wraps round, so direction 3 is followed by 0.
      gravDirection = (gravDirection + 1) % 4;
    }
  } else if (!jumpInput) {
    canHedron = true;
  }
}

float PlayerScriptEditor::CentreLineX(Vector3 localPosition) const {
  // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
  return bp::Mathf::RoundHalfEven(localPosition.x);
}

// ------------------------------------------------------------ walls and hazards

void PlayerScriptEditor::OnCollisionEnter(const bp::Collision& collision) {
  bp::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Wall")) {
    const auto* box = other->GetComponent<bp::BoxCollider>();
    // Half the block's height, taking a box size of 1 when it has no box collider.
    const float half = (box ? box->size.y : 1.0f) * other->transform()->localScale().y * 0.5f;
    const Vector3 p = transform()->localPosition();
    bp::Transform* parent = transform()->parent();
    const Vector3 wallPos = other->transform()->position();
    // The block is brought into the avatar's parent space, so heights compare along the path's own
    // up axis however the path turns.
    const Vector3 w = parent ? parent->InverseTransformPoint(wallPos) : wallPos;
    // A hedron brushing past the block's side is spared; its centre inside the square dies.
    const bool spared = isHedron && (p.x < w.x - half || p.x > w.x + half);
    // Only a centre within the block's height dies, which lets the avatar land on top. A block of
    // height 1 at y 2 kills from 1.5 to 2.5, both ends included.
    if (!spared && w.y - half <= p.y && p.y <= w.y + half) Die(false);
  }
  if (other->CompareTag("Hazard")) Die(false);
}

}  // namespace beatpath
