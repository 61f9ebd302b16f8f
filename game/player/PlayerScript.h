// The avatar's controller in the built-in levels: reads the jump control
// every frame, runs the step of its mode every fixed step (cube here, the four
// flying modes in PlayerModes.cpp), handles walls and hazards, and ends the
// attempt by dying or winning.
//
// Arrangement it relies on: the avatar (tag "Player") hangs below a carrier
// `gfx` that turns with the path, whose parent carries the PathFollower. The
// avatar's local y is its height above the path, local x its sideways offset.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class Rigidbody;
class BoxCollider;
class TrailRenderer;
}  // namespace bp

namespace beatpath {

class PathFollower;
class CheckpointScript;

// Index of each shape in PlayerScript::shapes, of GetCubeShape and of a shape portal.
enum ShapeIndex : int { kCube = 0, kRocket = 1, kWave = 2, kHedron = 3, kUfo = 4 };

// +1 for g >= 0 (upside-down gravity, 0 included), -1 below 0.
inline float GravitySign(float g) { return g >= 0.0f ? 1.0f : -1.0f; }

class PlayerScript : public bp::Behaviour {
  BP_COMPONENT(PlayerScript)

 public:
  // ---- references and tuning (scene data) ---------------------------------
  bp::Ref<bp::Rigidbody> rb;
  bp::Ref<bp::Transform> groundCheck;   // probe point below the avatar
  bp::Ref<bp::Transform> ceilingCheck;  // probe point above the avatar
  bp::Ref<bp::GameObject> playerRoot;
  float grav = -105.591f;               // below 0: normal gravity
  uint32_t groundLayer = 0;             // layer mask the probes test
  bp::Ref<bp::GameObject> gfx;          // visible body, turned per mode
  bp::Ref<PathFollower> pathFollower;   // found on the grandparent at start
  bool noDeath = false;
  bool noCollision = false;
  bool jumpInput = false;               // held this frame, or a latched press
  bool jumpInputPressed = false;        // went down since the last moving step
  std::array<bp::Ref<bp::GameObject>, 5> shapes;
  bp::Ref<bp::GameObject> DeathFX;      // template spawned where the avatar dies
  bp::Ref<bp::GameObject> WinFX;        // template spawned where the avatar wins
  bp::Ref<bp::GameObject> cam;          // copied on death and win
  bp::Ref<bp::GameObject> particles;    // turned over under upside-down gravity
  bp::Ref<bp::GameObject> runParticles; // carries a ParticleSystem
  bp::Ref<bp::GameObject> shipParticles;
  bp::Ref<bp::BoxCollider> CubeCollider;
  bp::Ref<bp::TrailRenderer> waveTrail;
  bp::Ref<bp::TrailRenderer> rocketTrail;
  bp::Ref<bp::TrailRenderer> hedronTrail;
  bp::Ref<bp::TrailRenderer> ufoTrail;

  // ---- state --------------------------------------------------------------
  bool canHitOrb = false;   // released since last standing on the ground
  bool canHedron = true;    // the hedron may turn on the next press
  bool isCube = false;
  bool isRocket = false;
  bool isWave = false;
  bool isHedron = false;
  bool isUfo = false;
  bool isSmall = false;
  bool dead = false;        // died or won; never cleared
  bool won = false;         // reached the finish; never cleared
  float vsp = 0.0f;         // speed along the avatar's up axis
  bool onGround = false;
  float speed = 0.0f;       // the follower's speed, copied each step
  float terminalVelocity = 27.04f;
  float terminalVelocityShip = 14.56f;
  float terminalVelocityShipMini = 17.0f;
  float terminalVelocityUfo = 10.7f;
  float terminalVelocityUfoMini = 14.0f;
  float gravityMultiplier = 0.0f;  // rocket and UFO factor on grav, left by their last step
  float zsp = 0.0f;                // hedron speed along the local z axis
  std::array<bp::Vector3, 4> gravDirections{bp::Vector3{0, 1, 0}, bp::Vector3{0, 0, 1},
                                            bp::Vector3{0, -1, 0}, bp::Vector3{0, 0, -1}};
  int gravDirection = 0;
  bp::Ref<bp::GameObject> checkpoint;  // practice-mode checkpoint template

  // ---- operations ----------------------------------------------------------
  // Vertical speed that reaches `height` away from the current gravity.
  float velocityForHeight(float height, float gravMultiplier) const;
  // Switches to the mode of a shape index; the flags follow at the next step.
  virtual void SetCubeShape(int shapeIndex);
  int GetCubeShape() const;
  // Ends the attempt; deathOverride ignores noDeath (Backspace).
  void Die(bool deathOverride);
  void Win();

  // ---- practice mode (PracticeMode.cpp) --------------------------------------
  // Drops a checkpoint of the current state where the avatar is.
  virtual void MakeCheckpoint();
  // The most recent live checkpoint, or null.
  static bp::GameObject* GetRecentCheckpoint();
  // Every frame: Z drops a checkpoint in practice mode once the follower is ready.
  void ManagePracticeMode();
  // Scene start in practice mode: continues from the most recent checkpoint.
  void ResumeFromCheckpoint();

  // ---- trigger rules of the player-made levels' controller -----------------
  // The controller of player-made levels answers true: its orbs launch
  // through the hedron table, and a reversing orb launches towards gravity.
  virtual bool UsesEditorTriggerRules() const { return false; }
  // A press made since the last orb fired (that controller's latch).
  virtual bool OrbPressPending() const { return false; }
  virtual void ConsumeOrbPress() {}

  // ---- engine entry points -------------------------------------------------
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const bp::Collision& collision) override;
  void RemapReferences(const bp::RefRemapper& map) override;

 protected:
  // ---- what the player-made levels' controller changes in the step ----------
  // At the very start of every fixed step, moving or not.
  virtual void OnFixedStepStart() {}
  // The common frame's step 14: the press latch is consumed.
  virtual void ConsumePress() { jumpInputPressed = false; }
  // Half depth (x sy) along the local z axis of the cube's, rocket's and UFO's probes.
  virtual float ProbeDepth() const { return 0.5f; }
  // The cube's step between its ground probe and its jump.
  virtual void AfterCubeGroundProbe() {}
  // Steps 2 to 4 of the hedron step: the probe, standing and turning.
  virtual void HedronGrounding();
  // Step 9 outside hedron mode: the sideways offset the avatar returns to.
  virtual float CentreLineX(bp::Vector3 localPosition) const;
  // The practice restart's level side: colour, camera flight, object rows.
  virtual void RestoreLevelState(const CheckpointScript& c);

  // The mode steps of the fixed step; each is one block of the common frame.
  void CubeStep(float dt);
  void RocketStep();
  void WaveStep(float dt);
  void UfoStep();
  void HedronStep(float dt);
  void UpdateTrails();

  // A box overlap test turned by the avatar's world rotation, against groundLayer.
  bool Probe(bp::Vector3 center, bp::Vector3 halfExtents) const;
  bp::Vector3 ProbePoint(const bp::Ref<bp::Transform>& point) const;

 private:
  void DisableAllShapes();
  void UpdateCubeRotation(float dt);
  void UpdateRocketRotation();
  void UpdateHedronRotation(float dt);
  void UpdateUfoRotation();
  void SetRunParticlesRate(float rate);
  void SetGfxRotation(bp::Vector3 euler);
  float GfxAngleZ() const;
};

}  // namespace beatpath
