/*
 * Turns contact with level objects into changes of the avatar's speed, gravity, shape or size, or
 * into a win. The trigger handlers share one path: leave if activated is set, find the avatar
 * through AvatarOf, set activated, then write to the PlayerScript. Pads and orbs become ready
 * again through TickRest in their Update, while portals and the finish stay activated. Speed
 * portals skip the trigger path and compare their distance with PathFollower::distanceTravelled in
 * Update. The death and win effects hand their running time to AttemptCycle.
 */
#include "game/player/TriggerScripts.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/AttemptCycle.h"
#include "game/player/PauseMenuManager.h"
#include "game/runtime/FrameTurn.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::Vector3;

PlayerScript* AvatarOf(bp::Collider* other) {
  if (!other || !other->gameObject()) return nullptr;
  bp::GameObject* go = other->gameObject();
  if (!go->CompareTag("Player")) return nullptr;
  // The wave touches with its own shape's collider, below the controller.
  return go->GetComponentInParent<PlayerScript>();
}

// Writes one of the two speeds and leaves the other as it was. With x = 5, direction 1 gives zsp =
// -5 and direction 2 gives vsp = -5; a direction outside 0 to 3 changes nothing.
void ApplyHedronLaunch(PlayerScript& player, float x) {
  switch (player.gravDirection) {
    case 0: player.vsp = x; break;
    case 1: player.zsp = -x; break;
    case 2: player.vsp = -x; break;
    case 3: player.zsp = x; break;
    default: break;
  }
}

float PadSign(float angleDegrees) {
  // The added 100 full turns keep fmod's result from going negative for angles down to -36000. The
  // limits differ by side: 90 gives +1, but -90 becomes 270 and gives -1.
  const float a = std::fmod(angleDegrees + 36000.0f, 360.0f);
  return (a > 270.0f || a <= 90.0f) ? 1.0f : -1.0f;
}

// Overwrites activated from the cooldown, so a caller starting a rest must set both. The frame
// that uses up the cooldown still counts as resting: 0.5 with steps of 0.25 is ready in the third
// call.
void TickRest(bool& activated, float& cooldown, float dt) {
  if (cooldown > 0.0f) {
    cooldown -= dt;
    activated = true;
  } else {
    activated = false;
  }
}

// ------------------------------------------------------------ pad

void PadScript::Update() { TickRest(activated, cooldown, bp::Time::deltaTime()); }

void PadScript::OnTriggerStay(bp::Collider* other) {
  if (activated) return;
  PlayerScript* player = AvatarOf(other);
  if (!player) return;

  activated = true;
  // The stay is reported repeatedly, so without this rest the pad would launch again during the
  // same contact.
  cooldown = 0.5f;
  if (onHit) onHit->SetActive(true);

  // Worked out before any gravity change, unlike in the orb, so the speed belongs to the gravity
  // the avatar arrived with.
  const float h = player->velocityForHeight(jumpHeight, 1.0f);
  const bool hedron = player->GetCubeShape() == kHedron;
  if (!gravityChange) {
    if (hedron) ApplyHedronLaunch(*player, h);
    else player->vsp = h;
    return;
  }
  const float p = PadSign(myAngle);
  // An avatar whose gravity already has the pad's sign is neither launched nor flipped, yet the
  // pad still rests. The hedron ignores the pad's sign.
  if (GravitySign(player->grav) != p && !hedron) {
    player->vsp = h;
    player->grav = -player->grav;
  }
  if (hedron) {
    // The launch reads gravDirection, so it must come before the half turn: from direction 0 it
    // sets vsp = h, then the direction becomes 2.
    ApplyHedronLaunch(*player, h);
    player->gravDirection = (player->gravDirection + 2) % 4;
  }
}

// ------------------------------------------------------------ orb

void OrbScript::RemapReferences(const bp::RefRemapper& map) {
  map(ring1);
  map(ring2);
  map(onHit);
  map(myParticles);
}

void OrbScript::Update() {
  const float dt = bp::Time::deltaTime();
  // Has to run before the headless return, or an orb that fired in a headless run would never get
  // ready again.
  TickRest(activated, cooldown, dt);
  // The rings carry no collider: with nothing ever drawn they need not turn.
  if (bp::App::isHeadless()) return;
  // Every orb's rings turn alike: one turn a frame length for all of them.
  static FrameTurn ring1Turn(Vector3{275, 300, 175});
  static FrameTurn ring2Turn(Vector3{150, 100, 225});
  if (ring1) ring1->transform()->SetLocalRotation(ring1->transform()->localRotation() * ring1Turn.For(dt));
  if (ring2) ring2->transform()->SetLocalRotation(ring2->transform()->localRotation() * ring2Turn.For(dt));
}

void OrbScript::OnTriggerStay(bp::Collider* other) {
  if (activated) return;
  PlayerScript* player = AvatarOf(other);
  if (!player) return;
  // Fires on a press made after the control was released since the last
  // landing; the player-made levels' controller also on its latched press.
  const bool editorRules = player->UsesEditorTriggerRules();
  if (!(player->jumpInput && player->canHitOrb) && !(editorRules && player->OrbPressPending())) return;

  activated = true;
  cooldown = 0.5f;
  if (onHit) onHit->SetActive(true);
  if (myParticles) myParticles->Play();
  // Closes the first test above, so the press still held cannot fire the next orb through it.
  player->canHitOrb = false;
  player->canHedron = false;
  if (editorRules) player->ConsumeOrbPress();

  const bool hedron = player->GetCubeShape() == kHedron;
  if (changeGrav) {
    if (hedron) player->gravDirection = (player->gravDirection + 2) % 4;
    else player->grav = -player->grav;
  }

  // The launch is computed after the gravity change: away from the new gravity.
  const float h = player->velocityForHeight(jumpHeight, 1.0f);
  if (!editorRules) {
    // In the built-in levels a reversing orb turns the current speed round.
    if (reverseVelocity) player->vsp = -player->vsp;
    else player->vsp = h;
  } else {
    // Here reversing negates the computed launch, not the current speed.
    const float value = reverseVelocity ? -h : h;
    if (hedron) ApplyHedronLaunch(*player, value);
    else player->vsp = value;
  }

  // Replaces the launch set above. The sign follows gravity after a possible flip, so an orb that
  // turned grav from positive to negative slams with -16.
  if (slam) {
    const float v = player->grav >= 0.0f ? 16.0f : -16.0f;
    if (editorRules && hedron) ApplyHedronLaunch(*player, v);
    else player->vsp = v;
  }
}

// ------------------------------------------------------------ portal

void PortalScript::OnTriggerStay(bp::Collider* other) {
  if (activated || portalFunction == PortalFunction::Speed) return;
  PlayerScript* player = AvatarOf(other);
  if (!player) return;

  activated = true;
  if (onHit) onHit->SetActive(true);
  if (createOnHit) bp::Instantiate(createOnHit.get(), transform()->position(), bp::Quaternion::identity());

  switch (portalFunction) {
    case PortalFunction::Shape:
      player->SetCubeShape(shape);
      break;
    case PortalFunction::Size:
      player->transform()->SetLocalScale({size, size, size});
      break;
    case PortalFunction::Gravity:
      // The speed is halved only when gravity really changes; a portal that matches the present
      // gravity leaves the speed alone. A hedron on direction 1 or 3 always counts as a change,
      // since the target is 2 or 0.
      if (player->GetCubeShape() == kHedron) {
        const int target = gravitySign >= 0.0f ? 2 : 0;
        if (player->gravDirection != target) {
          player->gravDirection = target;
          player->vsp *= 0.5f;
        }
      } else if (GravitySign(player->grav) != GravitySign(gravitySign)) {
        player->grav = -player->grav;
        player->vsp *= 0.5f;
      }
      break;
    case PortalFunction::Speed:
      break;
  }
}

void PortalScript::Update() {
  if (activated) {
    if (!SpdPortalFxMat) return;
    // The material's alpha is the only state of the fade. It falls by 1 per second, and the effect
    // is hidden in the frame after it has reached 0.
    const float alpha = SpdPortalFxMat->GetColor("_Color").a;
    if (alpha <= 0.0f && onHit) onHit->SetActive(false);
    if (onHit && onHit->activeSelf() && alpha > 0.0f)
      SpdPortalFxMat->SetColor("_Color", bp::Color{1, 1, 1, alpha - bp::Time::deltaTime()});
    return;
  }
  if (portalFunction != PortalFunction::Speed) return;

  // The avatar is looked for only once it has passed the portal.
  if (!(myDist < PathFollower::distanceTravelled)) return;
  bp::GameObject* avatar = bp::World::Current().FindWithTag("Player");
  // Leaves activated unset, so the search is repeated next frame.
  if (!avatar) return;

  activated = true;
  PathFollower* follower = nullptr;
  // The follower is expected exactly two levels above the tagged object; without it the speed
  // stays, but the effect still plays.
  if (bp::Transform* parent = avatar->transform()->parent())
    if (bp::Transform* grandparent = parent->parent())
      follower = grandparent->gameObject()->GetComponent<PathFollower>();
  if (follower) follower->speed = speed;
  if (SpdPortalFxMat) SpdPortalFxMat->SetColor("_Color", bp::Color{1, 1, 1, 1});
  // Must precede showing the portal's own effect, which would be hidden as well if it carries this
  // tag.
  for (bp::GameObject* flash : bp::World::Current().FindGameObjectsWithTag("WhiteFX")) flash->SetActive(false);
  if (onHit) onHit->SetActive(true);
}

// ------------------------------------------------------------ finish, death, win

void FinishScript::OnTriggerStay(bp::Collider* other) {
  if (activated) return;
  PlayerScript* player = AvatarOf(other);
  if (!player) return;
  // Nothing here clears this again, so repeated stays call Win once.
  activated = true;
  if (onHit) onHit->SetActive(true);
  player->Win();
}

void DeathScript::Update() {
  timePassed += bp::Time::deltaTime();
  AttemptCycle::RetryAfterDeath(timePassed);
}

void WinScript::Start() {
  // This music survives scene loads, so it has to be destroyed explicitly.
  if (bp::GameObject* music = bp::World::Current().FindWithTag("EternalMusic")) bp::Destroy(music);
}

void WinScript::Update() {
  timePassed += bp::Time::deltaTime();
  AttemptCycle::FadeAfterWin(timePassed);
}

}  // namespace beatpath
