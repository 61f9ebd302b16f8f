/*
 * Checks how an animator plays named clips on layers, moving transforms and feeding a float
 * callback. A fixture builds a rig with a child camera and two states, a two-second one that ends
 * and a one-second one that loops. Each test calls Play, runs engine frames and reads back the
 * pose, the normalised time or the log. The first frame after Play only shows the start pose, so
 * time counts from the second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace bp;

namespace {

// Despite the name, values ease between the two keys: a quarter of the way from 0 to 1 gives
// 0.15625, while halfway still gives exactly half.
AnimationCurve Line(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.AddKey(t0, v0);
  c.AddKey(t1, v1);
  return c;
}

class AnimatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(1.0f);
    auto fly = std::make_shared<AnimationClip>();
    fly->name = "fly";
    fly->SetCurve("", AnimatedProperty::LocalPositionY, Line(0.0f, 0.0f, 2.0f, 10.0f));
    fly->SetCurve("Camera", AnimatedProperty::LocalEulerZ, Line(0.0f, 0.0f, 2.0f, 90.0f));
    animator->AddState("Fly", fly);
    auto spin = std::make_shared<AnimationClip>();
    spin->loop = true;
    spin->SetFloatCurve(Line(0.0f, 0.0f, 1.0f, 1.0f), [this](float v) { spun = v; });
    animator->AddState("Spin", spin);
  }
  void TearDown() override { Time::SetTimeScale(1.0f); }

  // Declaration order matters here, as each initialiser below uses the members above it.
  Engine engine;
  GameObject* rig = engine.world().CreateGameObject("Rig");
  GameObject* camera = engine.world().CreateGameObject("Camera", rig->transform());
  Animator* animator = rig->AddComponent<Animator>();
  float spun = -1.0f;
};

}  // namespace

TEST_F(AnimatorFixture, PlaysAStateFromANormalisedTimeAndAdvancesWithScaledTime) {
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.0f);
  animator->Play("Fly", 0, 0.5f);
  engine.RunFrame(0.1f);  // the start pose shows in the frame of the call
  EXPECT_EQ(animator->GetCurrentStateName(0), "Fly");
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.5f);
  EXPECT_NEAR(rig->transform()->localPosition().y, 5.0f, 1e-4f);
  EXPECT_NEAR(camera->transform()->localEulerAngles().z, 45.0f, 1e-3f);

  // 0.2 s of a two-second clip adds 0.1 to the normalised time.
  engine.RunFrame(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 0.6f, 1e-5f);
  Time::SetTimeScale(0.5f);
  engine.RunFrame(0.2f);  // half speed: 0.2 s of clip time in two frames
  engine.RunFrame(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 0.7f, 1e-5f);
  Time::SetTimeScale(0.0f);
  engine.RunFrame(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 0.7f, 1e-5f);
}

TEST_F(AnimatorFixture, AClipThatDoesNotLoopHoldsItsLastPose) {
  animator->Play("Fly");
  // About 2.9 s of playing time overruns the two-second clip, so the normalised time must stop at
  // 1.
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 1.0f);
  EXPECT_NEAR(rig->transform()->localPosition().y, 10.0f, 1e-4f);
  // Playing beyond the end starts at the end.
  animator->Play("Fly", 0, 3.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 1.0f);
}

TEST_F(AnimatorFixture, ALoopingClipWrapsRound) {
  animator->Play("Spin", 1, 0.0f);
  engine.RunFrame(0.1f);
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.25f);
  // The normalised time keeps counting whole loops, while the curve is sampled at the wrapped
  // 0.25.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(1), 1.25f, 1e-4f);
  EXPECT_NEAR(spun, 0.15625f, 1e-4f);  // a quarter into the smooth 0..1 curve
  // Layer 0 plays nothing meanwhile.
  EXPECT_FALSE(animator->IsPlaying(0));
}

TEST_F(AnimatorFixture, AnUnknownStateIsLoggedAndChangesNothing) {
  std::vector<std::string> lines;
  Log::SetListener([&](std::string_view line) { lines.emplace_back(line); });
  Log::SetQuiet(true);
  animator->Play("Fly", 0, 0.25f);
  animator->Play("Cam Animation 1", 0, 0.0f);
  // The listener writes to a local vector, so it must be removed before the test returns.
  Log::SetListener(nullptr);
  Log::SetQuiet(false);
  EXPECT_EQ(animator->GetCurrentStateName(0), "Fly");
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.25f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Cam Animation 1"), std::string::npos);
}
