// The guide line: points around the avatar's distance, flat on the ground,
// never before the path's start.

#include <gtest/gtest.h>

#include <span>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/render/LineRenderer.h"
#include "game/editor/PathViewer.h"
#include "game/runtime/PathFollower.h"

using namespace beatpath;

namespace {

struct ViewerWorld {
  explicit ViewerWorld(int points) {
    bp::GameObject* pathObject = engine.world().CreateGameObject("Path");
    auto* path = pathObject->AddComponent<bp::PathCreator>();
    // A path along +x that rises: the line still lies at y = -0.45.
    const bp::Vector3 anchors[] = {{0, 0, 0}, {100, 20, 0}, {200, 20, 40}};
    path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));
    bp::GameObject* go = engine.world().CreateGameObject("Path Viewer");
    go->SetTag("PathViewer");
    line = go->AddComponent<bp::LineRenderer>();
    line->SetPositionCount(points);
    viewer = go->AddComponent<PathViewer>();
    viewer->lr = line;
    this->path = path;
  }
  bp::Engine engine;
  bp::PathCreator* path = nullptr;
  bp::LineRenderer* line = nullptr;
  PathViewer* viewer = nullptr;
};

}  // namespace

TEST(PathViewer, PointDistances) {
  struct Case {
    int i, n;
    float travelled, distance;
  };
  const Case cases[] = {
      {0, 80, 3.0f, 0.0f},         // half the line behind 3 is before the start
      {30, 80, 3.0f, 1.125f},      // 15/80*30 + 3 - 7.5
      {0, 80, 100.0f, 92.5f},
      {79, 80, 100.0f, 107.3125f}, // just under half the line ahead
      {5, 10, 50.0f, 50.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PathViewer::PointDistance(c.i, c.n, 15.0f, c.travelled), c.distance, 1e-4f) << c.i << " " << c.n;
}

TEST(PathViewer, LineLiesOnTheGroundAroundTheAvatar) {
  ViewerWorld w(80);
  PathFollower::distanceTravelled = 3.0f;
  w.engine.RunFrame(1.0f / 60.0f);
  const bp::VertexPath& path = w.path->path();
  const bp::Vector3 start = path.GetPointAtDistance(0.0f);
  // With the avatar at 3 the first points all sit at the path's start.
  for (int i = 0; i <= 24; ++i) {  // 15/80*i + 3 - 7.5 <= 0
    EXPECT_NEAR(w.line->GetPosition(i).x, start.x, 1e-4f) << i;
    EXPECT_NEAR(w.line->GetPosition(i).z, start.z, 1e-4f) << i;
  }
  PathFollower::distanceTravelled = 150.0f;
  w.engine.RunFrame(1.0f / 60.0f);
  for (int i = 0; i < 80; ++i) {
    const bp::Vector3 expected = path.GetPointAtDistance(PathViewer::PointDistance(i, 80, 15.0f, 150.0f));
    const bp::Vector3 p = w.line->GetPosition(i);
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, -0.45f);
    EXPECT_NEAR(p.z, expected.z, 1e-3f);
  }
  PathFollower::distanceTravelled = 0.0f;
}

TEST(PathViewer, ZeroPointsDrawNothing) {
  ViewerWorld none(0);
  none.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(none.line->positionCount(), 0);
}

TEST(PathViewer, TooManyPointsAreCutToEighty) {
  ViewerWorld many(120);
  many.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(many.line->positionCount(), PathViewer::kMaxPoints);
}
