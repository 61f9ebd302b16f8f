/*
 * Checks trails, particle systems, lines and fog by counting points or particles and comparing
 * positions with worked values. Some tests drive a bare component by hand through Advance,
 * Simulate or Emit, while others attach it to an object and let Engine frames do the updating. The
 * time scale, the log listener and the fog settings are static, so the tests that change them put
 * them back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

using namespace bp;

TEST(RenderTrail, KeepsPointsForItsTimeAndOnlyWhileEmitting) {
  TrailRenderer trail;
  trail.time = 0.5f;
  // Spacing is measured from the last kept point: 0.05 is dropped, then 0.2 and 0.4 are each 0.2
  // further on and are kept.
  trail.minVertexDistance = 0.1f;
  trail.Advance(0.0, {0, 0, 0});
  trail.Advance(0.1, {0.05f, 0, 0});  // too close: not added
  trail.Advance(0.2, {0.2f, 0, 0});
  trail.Advance(0.3, {0.4f, 0, 0});
  EXPECT_EQ(trail.positionCount(), 3);
  trail.Advance(0.65, {0.6f, 0, 0});  // the point from t = 0 is older than 0.5 s
  // One point left and one came in. At 0.65 the point from 0.2 is 0.45 s old and becomes the
  // oldest.
  ASSERT_EQ(trail.positionCount(), 3);
  EXPECT_EQ(trail.points().front().position, (Vector3{0.2f, 0, 0}));
  trail.emitting = false;
  trail.Advance(0.7, {2, 0, 0});
  EXPECT_EQ(trail.points().back().position, (Vector3{0.6f, 0, 0}));
  // Ageing goes on while emitting is off, so a stopped trail still fades away.
  trail.Advance(2.0, {3, 0, 0});  // everything ages out, nothing new
  EXPECT_EQ(trail.positionCount(), 0);
  trail.emitting = true;
  trail.Advance(2.1, {3, 0, 0});
  trail.Clear();
  EXPECT_EQ(trail.positionCount(), 0);
}

TEST(RenderTrail, FollowsItsObjectThroughTheFrames) {
  // Drawing has to be on, because a headless engine records no trail points, as the next test
  // shows.
  Engine engine(EngineConfig{.headless = false});
  GameObject* go = engine.world().CreateGameObject("Mover");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 10;
  for (int i = 0; i < 5; ++i) {
    go->transform()->SetPosition({float(i), 0, 0});
    engine.RunFrame(0.02f);
  }
  // Five frames at x = 0 to 4 give one point each; the time of 10 s far outlasts the 0.1 s run.
  ASSERT_EQ(trail->positionCount(), 5);
  EXPECT_EQ(trail->points().back().position, (Vector3{4, 0, 0}));
}

TEST(RenderTrail, KeepsNoPointsWhenNothingIsDrawn) {
  Engine engine(EngineConfig{.headless = true});
  GameObject* go = engine.world().CreateGameObject("Mover");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 10;
  for (int i = 0; i < 5; ++i) {
    go->transform()->SetPosition({float(i), 0, 0});
    engine.RunFrame(0.02f);
  }
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(RenderParticles, EmitsAtItsRateAndExpiresAfterItsLifetime) {
  ParticleSystem ps;
  ps.emissionRate = 20;
  ps.startLifetime = 0.5f;
  // Removes the random spread, so that the counts follow from rate and lifetime alone.
  ps.randomness = 0;
  ps.Play();
  for (int i = 0; i < 25; ++i) ps.Simulate(0.01f);  // 0.25 s
  // 20 per second for 0.25 s gives 5, and none has reached its 0.5 s lifetime yet.
  EXPECT_EQ(ps.particleCount(), 5);
  for (int i = 0; i < 75; ++i) ps.Simulate(0.01f);  // 1 s: only the last 0.5 s are alive
  // The steady count is 20 * 0.5 = 10. The margin of 1 allows for a birth or death falling just to
  // either side of a 0.01 s step.
  EXPECT_NEAR(ps.particleCount(), 10, 1);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  // Stop ends the emission but leaves living particles to run out; 0.6 s is longer than the last
  // one can live.
  for (int i = 0; i < 60; ++i) ps.Simulate(0.01f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());
}

TEST(RenderParticles, EmitBurstsAndTheCap) {
  ParticleSystem ps;
  ps.maxParticles = 50;
  ps.Emit(30);
  EXPECT_EQ(ps.particleCount(), 30);
  ps.Emit(30);
  // Only 20 of the second 30 fit under the cap, and the rest are dropped.
  EXPECT_EQ(ps.particleCount(), 50);
  // With true, Stop also removes the living particles at once.
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);

  ParticleSystem burst;
  burst.emissionRate = 0;
  burst.duration = 1;
  // Short enough for each burst to die out well before the next, so that the rises counted below
  // do not overlap with deaths.
  burst.startLifetime = 0.1f;
  burst.bursts = {{0.0f, 7}};
  burst.Play();
  int seen = 0;
  for (int i = 0; i < 300; ++i) {  // three cycles of 1 s
    int before = burst.particleCount();
    burst.Simulate(0.01f);
    // Adds up rises only, since the count falls again as particles expire: 3 cycles of 7 make 21.
    if (burst.particleCount() > before) seen += burst.particleCount() - before;
  }
  EXPECT_EQ(seen, 21);
}

TEST(RenderParticles, SameSeedSameParticlesAndGravityPullsDown) {
  // The lambda returns the particles by value, as ps is gone once it ends.
  auto run = [](uint32_t seed) {
    ParticleSystem ps;
    ps.randomSeed = seed;
    ps.shape = ParticleShape::Sphere;
    ps.Emit(20);
    ps.Simulate(0.1f);
    return ps.particles();
  };
  auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  EXPECT_NE(a[0].position, c[0].position);

  ParticleSystem falling;
  // With no speed and no radius the particle starts at rest at the origin, so gravity alone moves
  // it.
  falling.startSpeed = 0;
  falling.shapeRadius = 0;
  falling.gravityModifier = 1;
  falling.startLifetime = 5;
  falling.Emit(1);
  for (int i = 0; i < 100; ++i) falling.Simulate(0.01f);
  // After 1 s the fall is half of 9.81, about 4.9. Steps of 0.01 s can be off by about 0.05, which
  // the tolerance covers.
  EXPECT_NEAR(falling.particles()[0].position.y, -0.5f * 9.81f, 0.1f);
}

TEST(RenderParticles, WorldSpaceParticlesStayBehindAMovingEmitter) {
  Engine engine;
  GameObject* go = engine.world().CreateGameObject("Emitter");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startSpeed = 0;
  ps->shapeRadius = 0;
  ps->simulationSpace = ParticleSpace::World;
  go->transform()->SetPosition({5, 0, 0});
  ps->Emit(1);
  go->transform()->SetPosition({50, 0, 0});
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particles()[0].position, (Vector3{5, 0, 0}));
}

TEST(RenderParticles, PlaysOnActivationAndStandsStillWhenTimeStops) {
  Engine engine;
  GameObject* go = engine.world().CreateGameObject("Sparks");
  // The component is added while the object is inactive, so the rate is set before play starts and
  // the start can be seen at SetActive(true).
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->emissionRate = 100;
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  engine.RunFor(0.2f, 0.02f);
  int count = ps->particleCount();
  // About 100 * 0.2 = 20 are due; the lower bound leaves room for variation.
  EXPECT_GT(count, 10);
  Time::SetTimeScale(0);
  engine.RunFor(0.2f, 0.02f);
  // Simulated time stands still at scale 0, so particles are neither born nor expire.
  EXPECT_EQ(ps->particleCount(), count);
  // The scale is static and would otherwise stay at 0 for tests run later.
  Time::SetTimeScale(1);
}

TEST(RenderLine, PointsAndBadIndicesAreLogged) {
  LineRenderer line;
  line.SetPositionCount(3);
  line.SetPosition(1, {1, 2, 3});
  EXPECT_EQ(line.GetPosition(1), (Vector3{1, 2, 3}));
  int logged = 0;
  Log::SetListener([&](std::string_view) { ++logged; });
  Log::SetQuiet(true);
  // Valid indices are 0 to 2, so this is one past the end. It and the negative count below are
  // refused with one log message each, and the line keeps its 3 points.
  line.SetPosition(3, {9, 9, 9});
  line.SetPositionCount(-1);
  // The listener holds a reference to the local counter, so it must be detached before the test
  // returns.
  Log::SetListener(nullptr);
  Log::SetQuiet(false);
  EXPECT_EQ(logged, 2);
  EXPECT_EQ(line.positionCount(), 3);
  EXPECT_EQ(line.GetPosition(7), Vector3{});
  // Replaces the whole list, count included, rather than filling the existing 3 points.
  line.SetPositions({{0, 0, 0}, {1, 1, 1}});
  EXPECT_EQ(line.positionCount(), 2);
}

TEST(RenderFog, FactorByModeAndSwitch) {
  RenderSettings::Reset();
  // With fog switched off the factor is 0 at any distance; 1 means full fog.
  EXPECT_EQ(RenderSettings::FogFactor(100), 0.0f);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 10;
  RenderSettings::fogEndDistance = 30;
  struct Case {
    FogMode mode;
    float distance, expected;
  };
  // Linear fog at 20 gives (20 - 10) / (30 - 10) = 0.5 and is held at 0 before the start and at 1
  // past the end. For the other modes density * distance is 0.01 * 50 = 0.5, used as it is or
  // squared to 0.25.
  const Case cases[] = {
      {FogMode::Linear, 5, 0.0f},   {FogMode::Linear, 20, 0.5f},
      {FogMode::Linear, 40, 1.0f},  {FogMode::Exponential, 50, 1 - std::exp(-0.5f)},
      {FogMode::ExponentialSquared, 50, 1 - std::exp(-0.25f)},
  };
  RenderSettings::fogDensity = 0.01f;
  for (const Case& c : cases) {
    RenderSettings::fogMode = c.mode;
    EXPECT_NEAR(RenderSettings::FogFactor(c.distance), c.expected, 1e-5f);
  }
  RenderSettings::Reset();
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::skybox, nullptr);
}
