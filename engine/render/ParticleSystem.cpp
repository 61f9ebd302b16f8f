/*
 * Ages, moves and emits particles, one Simulate step at a time. Each step first updates the living
 * particles, then fires bursts and the steady emission, so a new particle first moves in the next
 * step. Every emission goes through EmitOne, which draws its random numbers in a fixed order.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace bp {
namespace {
constexpr float kGravity = 9.81f;
}

ParticleSystem::ParticleSystem() = default;

float ParticleSystem::Random01() {
  if (!rngSeeded_) {
    // Xorshift never leaves zero, so a zero seed becomes 1. The seed is read at the first draw;
    // later changes to randomSeed have no effect.
    rng_ = randomSeed ? randomSeed : 1u;
    rngSeeded_ = true;
  }
  // xorshift32: cheap and the same on every machine.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result starts at 0 and never reaches 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Play() {
  if (!playing_) {
    cycleTime_ = 0;
    emitAccumulator_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vector3 dir{0, 0, 1};
  Vector3 pos;
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // A uniform direction: z in -1..1, angle around it.
      float z = Random01() * 2 - 1, a = Random01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(a), z, r * std::sin(a)};
      if (shape == ParticleShape::Hemisphere) dir.y = std::fabs(dir.y);
      pos = dir * (shapeRadius * Random01());
      break;
    }
    case ParticleShape::Cone: {
      // The square root spreads points evenly by area: a draw of 0.25 gives 0.5, so a quarter of
      // them fall within half the radius.
      float a = Random01() * 6.2831853f, rr = std::sqrt(Random01());
      Vector3 radial{std::cos(a), std::sin(a), 0};
      pos = radial * (shapeRadius * rr);
      // Particles at the centre go straight along +z, those at the rim lean by the full
      // shapeAngle.
      float spread = std::tan(shapeAngle * Mathf::Deg2Rad) * rr;
      dir = (Vector3{0, 0, 1} + radial * spread).normalized();
      break;
    }
    case ParticleShape::Circle: {
      float a = Random01() * 6.2831853f;
      dir = {std::cos(a), std::sin(a), 0};
      pos = dir * shapeRadius;
      break;
    }
    case ParticleShape::Box:
      pos = {(Random01() - 0.5f) * boxSize.x, (Random01() - 0.5f) * boxSize.y, (Random01() - 0.5f) * boxSize.z};
      dir = {0, 0, 1};
      break;
  }
  float keep = 1.0f - randomness * Random01();
  p.lifetime = std::max(0.01f, startLifetime * (1.0f - randomness * Random01()));
  p.size = startSize * keep;
  p.color = startColor;
  Vector3 velocity = dir * (startSpeed * (1.0f - randomness * Random01()));
  if (simulationSpace == ParticleSpace::World) {
    if (const Transform* t = transform()) {
      p.position = t->TransformPoint(pos);
      p.velocity = t->TransformDirection(velocity);
    } else {
      p.position = pos;
      p.velocity = velocity;
    }
  } else {
    p.position = pos;
    p.velocity = velocity;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move the living ones; drop the expired in place.
  Vector3 pull{0, -kGravity * gravityModifier * dt, 0};
  // Local velocities are kept in the emitter's space, so the world's pull is turned into it.
  if (simulationSpace == ParticleSpace::Local)
    if (const Transform* t = transform()) pull = t->InverseTransformDirection(pull);
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += pull;
    p.position += p.velocity * dt;
    // kept never passes the read position, so no unread particle is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (!playing_) return;
  // Bursts due within this step of the cycle.
  float from = cycleTime_, to = cycleTime_ + dt;
  // The window is half-open, so a burst on the boundary between two steps fires once.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
  cycleTime_ = to;
  emitAccumulator_ += emissionRate * dt;
  // The small slack keeps float sums such as 0.2 x 5 from coming out one short.
  int n = static_cast<int>(emitAccumulator_ + 1e-4f);
  // The fraction carries over: 10 per second at 0.25 s gives 2.5, so 2 now and 3 in the next step.
  emitAccumulator_ -= static_cast<float>(n);
  Emit(n);
  if (cycleTime_ >= duration) {
    if (loop) {
      // The overshoot is kept: with a duration of 5, 5.1 wraps to 0.1, and the next step's burst
      // window starts there.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      // Bursts early in the new cycle that this step already reached.
      for (const ParticleBurst& b : bursts)
        if (b.time < cycleTime_) Emit(b.count);
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace bp
