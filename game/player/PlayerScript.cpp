// PlayerScript: scene start, the jump input, the common frame of the fixed
// step, the cube mode, the shape switch, walls and hazards, death and win.
// The flying modes' steps are in PlayerModes.cpp.

#include "game/player/PlayerScript.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/RunResult.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/ControlBindings.h"

namespace beatpath {

using bp::Vector3;

namespace {
constexpr float kCubeJumpFactor = 4.266f;
constexpr float kCubeJumpFactorSmall = 2.94354f;  // 0.69 x 4.266
constexpr float kCubeSpin = 418.6046f;            // degrees per second in the air
constexpr float kSmallHeightFactor = 0.69f;
constexpr float kUpperBound = 35.0f;
constexpr float kLowerBound = -15.0f;
}  // namespace

// ------------------------------------------------------------ helpers

bool PlayerScript::Probe(Vector3 center, Vector3 halfExtents) const {
  // The box turns with the avatar and is tested against groundLayer only.
  return bp::Physics::CheckBox(center, halfExtents, transform()->rotation(), groundLayer);
}

Vector3 PlayerScript::ProbePoint(const bp::Ref<bp::Transform>& point) const {
  return point ? point->position() : transform()->position();
}

void PlayerScript::SetRunParticlesRate(float rate) {
  if (!runParticles) return;
  if (auto* ps = runParticles->GetComponent<bp::ParticleSystem>()) ps->emissionRate = rate;
}

void PlayerScript::SetGfxRotation(Vector3 euler) {
  if (gfx) gfx->transform()->SetLocalEulerAngles(euler);
}

float PlayerScript::GfxAngleZ() const {
  return gfx ? gfx->transform()->localEulerAngles().z : 0.0f;
}

// Gives the launch speed that just reaches the height, from v = sqrt(2 * g * h), directed against
// gravity. With grav -50, multiplier 1 and height 2 that is sqrt(200), about 14.1; when small the
// height becomes 1.38 and the speed about 11.7.
float PlayerScript::velocityForHeight(float height, float gravMultiplier) const {
  const float h = isSmall ? height * kSmallHeightFactor : height;
  return -GravitySign(grav) * std::sqrt(2.0f * h * std::fabs(grav * gravMultiplier));
}

// Reads the flags set by the last fixed step, not the shape objects, and answers cube when no flag
// is set.
int PlayerScript::GetCubeShape() const {
  if (isCube) return kCube;
  if (isRocket) return kRocket;
  if (isWave) return kWave;
  if (isHedron) return kHedron;
  if (isUfo) return kUfo;
  return kCube;
}

void PlayerScript::DisableAllShapes() {
  for (auto& shape : shapes)
    if (shape) shape->SetActive(false);
}

void PlayerScript::SetCubeShape(int shapeIndex) {
  if (shapeIndex < 0 || shapeIndex >= static_cast<int>(shapes.size())) {
    bp::Log::Write("Unknown shape index " + std::to_string(shapeIndex));
    return;
  }
  // FixedUpdate refreshes the mode flags, so until its next run this still names the shape being
  // left.
  const int previous = GetCubeShape();
  DisableAllShapes();
  if (shapes[shapeIndex]) shapes[shapeIndex]->SetActive(true);
  SetGfxRotation({0, 0, 0});
  // Holding the control into a UFO portal hops at once: always from the
  // rocket or wave, from the cube only if it was released since landing.
  if (shapeIndex == kUfo && jumpInput) {
    if (previous == kRocket || previous == kWave) jumpInputPressed = true;
    else if (previous == kCube && canHitOrb) jumpInputPressed = true;
  }
}

void PlayerScript::RemapReferences(const bp::RefRemapper& map) {
  map(rb);
  map(groundCheck);
  map(ceilingCheck);
  map(playerRoot);
  map(gfx);
  map(pathFollower);
  for (auto& shape : shapes) map(shape);
  map(cam);
  map(particles);
  map(runParticles);
  map(shipParticles);
  map(CubeCollider);
  map(waveTrail);
  map(rocketTrail);
  map(hedronTrail);
  map(ufoTrail);
}

// ------------------------------------------------------------ scene start

void PlayerScript::Start() {
  bp::Transform* parent = transform()->parent();
  bp::Transform* grandparent = parent ? parent->parent() : nullptr;
  if (grandparent) pathFollower = grandparent->gameObject()->GetComponent<PathFollower>();
  if (!pathFollower) bp::Log::Write("PlayerScript: no PathFollower on the avatar's grandparent");

  // The distance is static and survives a scene load, so it is reset before the follower is
  // placed.
  PathFollower::distanceTravelled = 0.0f;
  if (pathFollower) pathFollower->UpdatePositionInstant(0.0f);

  if (!PauseMenuManager::inPracticeMode) {
    if (bp::GameObject* music = bp::World::Current().FindWithTag("EternalMusic")) bp::Destroy(music);
  } else {
    // Comes after the reset to the start, which would otherwise undo the restored position.
    ResumeFromCheckpoint();
  }
}

// ------------------------------------------------------------ every frame

void PlayerScript::Update() {
  if (gfx) gfx->transform()->SetLocalScale(grav >= 0.0f ? Vector3{1, -1, 1} : Vector3{1, 1, 1});
  if (particles) {
    particles->transform()->SetLocalEulerAngles({0, 0, 0});
    if (grav >= 0.0f) particles->transform()->SetLocalEulerAngles({180, 0, 0});
  }

  using bp::Input;
  using bp::Key;
  // Several frames can pass before the next fixed step, so a press is latched here instead of
  // being overwritten by a later frame without one.
  jumpInputPressed = jumpInputPressed || ControlBindings::JumpPressed();
  // A tap released before the fixed step still counts as held for that step.
  jumpInput = ControlBindings::JumpHeld() || jumpInputPressed;

  // Drops presses made in the menu, so none of them turns into a jump after resuming.
  if (PauseMenuManager::paused) {
    jumpInput = false;
    jumpInputPressed = false;
  }

  ManagePracticeMode();

  // Passing true ends the attempt even when noDeath is set.
  if (Input::GetKey(Key::Backspace)) Die(true);
}

// ------------------------------------------------------------ every fixed step

void PlayerScript::FixedUpdate() {
  OnFixedStepStart();
  // Velocity is rebuilt from zero in each step. The lasting speeds are vsp and zsp, which are
  // added back further down.
  if (rb) rb->velocity = Vector3::zero();
  if (!pathFollower || !pathFollower->isMoving) return;  // hangs still, input kept

  const float dt = bp::Time::deltaTime();
  speed = pathFollower->speed;

  isCube = shapes[kCube] && shapes[kCube]->activeSelf();
  isRocket = shapes[kRocket] && shapes[kRocket]->activeSelf();
  isWave = shapes[kWave] && shapes[kWave]->activeSelf();
  isHedron = shapes[kHedron] && shapes[kHedron]->activeSelf();
  isUfo = shapes[kUfo] && shapes[kUfo]->activeSelf();
  // An exact comparison: 0.5 has an exact float value, and any other scale counts as full size.
  isSmall = transform()->localScale().x == 0.5f;

  if (CubeCollider) {
    // The wave uses its own shape's collider, whose contacts arrive through ContactRelay.
    // noCollision is applied second so that it overrides the mode.
    CubeCollider->SetEnabled(!isWave);
    if (noCollision) CubeCollider->SetEnabled(false);
  }

  // Gravity phase.
  if (isCube) vsp += grav * dt;
  if (isRocket) {
    // RocketStep sets the multiplier after this line, so a press or release changes the pull one
    // step later.
    vsp += grav * dt * gravityMultiplier;
    UpdateRocketRotation();
  }
  if (isHedron) {
    // The hedron's gravity can point along either axis, so the pull is split between the vertical
    // and the sideways speed.
    const Vector3 d = gravDirections[static_cast<size_t>(gravDirection)];
    vsp += d.y * grav * dt;
    zsp += d.z * grav * dt;
  }
  if (isUfo) vsp += grav * dt * gravityMultiplier;

  // Mode step: the first set flag among cube, rocket, wave and UFO.
  if (isCube) CubeStep(dt);
  else if (isRocket) RocketStep();
  else if (isWave) WaveStep(dt);
  else if (isUfo) UfoStep();

  if (isHedron) {
    HedronStep(dt);
  } else {
    zsp = 0.0f;
    // Keeps the direction in line with the current gravity, so a change to the hedron starts with
    // the matching pull.
    gravDirection = grav < 0.0f ? 0 : 2;
    Vector3 p = transform()->localPosition();
    p.x = CentreLineX(p);
    transform()->SetLocalPosition(p);
  }

  {
    Vector3 p = transform()->localPosition();
    // Local z is pinned in every mode, so a contact cannot push the avatar ahead of its follower
    // or behind it.
    p.z = 0.0f;
    transform()->SetLocalPosition(p);
  }

  // Added after the mode step, which may have cleared, limited or replaced vsp.
  if (rb) rb->velocity = rb->velocity + transform()->up() * vsp;

  // The order matters: the ground check has the last word. Holding the control from the jump
  // onwards keeps the flag false, and letting go in the air makes it true.
  if (!jumpInput) canHitOrb = true;
  if (onGround) canHitOrb = false;

  const float height = transform()->localPosition().y;
  if (height > kUpperBound) Die(false);
  if (height < kLowerBound) Die(false);

  // Stays behind the mode steps, because the UFO's hop reads the press there.
  ConsumePress();

  if (pathFollower->ready) UpdateTrails();
}

// Each step closes 5% of the gap to the target length, so a trail grows and shrinks smoothly when
// the mode changes. The wave's goes 0, 0.1, 0.195 and on towards 2.
void PlayerScript::UpdateTrails() {
  auto blend = [](bp::TrailRenderer* trail, bool active, float target) {
    if (!trail) return;
    trail->emitting = active;
    const float goal = active ? target : 0.0f;
    trail->time = trail->time + (goal - trail->time) * 0.05f;
  };
  blend(waveTrail, isWave, 2.0f);
  blend(rocketTrail, isRocket, 0.5f);
  blend(hedronTrail, isHedron, 1.0f);
  blend(ufoTrail, isUfo, 0.5f);
}

// ------------------------------------------------------------ cube

void PlayerScript::CubeStep(float dt) {
  const float sy = transform()->localScale().y;
  const Vector3 point = ProbePoint(grav < 0.0f ? groundCheck : ceilingCheck);
  onGround = Probe(point, {0.5f * sy, 0.01f * sy, ProbeDepth() * sy});

  bool standing = false;
  if (onGround) {
    // Just after a jump the probe can still touch the floor. Counting that as ground would zero
    // vsp and cancel the jump, so only motion towards the surface, or none, lands.
    const bool towardsSurface = (grav < 0.0f && vsp <= 0.0f) || (grav >= 0.0f && vsp >= 0.0f);
    if (towardsSurface) {
      vsp = 0.0f;
      standing = true;
    } else {
      onGround = false;
    }
  }
  AfterCubeGroundProbe();

  // Tests the held control, not the press, so holding it jumps again on every landing.
  if (jumpInput && standing) {
    const float k = isSmall ? kCubeJumpFactorSmall : kCubeJumpFactor;
    vsp = -GravitySign(grav) * std::sqrt(k * std::fabs(grav));
  }

  // Limits only the fall along gravity; a rise may be faster than terminalVelocity.
  if (grav < 0.0f && vsp < -terminalVelocity) vsp = -terminalVelocity;
  if (grav > 0.0f && vsp > terminalVelocity) vsp = terminalVelocity;

  UpdateCubeRotation(dt);
  SetRunParticlesRate(onGround ? 30.0f : 0.0f);
}

float PlayerScript::CentreLineX(Vector3 localPosition) const { return bp::Mathf::RoundHalfEven(localPosition.z); }

// On the ground the body eases to the nearest quarter turn by a fifth of the gap per step: 100
// degrees goes to 98, then 96.4. In the air it spins at a constant rate, reversed when gravity is.
void PlayerScript::UpdateCubeRotation(float dt) {
  const float a = GfxAngleZ();
  float angle;
  if (onGround) {
    const float r = bp::Mathf::RoundHalfEven(a / 90.0f);
    angle = a + (90.0f * r - a) * 0.2f;
  } else {
    const float w = grav < 0.0f ? kCubeSpin : -kCubeSpin;
    angle = a + w * dt;
  }
  SetGfxRotation({0, 0, angle});
}

// ------------------------------------------------------------ walls, hazards, the end

void PlayerScript::OnCollisionEnter(const bp::Collision& collision) {
  bp::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Wall")) {
    const auto* box = other->GetComponent<bp::BoxCollider>();
    // Half the wall's height from its box and its own scale: size 1 at scale 4 gives 2. A wall
    // without a box counts as size 1.
    const float half = (box ? box->size.y : 1.0f) * other->transform()->localScale().y * 0.5f;
    if (isHedron) return;
    const float c = transform()->localPosition().y;
    bp::Transform* parent = transform()->parent();
    const Vector3 wallPos = other->transform()->position();
    // Both heights are compared in the space of the avatar's parent. A wall centred at 3 with half
    // height 2 kills from 1 to 5, so an avatar resting on top with its centre at 5.5 survives.
    const float d = parent ? parent->InverseTransformPoint(wallPos).y : wallPos.y;
    if (d - half <= c && c <= d + half) Die(false);
  }
  if (other->CompareTag("Hazard")) Die(false);
}

void PlayerScript::Die(bool deathOverride) {
  // Several contacts and the height limits can all call this in one step; the guard records the
  // run and spawns the effects once. The caller's own step still runs on afterwards.
  if (dead) return;
  if (noDeath && !deathOverride) return;
  dead = true;
  player::RecordRunEnd(player::RunOutcome::Dead, PathFollower::distanceTravelled);

  const Vector3 position = transform()->position();
  const bp::Quaternion rotation = transform()->rotation();
  bp::Transform* parent = transform()->parent();
  bp::Transform* grandparent = parent ? parent->parent() : nullptr;
  // Switches off the whole follower hierarchy, whereas Win switches off only the avatar's parent.
  if (grandparent) grandparent->gameObject()->SetActive(false);
  else gameObject()->SetActive(false);

  if (DeathFX) bp::Instantiate(DeathFX.get(), position, rotation);
  if (cam) bp::Instantiate(cam.get(), cam->transform()->position(), cam->transform()->rotation());
}

void PlayerScript::Win() {
  if (dead || noDeath) return;
  // Set on a win as well, so that a later hit cannot turn it into a death.
  dead = true;
  won = true;
  player::RecordRunEnd(player::RunOutcome::Won, PathFollower::distanceTravelled);

  const Vector3 position = transform()->position();
  const bp::Quaternion rotation = transform()->rotation();
  if (bp::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
  else gameObject()->SetActive(false);

  if (WinFX) bp::Instantiate(WinFX.get(), position, rotation);
  if (cam) bp::Instantiate(cam.get(), cam->transform()->position(), cam->transform()->rotation());
}

}  // namespace beatpath
