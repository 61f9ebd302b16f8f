// The level objects that act on the avatar while its collider stays inside
// their trigger volume (pads, orbs, non-speed portals, the finish), speed
// portals that fire by distance, and the effects spawned on death and win.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/runtime/SpawnHooks.h"

namespace bp {
class Material;
class ParticleSystem;
}  // namespace bp

namespace beatpath {

class PlayerScript;

// The avatar behind a collider that reports a stay: its object is tagged
// "Player" and carries the controller or hangs below it; null otherwise.
PlayerScript* AvatarOf(bp::Collider* other);

// Hedron launch: which speed gets x for the avatar's gravDirection
// (0: vsp = x, 1: zsp = -x, 2: vsp = -x, 3: zsp = x).
void ApplyHedronLaunch(PlayerScript& player, float x);

// The sign (+1 or -1) of a gravity pad placed at this angle: +1 within a
// quarter turn of upright.
float PadSign(float angleDegrees);

// Counts down the 0.5 s rest of a pad or an orb once per frame.
void TickRest(bool& activated, float& cooldown, float dt);

class PadScript : public bp::Behaviour, public ReceivesPlacedAngle {
  BP_COMPONENT(PadScript)

 public:
  float jumpHeight = 2.0f;
  bool gravityChange = false;
  bool activated = false;
  float cooldown = 0.0f;
  float myAngle = 0.0f;  // rotation as placed in the level grid
  bp::Ref<bp::GameObject> onHit;

  void SetPlacedAngle(float degrees) override { myAngle = degrees; }
  void Update() override;
  void OnTriggerStay(bp::Collider* other) override;
  void RemapReferences(const bp::RefRemapper& map) override { map(onHit); }
};

class OrbScript : public bp::Behaviour {
  BP_COMPONENT(OrbScript)

 public:
  float jumpHeight = 2.0f;
  bool changeGrav = false;
  bool reverseVelocity = false;
  bool slam = false;
  bool activated = false;
  float cooldown = 0.0f;
  bp::Ref<bp::GameObject> ring1;
  bp::Ref<bp::GameObject> ring2;
  bp::Ref<bp::GameObject> onHit;
  bp::Ref<bp::ParticleSystem> myParticles;

  void Update() override;
  void OnTriggerStay(bp::Collider* other) override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

enum class PortalFunction : int { Shape = 0, Size = 1, Speed = 2, Gravity = 3 };

class PortalScript : public bp::Behaviour, public ReceivesPlacedDistance {
  BP_COMPONENT(PortalScript)

 public:
  PortalFunction portalFunction = PortalFunction::Shape;
  int shape = 0;
  float size = 1.0f;
  float speed = 10.4f;
  float gravitySign = 1.0f;  // >= 0 upside-down, < 0 normal
  bool activated = false;
  bp::Ref<bp::GameObject> onHit;
  bp::Ref<bp::GameObject> createOnHit;  // template
  std::shared_ptr<bp::Material> SpdPortalFxMat;
  float myDist = 0.0f;  // distance along the path (speed portals)

  void SetPlacedDistance(float distance) override { myDist = distance; }
  void Update() override;
  void OnTriggerStay(bp::Collider* other) override;
  void RemapReferences(const bp::RefRemapper& map) override { map(onHit); }
};

class FinishScript : public bp::Behaviour {
  BP_COMPONENT(FinishScript)

 public:
  bool activated = false;
  bp::Ref<bp::GameObject> onHit;

  void OnTriggerStay(bp::Collider* other) override;
  void RemapReferences(const bp::RefRemapper& map) override { map(onHit); }
};

// On the death effect: counts its game time for AttemptCycle::RetryAfterDeath.
class DeathScript : public bp::Behaviour {
  BP_COMPONENT(DeathScript)

 public:
  float timePassed = 0.0f;
  void Update() override;
};

// On the win effect: counts its game time for AttemptCycle::FadeAfterWin.
class WinScript : public bp::Behaviour {
  BP_COMPONENT(WinScript)

 public:
  float timePassed = 0.0f;
  void Start() override;
  void Update() override;
};

}  // namespace beatpath
