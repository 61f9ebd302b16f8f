/*
 * Drives a component that holds a spline and the sampled path built from it, and raises an event
 * when that path is updated. Edits made through bezierPath() reach the component by themselves,
 * while vertexSpacing is a plain field, so TriggerPathUpdate follows a write to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PathTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/path/PathCreator.h"

using namespace bp;

namespace {

class PathCreatorFixture : public ::testing::Test {
 protected:
  Engine engine;
  // Members are initialised in declaration order, so engine must stay above this line. The world
  // made the object, and the fixture never deletes it.
  PathCreator* creator = engine.world().CreateGameObject("Path")->AddComponent<PathCreator>();
  int updates = 0;
};

}  // namespace

TEST_F(PathCreatorFixture, EveryRebuildOrChangeRaisesTheEvent) {
  creator->pathUpdated().Subscribe([this] { ++updates; });
  creator->SetBezierPath(BezierPath({{0, 0, 0}, {10, 0, 0}, {20, 0, 5}}));
  EXPECT_EQ(updates, 1);
  EXPECT_NEAR(creator->path().GetPointAtDistance(0.0f).x, 0.0f, 1e-5f);

  // Changes through the spline rebuild the sampled path.
  creator->bezierPath().MovePoint(0, {-5, 0, 0});
  EXPECT_EQ(updates, 2);
  EXPECT_TRUE(VecNear(creator->path().GetPoint(0), {-5, 0, 0}, 0.0f));

  creator->bezierPath().SetAnchorNormalAngle(1, 45.0f);
  EXPECT_EQ(updates, 3);
  // An angle edit leaves the points alone, so only a comparison with a newly built path shows that
  // the normals followed.
  const VertexPath fresh(creator->bezierPath(), creator->vertexSpacing);
  const float mid = creator->path().length() * 0.4f;
  EXPECT_TRUE(VecNear(creator->path().GetNormalAtDistance(mid), fresh.GetNormalAtDistance(mid), 1e-5f));

  creator->bezierPath().SetControlMode(ControlMode::Aligned);
  creator->bezierPath().SetControlMode(ControlMode::Automatic);
  EXPECT_EQ(updates, 5);

  creator->vertexSpacing = 0.5f;
  creator->TriggerPathUpdate();
  EXPECT_EQ(updates, 6);
  EXPECT_FLOAT_EQ(creator->path().vertexSpacing(), 0.5f);
}

TEST_F(PathCreatorFixture, SubscribersCanLeaveAndJoinWhileTheEventRuns) {
  PathUpdatedEvent& event = creator->pathUpdated();
  int late = 0;
  // Declared ahead of the first handler, which captures it by reference. The real id is stored
  // before the event first runs.
  PathUpdatedEvent::Id second = 0;
  const PathUpdatedEvent::Id first = event.Subscribe([&] {
    ++updates;
    event.Unsubscribe(second);             // skipped from this run on
    event.Subscribe([&] { ++late; });      // waits for the next run
  });
  second = event.Subscribe([&] { ADD_FAILURE() << "left before its turn"; });
  creator->TriggerPathUpdate();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(late, 0);
  event.Unsubscribe(first);
  // Only the handler added during the first run is left, so late goes to 1 and updates stays at 1.
  creator->TriggerPathUpdate();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST_F(PathCreatorFixture, ACopyKeepsTheSplineButNotTheSubscribers) {
  creator->SetBezierPath(BezierPath({{0, 0, 0}, {0, 0, 10}}));
  creator->pathUpdated().Subscribe([this] { ++updates; });
  GameObject* copy = engine.world().Instantiate(creator->gameObject());
  PathCreator* other = copy->GetComponent<PathCreator>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->pathUpdated().subscriberCount(), 0u);
  EXPECT_NEAR(other->path().length(), 10.0f, 1e-3f);
  // The copy's spline rebuilds the copy, not the original.
  other->bezierPath().MovePoint(3, {0, 0, 20});
  EXPECT_EQ(updates, 0);
  // Point 3 is the second anchor of the copy's spline, so moving it to z = 20 doubles that length
  // alone.
  EXPECT_NEAR(other->path().length(), 20.0f, 1e-3f);
  EXPECT_NEAR(creator->path().length(), 10.0f, 1e-3f);
}
