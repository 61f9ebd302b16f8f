// Level music, the pulsing loudness object and the spinning and shrinking
// decorations.

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/Input.h"
#include "engine/path/PathCreator.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/SplineTestProbe.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/Utils.h"

using namespace beatpath;
using bp::Vector3;

namespace {
// Each call advances the game by n steps of a sixtieth of a second, so 30 frames make half a
// second and 20 make a third. The angles and scales expected below are worked out from that step,
// and a different step would change them.
void Frames(bp::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.RunFrame(1.0f / 60.0f);
}
// Spinning and pulsing show only in drawn frames: a windowed engine's.
const bp::EngineConfig kDrawn{.headless = false};
}  // namespace

TEST(RuntimeAmbient, SongStartsInTheFrameAfterTheAvatarMoved) {
  bp::Engine engine;
  // The distance is a static member and outlives each test's engine. It has to be zero before the
  // first frame, or a value left by another test could start the song during the five frames that
  // expect silence.
  PathFollower::distanceTravelled = 0.0f;
  bp::GameObject* go = engine.world().CreateGameObject("Music");
  auto* source = go->AddComponent<bp::AudioSource>();
  source->SetClip(bp::AudioClip::Create("tone", 1, 8000, std::vector<float>(8000, 0.1f)));
  auto* music = go->AddComponent<MusicScript>();
  Frames(engine, 5);
  EXPECT_FALSE(music->activated);
  EXPECT_FALSE(source->isPlaying());
  // The distance changes between frames, so the one frame that follows must both set the flag and
  // start the source.
  PathFollower::distanceTravelled = 0.1f;
  Frames(engine, 1);
  EXPECT_TRUE(music->activated);
  EXPECT_TRUE(source->isPlaying());
}

// The samples are chosen so that dropping the absolute value would show: the constant -0.5 must
// give 0.5, and the square wave must give 1 although its plain mean over a full period is 0.
TEST(RuntimeAmbient, VolumeIsTheMeanAbsoluteSampleAtThePlayPosition) {
  struct Case {
    const char* name;
    std::vector<float> samples;
    float volume;
  };
  std::vector<float> square(4096);
  // Integer division groups the samples in eights: 0 to 7 are -1, 8 to 15 are +1, and so on. Each
  // has magnitude 1, so the mean magnitude is 1 whichever stretch of the clip is measured.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 8) % 2 ? 1.0f : -1.0f;
  const Case cases[] = {{"silence", std::vector<float>(4096, 0.0f), 0.0f},
                        {"full-scale square", square, 1.0f},
                        {"half level", std::vector<float>(4096, -0.5f), 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bp::Engine engine(kDrawn);
    bp::GameObject* song = engine.world().CreateGameObject("Song");
    auto* source = song->AddComponent<bp::AudioSource>();
    source->SetClip(bp::AudioClip::Create(c.name, 1, 8000, c.samples));
    source->Play();
    bp::GameObject* pulser = engine.world().CreateGameObject("Pulser");
    // The pulser stays inactive while the getter is added and given its song, so it first becomes
    // active with its music already set.
    pulser->SetActive(false);
    auto* getter = pulser->AddComponent<VolumeGetter>();
    getter->music = song;
    pulser->SetActive(true);
    Frames(engine, 1);
    EXPECT_NEAR(getter->volume, c.volume, 1e-6);
    // The scale follows the volume itself, so silence shrinks the pulser to 0 and full scale gives
    // 1.
    EXPECT_NEAR(pulser->transform()->localScale().x, c.volume, 1e-6);
  }
}

// Thirty frames are 0.5 s, and -180 degrees per second turns the saw by -90 degrees, which reads
// back as 270.
TEST(RuntimeAmbient, SawbladeTurnsBackwardsHalfATurnPerSecond) {
  bp::Engine engine(kDrawn);
  bp::GameObject* saw = engine.world().CreateGameObject("Saw");
  saw->AddComponent<SawbladeScript>();
  Frames(engine, 30);
  EXPECT_NEAR(saw->transform()->localEulerAngles().z, 270.0f, 0.05f);
}

TEST(RuntimeAmbient, SpikeballTumblesAboutItsOwnAxes) {
  bp::Engine engine(kDrawn);
  bp::GameObject* ball = engine.world().CreateGameObject("Ball");
  ball->AddComponent<SpikeballScript>();
  Frames(engine, 1);
  const float dt = 1.0f / 60.0f;
  // One frame turns the ball by 45/60 = 0.75, 120/60 = 2 and 150/60 = 2.5 degrees about x, y and
  // z.
  const bp::Quaternion expected = bp::Quaternion::Euler(45 * dt, 120 * dt, 150 * dt);
  // A quaternion and its negative describe the same rotation, so the dot product may be near 1 or
  // -1; the absolute value accepts both.
  EXPECT_NEAR(std::fabs(bp::Quaternion::Dot(ball->transform()->localRotation(), expected)), 1.0f, 1e-5);
}

TEST(RuntimeAmbient, EffectSphereVanishesAfterAThirdOfASecond) {
  bp::Engine engine;
  bp::GameObject* sphere = engine.world().CreateGameObject("Sphere");
  sphere->AddComponent<EffectSphereScript>();
  // The Ref turns false once the object is destroyed, which the raw pointer cannot show. After the
  // last frame the test reads the Ref and leaves sphere alone.
  bp::Ref<bp::GameObject> ref = sphere;
  Frames(engine, 19);
  ASSERT_TRUE(ref);
  // The scale falls by 3 per second, or 0.05 a frame, so 19 frames leave 1 - 0.95 = 0.05 and the
  // object still exists.
  EXPECT_NEAR(sphere->transform()->localScale().x, 1.0f - 19.0f * 3.0f / 60.0f, 1e-4);
  Frames(engine, 1);  // 20 frames = 1/3 s: scale 0
  EXPECT_FALSE(ref);
}

TEST(RuntimeUtils, ChangeReplacesOneComponent) {
  const Vector3 v{1, 2, 3};
  EXPECT_EQ(Utils::ChangeX(v, 9), (Vector3{9, 2, 3}));
  EXPECT_EQ(Utils::ChangeY(v, 9), (Vector3{1, 9, 3}));
  EXPECT_EQ(Utils::ChangeZ(v, 9), (Vector3{1, 2, 9}));
}

TEST(RuntimeSplineProbe, SplitsSegmentOneAndDragsPointSixWhileAIsHeld) {
  bp::Engine engine;
  auto* path = engine.world().CreateGameObject("Path")->AddComponent<bp::PathCreator>();
  const Vector3 anchors[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  path->SetBezierPath(bp::BezierPath(std::span<const Vector3>(anchors)));
  // Two segments share their middle anchor, which gives 2 * 3 + 1 = 7 points. Anchor i is point 3
  // * i, so the anchor inserted as number 2 is the point 6 that is dragged later.
  ASSERT_EQ(path->bezierPath().NumPoints(), 7);
  bp::GameObject* probe = engine.world().CreateGameObject("Probe");
  // x = 15 lies between the second and third anchors, which is segment 1 counting from zero. The
  // height of 2 is off the anchors' line, so a new anchor at this spot must have come from the
  // probe's position.
  probe->transform()->SetPosition({15, 2, 0});
  probe->AddComponent<SplineTestProbe>();
  Frames(engine, 1);
  ASSERT_EQ(path->bezierPath().NumPoints(), 10) << "one more anchor with its two controls";
  EXPECT_NEAR(Vector3::Distance(path->bezierPath().GetAnchor(2), {15, 2, 0}), 0.0f, 1e-3);
  bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::A));
  Frames(engine, 3);
  // Three frames with the key held take x from 15 to 18, one unit a frame at this step.
  EXPECT_NEAR(probe->transform()->position().x, 18.0f, 1e-4);
  EXPECT_NEAR(Vector3::Distance(path->bezierPath().GetPoint(6), probe->transform()->position()), 0.0f, 1e-3);
  bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::A));
  Frames(engine, 2);
  EXPECT_NEAR(probe->transform()->position().x, 18.0f, 1e-4);
}

TEST(RuntimeAmbient, GlowsSwellWithTheSong) {
  bp::Engine engine(kDrawn);
  PathFollower::distanceTravelled = 0.0f;  // the song waits for the first movement
  bp::GameObject* song = engine.world().CreateGameObject("Music");
  auto* source = song->AddComponent<bp::AudioSource>();
  source->SetClip(bp::AudioClip::Create("loud", 1, 8000, std::vector<float>(8000, 0.5f)));
  song->AddComponent<MusicScript>();
  bp::GameObject* glow = engine.world().CreateGameObject("Glow");
  glow->SetActive(false);
  glow->transform()->SetLocalScale({2, 2, 2});
  // No audioSource is assigned here, unlike in the table of the next test, so the pulse has to
  // find the song without being given it.
  auto* pulse = glow->AddComponent<SongPulse>();
  glow->SetActive(true);
  Frames(engine, 1);
  EXPECT_EQ(glow->transform()->localScale(), (Vector3{2, 2, 2})) << "silent until the song plays";
  // The source is started by hand because the distance stays at zero, and MusicScript would go on
  // waiting.
  source->Play();
  Frames(engine, 1);
  // The clip is a constant 0.5, so that is its loudness. The swelling multiplies the starting
  // scale of 2 instead of replacing it.
  EXPECT_NEAR(glow->transform()->localScale().x, 2.0f * (1.0f + pulse->amount * 0.5f), 1e-5);
}

TEST(RuntimeAmbient, PictureOnlyMotionIsLeftOutWhenNothingIsDrawn) {
  // Headless the spinners and pulsers leave the Update pass: their objects
  // keep their pose, and nothing below them is marked as moved.
  struct Case {
    const char* name;
    void (*add)(bp::GameObject* go, bp::GameObject* song);
  };
  const Case cases[] = {
      {"sawblade", [](bp::GameObject* go, bp::GameObject*) { go->AddComponent<SawbladeScript>(); }},
      {"spike ball", [](bp::GameObject* go, bp::GameObject*) { go->AddComponent<SpikeballScript>(); }},
      {"volume pulser",
       [](bp::GameObject* go, bp::GameObject* song) { go->AddComponent<VolumeGetter>()->music = song; }},
      {"song pulse",
       [](bp::GameObject* go, bp::GameObject* song) {
         go->AddComponent<SongPulse>()->audioSource = song->GetComponent<bp::AudioSource>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bp::Engine engine(bp::EngineConfig{.headless = true});
    bp::GameObject* song = engine.world().CreateGameObject("Song");
    auto* source = song->AddComponent<bp::AudioSource>();
    source->SetClip(bp::AudioClip::Create("loud", 1, 8000, std::vector<float>(8000, 0.5f)));
    // The loud song must be playing here: with silence, an unchanged scale would not show that the
    // pulsers were left out.
    source->Play();
    bp::GameObject* go = engine.world().CreateGameObject("Moving");
    go->SetActive(false);
    go->transform()->SetLocalScale({2, 2, 2});
    c.add(go, song);
    go->SetActive(true);
    bp::GameObject* part = engine.world().CreateGameObject("Part", go->transform());
    // The version is read after the set-up, because activating and scaling the parent come first
    // and only changes made during the frames should count.
    const uint64_t version = part->transform()->version();
    Frames(engine, 30);
    EXPECT_EQ(go->transform()->localRotation(), bp::Quaternion::identity());
    EXPECT_EQ(go->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(part->transform()->version(), version);
  }
  // Each object decides for itself: a window opened afterwards shows its saw turning.
  bp::Engine drawn(kDrawn);
  bp::GameObject* saw = drawn.world().CreateGameObject("Saw");
  saw->AddComponent<SawbladeScript>();
  Frames(drawn, 30);
  EXPECT_NEAR(saw->transform()->localEulerAngles().z, 270.0f, 0.05f);
}
