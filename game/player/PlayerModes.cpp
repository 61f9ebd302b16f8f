// The flying modes' shares of PlayerScript's fixed step: rocket, wave, UFO
// and hedron, and the turning of the body in each.

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerScript.h"

namespace beatpath {

using bp::Vector3;

namespace {
constexpr float kRocketThrust = 0.475f;
constexpr float kRocketThrustSmall = 0.5225f;
constexpr float kRocketReleasedFactor = 0.72f;
constexpr float kRocketReleasedLimit = 0.81f;
constexpr float kUfoGravity = 0.42f;
constexpr float kUfoGravitySmall = 0.462f;
constexpr float kUfoHop = 2.9f;
constexpr float kUfoHopSmall = 2.001f;
constexpr float kHedronCorridor = 15.0f;

// Brings an angle reported in 0..360 into -180..180.
float Signed(float a) { return a > 180.0f ? a - 360.0f : a; }
}  // namespace

void PlayerScript::RocketStep() {
  const float f = isSmall ? kRocketThrustSmall : kRocketThrust;
  gravityMultiplier = jumpInput ? -f : kRocketReleasedFactor * f;

  // The probe follows the direction of motion, whatever the gravity.
  const float sy = transform()->localScale().y;
  const Vector3 point = ProbePoint(vsp >= 0.0f ? ceilingCheck : groundCheck);
  if (Probe(point, {0.5f * sy, 0.01f * sy, ProbeDepth() * sy})) vsp = 0.0f;

  const float limit = (jumpInput ? 1.0f : kRocketReleasedLimit) *
                      (isSmall ? terminalVelocityShipMini : terminalVelocityShip);
  vsp = std::clamp(vsp, -limit, limit);

  SetRunParticlesRate(0.0f);
  if (shipParticles) shipParticles->SetActive(true);
}

void PlayerScript::WaveStep(float dt) {
  const float sy = transform()->localScale().y;
  const Vector3 half{0.125f * sy, 0.1250005f * sy, 0.125f * sy};
  const Vector3 position = transform()->position();
  if (Probe(position, half)) vsp = 0.0f;

  UpdateRocketRotation();

  float b = speed * GravitySign(grav);
  if (isSmall) b *= 2.0f;
  vsp = jumpInput ? -b : b;

  // The forced diagonal would carry the wave into the floor or through a
  // ceiling, where no contact stops it: the step goes only as far as the
  // free space, so the wave slides along a surface instead of entering it.
  const Vector3 up = transform()->up();
  if (!Probe(position + up * (vsp * dt), half)) {
    SetRunParticlesRate(0.0f);
    return;
  }
  float free = 0.0f, blocked = 1.0f;
  for (int i = 0; i < 6; ++i) {
    const float mid = 0.5f * (free + blocked);
    if (Probe(position + up * (vsp * dt * mid), half)) blocked = mid;
    else free = mid;
  }
  vsp *= free;

  SetRunParticlesRate(0.0f);
}

void PlayerScript::UfoStep() {
  gravityMultiplier = isSmall ? kUfoGravitySmall : kUfoGravity;

  const float sy = transform()->localScale().y;
  const Vector3 floorPoint = ProbePoint(grav < 0.0f ? groundCheck : ceilingCheck);
  onGround = Probe(floorPoint, {0.5f * sy, 0.01f * sy, ProbeDepth() * sy});
  if (onGround) {
    const bool towardsSurface = (grav < 0.0f && vsp <= 0.0f) || (grav >= 0.0f && vsp >= 0.0f);
    if (towardsSurface) vsp = 0.0f;
    else onGround = false;
  }

  // A thicker probe on the side it moves to: stops a fall just above a
  // surface and a rise at a ceiling.
  const Vector3 motionPoint = ProbePoint(vsp >= 0.0f ? ceilingCheck : groundCheck);
  if (Probe(motionPoint, {0.5f * sy, 0.1f * sy, ProbeDepth() * sy})) vsp = 0.0f;

  if (jumpInputPressed) {
    const float k = isSmall ? kUfoHopSmall : kUfoHop;
    vsp = -GravitySign(grav) * std::sqrt(k * std::fabs(gravityMultiplier * grav));
  }

  const float limit = isSmall ? terminalVelocityUfoMini : terminalVelocityUfo;
  vsp = std::clamp(vsp, -limit, limit);

  SetRunParticlesRate(0.0f);
  UpdateUfoRotation();
}

void PlayerScript::HedronStep(float dt) {
  const Vector3 d = gravDirections[static_cast<size_t>(gravDirection)];
  if (d.y == 0.0f) vsp = 0.0f;
  if (d.z == 0.0f) zsp = 0.0f;

  HedronGrounding();

  UpdateHedronRotation(dt);
  SetRunParticlesRate(0.0f);

  if (rb) rb->velocity = rb->velocity + transform()->forward() * zsp;

  if (std::fabs(transform()->localPosition().x) > kHedronCorridor) Die(false);
}

void PlayerScript::HedronGrounding() {
  const Vector3 d = gravDirections[static_cast<size_t>(gravDirection)];
  const float sy = transform()->localScale().y;
  const Vector3 v = transform()->TransformVector(d);
  const Vector3 center = transform()->position() - v * 0.5f;
  if (Probe(center, {0.1f * sy, 0.1f * sy, 0.1f * sy})) {
    vsp = 0.0f;
    zsp = 0.0f;
    onGround = true;
    if (!jumpInput) {
      canHedron = true;
    } else if (canHedron) {
      canHedron = false;
      gravDirection = (gravDirection + 1) % 4;
    }
  } else {
    onGround = false;
    if (!jumpInput) canHedron = true;
  }
}

void PlayerScript::UpdateRocketRotation() {
  const float a = Signed(GfxAngleZ());
  const float t = -std::atan2(vsp, speed) * bp::Mathf::Rad2Deg;
  const float r = isWave ? 0.2f : 0.08f;
  SetGfxRotation({0, 0, a + r * (t - a)});
}

void PlayerScript::UpdateUfoRotation() {
  const float a = Signed(GfxAngleZ());
  const float t = GravitySign(grav) == GravitySign(vsp) ? vsp * 0.5f : vsp;
  SetGfxRotation({0, 0, a + (t - a) * 0.15f});
}

void PlayerScript::UpdateHedronRotation(float dt) {
  if (gfx) gfx->transform()->Rotate(Vector3{240.0f * dt, 260.0f * dt, 300.0f * dt}, bp::Space::Self);
}

}  // namespace beatpath
