// A particle emitter. It runs in Update with the frame's game time, so it
// stops while the time scale is 0 and works headless. Particles are drawn as
// round camera-facing squares that shrink and fade over their life.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace bp {

struct Particle {
  Vector3 position;  // in the emitter's space (see simulationSpace)
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color = Color::white();
};

enum class ParticleShape : uint8_t {
  Sphere,      // in every direction from a ball of shapeRadius
  Hemisphere,  // the upper half (+y) of that
  Cone,        // along +z, spread by shapeAngle degrees, from a disc of shapeRadius
  Circle,      // outwards in the xy plane, from a circle of shapeRadius (rings, bursts)
  Box,         // from a box of boxSize, along +z
};

enum class ParticleSpace : uint8_t {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

class ParticleSystem final : public Renderer {
  BP_COMPONENT(ParticleSystem)

 public:
  ParticleSystem();

  std::shared_ptr<Material> sharedMaterial;  // additive white when not set

  // Main settings.
  float duration = 5.0f;  // length of one cycle (bursts repeat each cycle when looping)
  bool loop = true;
  bool playOnAwake = true;  // plays whenever it becomes active
  float startLifetime = 1.0f;
  float startSpeed = 5.0f;
  float startSize = 0.3f;
  Color startColor = Color::white();
  // 0..1: how far lifetime, speed and size may fall below their start values at random.
  float randomness = 0.3f;
  // Scales the world's downward pull (9.81 units/s² at 1).
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  // Size and colour at the end of a particle's life, as factors of the start.
  float endSizeMultiplier = 0.2f;
  Color endColorMultiplier{1, 1, 1, 0};

  // Emission.
  float emissionRate = 10.0f;  // particles per second while playing
  std::vector<ParticleBurst> bursts;

  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float shapeAngle = 25.0f;
  Vector3 boxSize{1, 1, 1};

  uint32_t randomSeed = 12345;

  void Play();
  // Stops emitting; the living particles play out (or vanish with clear).
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits n particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float cycleTime() const { return cycleTime_; }

  // Advances the simulation by dt seconds (Update calls it with the frame's game time).
  void Simulate(float dt);
  void OnEnable() override;
  void Update() override;

  Kind kind() const override { return Kind::Particles; }

 private:
  float Random01();
  void EmitOne();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitAccumulator_ = 0;
  uint32_t rng_ = 0;
  bool rngSeeded_ = false;
};

}  // namespace bp
