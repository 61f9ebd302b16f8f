// Camera playback of a recorded flight, the camera lift and the title camera.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "game/cameras/CameraPlayback.h"
#include "game/cameras/CameraRaiser.h"
#include "game/cameras/TitleCamera.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathFollower.h"

using namespace beatpath;

namespace {

// Checks camera playback, the lift and the title camera. Playback tests pass rows through the
// static LevelEditor::cameraData into three curves, one for each axis, and compare those with
// expected angles and with the rig's transform. A row holds the x, y and z angles in tenths of a
// degree, then the time in tenths of a second. The lift's target is checked as a plain static
// call; the lift's motion and the title camera are checked by running frames and reading the
// transform.
Grid CameraGrid(std::initializer_list<std::array<int, 4>> rows) {
  Grid g(static_cast<int>(rows.size()), 4);
  int r = 0;
  for (const auto& row : rows) {
    for (int c = 0; c < 4; ++c) g.at(r, c) = row[static_cast<size_t>(c)];
    ++r;
  }
  return g;
}

// The rig's local angles as set by playback, read back without wrapping:
// the curves hold them in tenths of a degree.
bp::Vector3 CurveAngles(const CameraPlayback& p, float seconds) {
  const float t = seconds * 10.0f;
  return {p.curveX.Evaluate(t) / 10.0f, p.curveY.Evaluate(t) / 10.0f, p.curveZ.Evaluate(t) / 10.0f};
}

// Builds the curves and poses the rig at time 0 without running a frame, so tests can read the
// curves at once. InitializeCurves takes no grid, so the static must be set before it is called.
struct PlaybackWorld {
  explicit PlaybackWorld(const Grid& grid) {
    LevelEditor::cameraData = grid;
    bp::GameObject* root = engine.world().CreateGameObject("Player Root");
    follower = root->AddComponent<PathFollower>();
    bp::GameObject* rig = engine.world().CreateGameObject("Camera Rig");
    playback = rig->AddComponent<CameraPlayback>();
    playback->InitializeCurves();
    playback->SetAtTime(0);
  }
  // Empties the static grid so that a later test does not start with these rows.
  ~PlaybackWorld() { LevelEditor::cameraData = Grid(); }
  bp::Engine engine;
  PathFollower* follower = nullptr;
  CameraPlayback* playback = nullptr;
};

}  // namespace

TEST(CameraPlayback, GridRowsBecomeKeysInGridUnits) {
  struct Case {
    const char* name;
    Grid grid;
    // Smaller than the number of rows when a time repeats.
    int keys;
    float at;  // seconds
    bp::Vector3 angles;
  };
  // At 0.5 s the grid time is 5, before the first key at 20, so 50 tenths read as 5 degrees. At 9
  // s it is 90, past the key at 40, so 150 reads as 15.
  const Case cases[] = {
      {"empty grid: the rig stays at rest", Grid(0, 4), 0, 12.0f, {0, 0, 0}},
      {"one row holds its pose", CameraGrid({{100, 200, 300, 0}}), 1, 40.0f, {10, 20, 30}},
      {"before the first key: its pose", CameraGrid({{50, 0, 0, 20}, {150, 0, 0, 40}}), 2, 0.5f, {5, 0, 0}},
      {"after the last key: its pose", CameraGrid({{50, 0, 0, 20}, {150, 0, 0, 40}}), 2, 9.0f, {15, 0, 0}},
      {"a repeated time keeps the first row", CameraGrid({{10, 20, 30, 5}, {90, 90, 90, 5}}), 1, 0.5f, {1, 2, 3}},
      {"a grid of the wrong width adds nothing", Grid(2, 3), 0, 1.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackWorld w(c.grid);
    EXPECT_EQ(w.playback->curveX.length(), c.keys);
    EXPECT_EQ(w.playback->curveY.length(), c.keys);
    EXPECT_EQ(w.playback->curveZ.length(), c.keys);
    const bp::Vector3 a = CurveAngles(*w.playback, c.at);
    EXPECT_NEAR(a.x, c.angles.x, 1e-4f);
    EXPECT_NEAR(a.y, c.angles.y, 1e-4f);
    EXPECT_NEAR(a.z, c.angles.z, 1e-4f);
  }
}

TEST(CameraPlayback, EvaluatesBetweenKeysAtTenTimesTheClock) {
  PlaybackWorld w(CameraGrid({{0, 0, 0, 5}, {100, 0, 0, 10}}));
  // 0.75 s is grid time 7.5: strictly between the keys' values.
  const float x = CurveAngles(*w.playback, 0.75f).x;
  // Only the bounds are checked, which leaves the curve's shape between the keys free.
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 10.0f);
  EXPECT_NEAR(x, w.playback->curveX.Evaluate(7.5f) / 10.0f, 1e-6f);
  // SetAtTime takes seconds, so agreement with the curve at 7.5 shows that playback itself applies
  // the factor of ten.
  w.playback->SetAtTime(0.75f);
  const bp::Vector3 e = w.playback->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, x, 1e-3f);
}

TEST(CameraPlayback, AnglesAreNeverWrappedTheShortWay) {
  // 350 to 370 degrees: half way the rig faces 360, not 180.
  PlaybackWorld w(CameraGrid({{0, 3500, 0, 0}, {0, 3700, 0, 10}}));
  const float yaw = CurveAngles(*w.playback, 0.5f).y;
  EXPECT_NEAR(yaw, 360.0f, 1.0f);
  for (float s = 0.0f; s <= 1.0f; s += 0.1f) {
    const float y = CurveAngles(*w.playback, s).y;
    // Staying between the two keys rules out a swing back through 180; the hundredth of a degree
    // is room for rounding.
    EXPECT_GE(y, 349.99f);
    EXPECT_LE(y, 370.01f);
  }
}

TEST(CameraPlayback, ClockRunsInFixedStepsOnceTheFollowerIsReady) {
  PlaybackWorld w(CameraGrid({{0, 0, 0, 0}, {0, 900, 0, 10}}));
  w.follower->waitForClick = true;
  // A clock that ignored the follower would show 10 x 0.02 = 0.2 s after these steps.
  for (int i = 0; i < 10; ++i) w.engine.RunFixedStepFrame();
  EXPECT_FLOAT_EQ(w.playback->currentTime, 0.0f);
  w.follower->ready = true;
  // 25 steps of 0.02 s make the 0.5 s expected below.
  for (int i = 0; i < 25; ++i) w.engine.RunFixedStepFrame();
  EXPECT_NEAR(w.playback->currentTime, 0.5f, 1e-5f);
  // The frame shows the clock's value; paused time leaves it there.
  EXPECT_NEAR(w.playback->transform()->localEulerAngles().y, CurveAngles(*w.playback, 0.5f).y, 1e-2f);
  bp::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) w.engine.RunFrame(1.0f / 60.0f);
  bp::Time::SetTimeScale(1.0f);
  EXPECT_NEAR(w.playback->currentTime, 0.5f, 1e-5f);
}

TEST(CameraRaiser, TargetFollowsTheBand) {
  struct Case {
    // With a and d as below, the target is a when d is negative, a - 6 when d is over 6, and
    // otherwise the current height. For 12 and 3 that is 13 - 6 = 7.
    float blockHeight, current, target;
  };
  // Band 6: a = height + 1, d = a - current.
  const Case cases[] = {
      {4, 0, 0},      // a 5 inside the band
      {7, 0, 2},      // a 8, d 8: 2 above the band
      {-3, 1, -2},    // below the lift: the lift drops to a
      {5, 0, 0},      // a 6, d 6: on the edge, unchanged
      {12, 3, 7},     // a 13, d 10: 4 above the band
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraRaiser::TargetHeight(c.blockHeight, c.current, 6.0f), c.target)
        << c.blockHeight << " " << c.current;
}

TEST(CameraRaiser, ApproachesTheTargetByThreePercentAStep) {
  bp::Engine engine;
  bp::GameObject* avatar = engine.world().CreateGameObject("Player");
  avatar->transform()->SetLocalPosition({0, 7, 0});
  bp::GameObject* rig = engine.world().CreateGameObject("Camera Rig");
  auto* raiser = rig->AddComponent<CameraRaiser>();
  raiser->block = avatar->transform();
  engine.RunFixedStepFrame();
  EXPECT_NEAR(raiser->myHeight, 2.0f * 0.03f, 1e-6f);
  // The rig is smoothed a second time, moving 3 % of the way to the already updated myHeight: 0.06
  // x 0.03 = 0.0018.
  EXPECT_NEAR(rig->transform()->localPosition().y, raiser->myHeight * 0.03f, 1e-6f);
  float h = raiser->myHeight;
  // 0.97 to the power 400 is about 5e-6, so the gap is all but closed. The target stays at 8 - 6 =
  // 2 while the lift is below 2.
  for (int i = 0; i < 400; ++i) engine.RunFixedStepFrame();
  h = raiser->myHeight;
  // Rising with the lift, the band keeps the avatar 6 above it in the end.
  EXPECT_NEAR(h, 2.0f, 0.01f);
  // The rig trails the lift, hence the wider tolerance.
  EXPECT_NEAR(rig->transform()->localPosition().y, 2.0f, 0.05f);
}

TEST(TitleCamera, TurnsAboutItsVerticalAxisOnly) {
  bp::Engine engine;
  bp::GameObject* cam = engine.world().CreateGameObject("Title Camera");
  // The pitch of 10 matters: a turn about the camera's own tilted axis would change x and z as
  // well.
  cam->transform()->SetLocalEulerAngles({10, 30, 0});
  cam->AddComponent<TitleCamera>()->rotateSpd = 5.0f;
  // 120 frames are 2 s, and at 5 degrees a second the yaw goes from 30 to 40.
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60.0f);
  const bp::Vector3 e = cam->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 1e-2f);
  EXPECT_NEAR(e.y, 40.0f, 0.05f);
  EXPECT_NEAR(e.z, 0.0f, 1e-2f);
}
