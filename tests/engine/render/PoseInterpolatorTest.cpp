/*
 * Checks how object poses recorded at simulation steps are blended for drawing. Each test moves
 * objects between calls to Capture and then reads WorldMatrix, which blends the last two captures
 * by the fraction given to BeginFrame. The order matters: a move counts for a step when it comes
 * before that step's Capture, and a move after the last one is treated as frame code at work.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/PoseInterpolator.h"

using namespace bp;

namespace {
// The translation sits in the fourth column, and at() takes the row first.
Vector3 Position(const Matrix4x4& m) { return {m.at(0, 3), m.at(1, 3), m.at(2, 3)}; }

struct RenderPoses : ::testing::Test {
  // Declared before the interpolator, so it is destroyed after it.
  Engine engine;
  PoseInterpolator poses;
  GameObject* Make(const char* name, Vector3 at, Transform* parent = nullptr) {
    GameObject* go = engine.world().CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(at);
    return go;
  }
};
}  // namespace

TEST_F(RenderPoses, BlendsBetweenTheLastTwoSteps) {
  GameObject* go = Make("Mover", {0, 0, 0});
  poses.Capture(engine.world());
  go->transform()->SetPosition({1, 0, 0});
  poses.Capture(engine.world());
  const float alphas[] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (float alpha : alphas) {
    poses.BeginFrame(alpha);
    // The object travels from x = 0 to x = 1, so the blended x equals alpha itself.
    EXPECT_NEAR(Position(poses.WorldMatrix(go->transform())).x, alpha, 1e-5f);
  }
}

TEST_F(RenderPoses, ChildrenRideTheirBlendedParent) {
  GameObject* parent = Make("Carrier", {0, 0, 0});
  GameObject* child = Make("Rider", {0, 2, 0}, parent->transform());
  poses.Capture(engine.world());
  parent->transform()->SetPosition({2, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  poses.Capture(engine.world());
  poses.BeginFrame(0.5f);
  // Blending the rider's own world positions would fail here: it goes from (0, 2) to (0, 0), with
  // (0, 1) halfway. Blending the carrier first puts it near (-0.41, 1.41).
  Vector3 p = Position(poses.WorldMatrix(child->transform()));
  // Halfway: the carrier at x = 1 turned 45 degrees, the rider 2 units along its turned up axis.
  Vector3 expected = Vector3{1, 0, 0} + Quaternion::Euler(0, 0, 45) * Vector3{0, 2, 0};
  EXPECT_NEAR(p.x, expected.x, 1e-4f);
  EXPECT_NEAR(p.y, expected.y, 1e-4f);
}

TEST_F(RenderPoses, TeleportsAndFrameMovesAreDrawnAsTheyAre) {
  GameObject* jumper = Make("Jumper", {0, 0, 0});
  GameObject* dragged = Make("Dragged", {0, 0, 0});
  poses.Capture(engine.world());
  jumper->transform()->SetPosition({100, 0, 0});  // farther than teleportDistance in one step
  dragged->transform()->SetPosition({1, 0, 0});
  poses.Capture(engine.world());
  // The live x of 3 no longer matches the captured 1, so the live pose is expected instead of the
  // blended 0.5.
  dragged->transform()->SetPosition({3, 0, 0});  // moved by frame code after the step
  poses.BeginFrame(0.5f);
  EXPECT_EQ(Position(poses.WorldMatrix(jumper->transform())).x, 100);
  EXPECT_EQ(Position(poses.WorldMatrix(dragged->transform())).x, 3);
}

TEST_F(RenderPoses, NewAndStillObjectsUseTheirLivePose) {
  GameObject* still = Make("Still", {4, 5, 6});
  poses.Capture(engine.world());
  poses.Capture(engine.world());
  // Created after the last Capture, so there is no earlier pose to blend from. Its world x is the
  // parent's 4 plus its own 7.
  GameObject* fresh = Make("Fresh", {7, 0, 0}, still->transform());
  poses.BeginFrame(0.3f);
  EXPECT_EQ(Position(poses.WorldMatrix(still->transform())), (Vector3{4, 5, 6}));
  EXPECT_EQ(Position(poses.WorldMatrix(fresh->transform())), (Vector3{11, 5, 6}));
}

TEST_F(RenderPoses, DestroyedObjectsAreForgotten) {
  GameObject* go = Make("Gone", {0, 0, 0});
  poses.Capture(engine.world());
  EXPECT_EQ(poses.recordCount(), 1u);
  engine.world().DestroyImmediate(go);
  // The count is read after another Capture, so the test does not say whether destroying the
  // object drops its record at once.
  poses.Capture(engine.world());
  EXPECT_EQ(poses.recordCount(), 0u);
}
