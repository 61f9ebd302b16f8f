/*
 * Drives a follower along a short path in a small scene and checks how far it travels, where it
 * stands and how it is turned, when it starts, and what the camera animation does. Each test calls
 * Build first, which loads the scene and fills the fixture's pointers, then steps the engine frame
 * by frame or places the follower directly. The distance travelled is static and so shared between
 * tests, which is why SetUp clears it. A follower becomes ready in Update, after that frame's
 * fixed step, so the first movement comes one frame later; many of the step counts below depend on
 * this.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/runtime/PathFollower.h"

using namespace bp;
using beatpath::PathFollower;

namespace {

// Stands in for the checkpoint component: carries a saved camera time.
class SavedCameraTimeProbe : public Behaviour, public beatpath::CheckpointCameraTime {
  BP_COMPONENT(SavedCameraTimeProbe)
 public:
  float savedCameraTime = 0.0f;
  float SavedCameraTime() const override { return savedCameraTime; }
};

::testing::AssertionResult VecNear(Vector3 a, Vector3 b, float tol) {
  // Compares the length of the difference, so the tolerance bounds the whole offset and not each
  // axis by itself.
  if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// A play scene: the path object, the follower with its `gfx` child, and
// optionally the camera rig's animator and the practice-mode objects.
struct SceneOptions {
  // A straight run of 20 units along x from the origin, so a distance along the path is also the x
  // coordinate.
  std::vector<Vector3> anchors = {{0, 0, 0}, {20, 0, 0}};
  float bankAngle = 0.0f;
  bool waitForClick = false;
  EndOfPathInstruction end = EndOfPathInstruction::Loop;
  bool withAnimator = false;
  bool practiceMusic = false;
  float checkpointCameraTime = -1.0f;  // below 0: no checkpoint
};

class PathFollowerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // The time scale is global too; a value left over from another test would change how far a
    // step moves.
    Time::SetTimeScale(1.0f);
    PathFollower::distanceTravelled = 0.0f;
  }
  void TearDown() override { Input::Reset(); }

  // The scene function takes its own copy of the options but writes through the fixture's this
  // pointer, so the scene may be loaded only while the fixture lives. The pointers stay null until
  // the load at the end has run the function.
  void Build(const SceneOptions& o) {
    SceneManager::Register("Follower Test", [this, o] {
      World& world = World::Current();
      path = world.CreateGameObject("Path")->AddComponent<PathCreator>();
      BezierPath spline(o.anchors);
      // The same angle on every anchor gives a constant bank, so a test may probe any distance.
      for (int i = 0; i < spline.NumAnchorPoints(); ++i) spline.SetAnchorNormalAngle(i, o.bankAngle);
      path->SetBezierPath(spline);
      GameObject* carrier = world.CreateGameObject("Follower");
      GameObject* gfxObject = world.CreateGameObject("gfx", carrier->transform());
      follower = carrier->AddComponent<PathFollower>();
      follower->splinePath = path;
      follower->gfx = gfxObject;
      follower->waitForClick = o.waitForClick;
      follower->endOfPathInstruction = o.end;
      if (o.withAnimator) {
        animator = world.CreateGameObject("Camera Rig", gfxObject->transform())->AddComponent<Animator>();
        auto clip = std::make_shared<AnimationClip>();
        AnimationCurve tilt;
        tilt.AddKey(0.0f, 0.0f);
        // The last key sets the clip's length at 10 seconds, so a normalised time of 0.4 means 4
        // seconds in.
        tilt.AddKey(10.0f, 30.0f);
        clip->SetCurve("", AnimatedProperty::LocalEulerX, tilt);
        animator->AddState(PathFollower::kCameraAnimationState, clip);
      }
      if (o.practiceMusic) world.CreateGameObject("Practice Music")->SetTag("EternalMusic");
      // Two checkpoints with different times: the older one holds 0.9, so a camera that resumed
      // from the first or the largest saved time would fail the check for the latest.
      if (o.checkpointCameraTime >= 0.0f) {
        GameObject* older = world.CreateGameObject("Checkpoint 1");
        older->SetTag("Checkpoint");
        older->AddComponent<SavedCameraTimeProbe>()->savedCameraTime = 0.9f;
        GameObject* latest = world.CreateGameObject("Checkpoint 2");
        latest->SetTag("Checkpoint");
        latest->AddComponent<SavedCameraTimeProbe>()->savedCameraTime = o.checkpointCameraTime;
      }
    });
    ASSERT_TRUE(engine.LoadSceneNow("Follower Test"));
  }

  Transform* gfx() const { return follower->gfx->transform(); }

  Engine engine;
  PathCreator* path = nullptr;
  PathFollower* follower = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(PathFollowerFixture, AdvancesBySpeedTimesTheFixedStep) {
  Build({});
  engine.RunFixedStepFrame();  // ready in this frame's Update, after its fixed step
  EXPECT_TRUE(follower->ready);
  EXPECT_FALSE(follower->isMoving);
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
  // Ready was set in the frame before, so all ten of these steps move.
  for (int i = 0; i < 10; ++i) engine.RunFixedStepFrame();
  EXPECT_TRUE(follower->isMoving);
  EXPECT_NEAR(PathFollower::distanceTravelled, 1.0f, 1e-5f);  // 10 steps of 5 x 0.02
  // A speed portal's new speed takes effect from the next step.
  follower->speed = 10.4f;
  // One step at the new speed adds 10.4 x 0.02 = 0.208 to the 1.0 already covered.
  engine.RunFixedStepFrame();
  EXPECT_NEAR(PathFollower::distanceTravelled, 1.208f, 1e-5f);
  EXPECT_TRUE(VecNear(follower->transform()->position(), {1.208f, 0, 0}, 1e-4f));
}

TEST_F(PathFollowerFixture, PlacesItselfOnThePathAndRollsGfxSoItsUpIsTheTracksUp) {
  Build({});
  follower->UpdatePositionInstant(7.5f);
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);  // the instant placement leaves the clock alone
  EXPECT_TRUE(VecNear(follower->transform()->position(), {7.5f, 0, 0}, 1e-4f));
  // The carrier itself is never turned.
  EXPECT_TRUE(VecNear(follower->transform()->forward(), {0, 0, 1}, 1e-6f));
  // gfx: forward along the path, up the track's up, right the path normal.
  EXPECT_TRUE(VecNear(gfx()->forward(), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(gfx()->up(), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(gfx()->right(), path->path().GetNormalAtDistance(7.5f), 1e-5f));
  // The literal pins the side as well: up x forward is (0, 1, 0) x (1, 0, 0) = (0, 0, -1). The
  // check above would also pass if the path's normal and gfx were both flipped.
  EXPECT_TRUE(VecNear(gfx()->right(), {0, 0, -1}, 1e-5f));
}

TEST_F(PathFollowerFixture, ABankedPathTurnsGfxAboutTheDirection) {
  SceneOptions o;
  o.bankAngle = 90.0f;
  Build(o);
  follower->UpdatePositionInstant(5.0f);
  EXPECT_TRUE(VecNear(gfx()->forward(), {1, 0, 0}, 1e-5f));
  const Vector3 normal = path->path().GetNormalAtDistance(5.0f);
  EXPECT_TRUE(VecNear(gfx()->right(), normal, 1e-5f));
  // The absolute value leaves the direction of the roll open; the comparison with the path normal
  // above settles it.
  EXPECT_NEAR(std::fabs(gfx()->up().z), 1.0f, 1e-4f);  // banked a quarter turn off +y
}

TEST_F(PathFollowerFixture, WaitsForTheReleaseOfTheFirstClick) {
  SceneOptions o;
  o.waitForClick = true;
  o.withAnimator = true;
  Build(o);
  // Twenty frames without input show that neither the follower nor the camera starts by itself.
  for (int i = 0; i < 20; ++i) engine.RunFixedStepFrame();
  EXPECT_FALSE(follower->ready);
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
  EXPECT_FALSE(animator->IsPlaying(0));

  Input::QueueEvent(InputScript::MouseDown(0));
  engine.RunFixedStepFrame();
  // The button stays down for a second frame, so holding it is covered as well as the press.
  engine.RunFixedStepFrame();
  EXPECT_FALSE(follower->ready);  // pressing alone does not start the level

  Input::QueueEvent(InputScript::MouseUp(0));
  engine.RunFixedStepFrame();
  EXPECT_TRUE(follower->ready);
  // The release is seen in Update, after this frame's fixed step, so the distance is still 0. The
  // next step adds the first 5 x 0.02 = 0.1.
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
  engine.RunFixedStepFrame();
  EXPECT_TRUE(follower->isMoving);
  EXPECT_NEAR(PathFollower::distanceTravelled, 0.1f, 1e-6f);
  // Ready stays set in later frames without input.
  engine.RunFixedStepFrame();
  EXPECT_TRUE(follower->ready);
}

TEST_F(PathFollowerFixture, StartsTheCameraAnimationOnTheFirstMovingStep) {
  SceneOptions o;
  o.withAnimator = true;
  Build(o);
  engine.RunFixedStepFrame();
  EXPECT_FALSE(animator->IsPlaying(0));
  // The first frame only made the follower ready; this second one holds the first moving step,
  // which starts the state.
  engine.RunFixedStepFrame();
  EXPECT_EQ(animator->GetCurrentStateName(0), PathFollower::kCameraAnimationState);
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.0f);
}

TEST_F(PathFollowerFixture, InPracticeModeTheCameraResumesAtTheLatestCheckpoint) {
  SceneOptions o;
  o.withAnimator = true;
  o.practiceMusic = true;
  // Differs from both the 0 of a fresh start and the 0.9 of the older checkpoint, so only the
  // latest one can give the expected result.
  o.checkpointCameraTime = 0.4f;
  Build(o);
  engine.RunFixedStepFrame();
  engine.RunFixedStepFrame();
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.4f);
}

// Same checkpoints as the test above but no object tagged EternalMusic, so the camera starts from
// 0.
TEST_F(PathFollowerFixture, WithoutPracticeMusicACheckpointDoesNotMoveTheCamera) {
  SceneOptions o;
  o.withAnimator = true;
  o.checkpointCameraTime = 0.4f;
  Build(o);
  engine.RunFixedStepFrame();
  engine.RunFixedStepFrame();
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(0), 0.0f);
}

TEST_F(PathFollowerFixture, ARebuiltSplineKeepsTheFollowerWhereItStands) {
  Build({});
  follower->UpdatePositionInstant(0.0f);
  // The new path starts 5 units further back: the old start is at 5 on it.
  path->SetBezierPath(BezierPath({{-5, 0, 0}, {20, 0, 0}}));
  // No frame runs in between, so the distance is corrected inside SetBezierPath, through the
  // path's notification. The follower stands at x = 0, which is 5 along a path that begins at x =
  // -5.
  EXPECT_NEAR(PathFollower::distanceTravelled, 5.0f, 1e-3f);
  // Moving a point through the spline counts as a change too: standing at
  // x = 5 (10 along), the start moved to -8 puts it 13 along.
  follower->UpdatePositionInstant(10.0f);
  path->bezierPath().MovePoint(0, {-8, 0, 0});
  EXPECT_NEAR(PathFollower::distanceTravelled, 13.0f, 1e-3f);
}

TEST_F(PathFollowerFixture, WithStopItHoldsAtTheEndWhileTheClockRuns) {
  SceneOptions o;
  o.end = EndOfPathInstruction::Stop;
  Build(o);
  PathFollower::distanceTravelled = 19.5f;
  engine.RunFixedStepFrame();
  // The frame before only makes the follower ready. These 20 steps of 0.1 add 2.0, so the distance
  // passes the path's 20 units after five of them and runs on to 21.5 while the position stays at
  // the end.
  for (int i = 0; i < 20; ++i) engine.RunFixedStepFrame();
  EXPECT_NEAR(PathFollower::distanceTravelled, 21.5f, 1e-4f);
  EXPECT_TRUE(VecNear(follower->transform()->position(), {20, 0, 0}, 1e-3f));
}

TEST_F(PathFollowerFixture, ADestroyedFollowerLeavesThePathsNotification) {
  Build({});
  EXPECT_EQ(path->pathUpdated().subscriberCount(), 1u);
  // Destroys at once and not at the end of the frame, so the subscriber count can be read on the
  // next line.
  engine.world().DestroyImmediate(follower->gameObject());
  EXPECT_EQ(path->pathUpdated().subscriberCount(), 0u);
  PathFollower::distanceTravelled = 3.0f;
  // The path outlives the follower. A subscription left behind would call into a destroyed
  // component here and could rewrite the shared distance, so the 3.0 must survive.
  path->SetBezierPath(BezierPath({{-5, 0, 0}, {20, 0, 0}}));
  EXPECT_EQ(PathFollower::distanceTravelled, 3.0f);
}

TEST_F(PathFollowerFixture, WithoutAPathTheTrackIsTheXAxis) {
  Build({});
  // With no path the distance itself becomes x, and gfx gets the same up and right as on a flat
  // path along x.
  follower->splinePath = nullptr;
  follower->UpdatePositionInstant(4.0f);
  EXPECT_TRUE(VecNear(follower->transform()->position(), {4, 0, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(gfx()->up(), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(gfx()->right(), {0, 0, -1}, 1e-5f));
}
