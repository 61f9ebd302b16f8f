// The camera recorder's two scenes driven headless with the pointer and the
// keys: the ride and its keyframes, slow motion, the boom arm, the preview
// avatar's height, every way out of the ride, and keeping or throwing away
// a recording at the hub.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/cameras/BoomArm.h"
#include "game/cameras/CameraAnimator.h"
#include "game/cameras/CameraAnimatorHub.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/CameraAnimatorScenes.h"
#include "game/scenes/EditorScenes.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

constexpr float kFrame60 = 1.0f / 60.0f;

Grid CurvedPath() {
  Grid g(4, 4);
  const int rows[4][4] = {{0, 0, 0, 0}, {4000, 0, 0, 0}, {8000, 500, 3000, 20}, {12000, 0, 3000, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g.at(r, c) = rows[r][c];
  return g;
}

Grid SomeCameraGrid() {
  Grid g(2, 4);
  g.at(1, 1) = 900;
  g.at(1, 3) = 20;
  return g;
}

class Recorder {
 public:
  Recorder() {
    RegisterCameraAnimatorScenes();
    RegisterEditorScenes();  // the editor hub the recorder's screen returns to
    LevelEditor::pathData = CurvedPath();
    CameraAnimator::recordedPoints.reset();
    CameraAnimator::timeScale = 1.0f;
    CameraAnimator::timeStep = 0.5f;
  }
  ~Recorder() {
    CameraAnimator::recordedPoints.reset();
    CameraAnimator::timeScale = 1.0f;
    CameraAnimator::timeStep = 0.5f;
    LevelEditor::ResetMyData();
  }

  void Frames(int n, float dt = kFrame60) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  void Press(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyDown(key)); }
  void Release(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyUp(key)); }
  // Pointer down and up away from every widget: the ride starts on the release.
  void StartRide() {
    bp::Input::QueueEvent(bp::InputScript::MouseDown(0, {960, 540}));
    Frames(1);
    bp::Input::QueueEvent(bp::InputScript::MouseUp(0, {960, 540}));
    Frames(1);
  }
  void Escape() {
    Press(bp::Key::Escape);
    Frames(1);
    Release(bp::Key::Escape);
  }
  void Move(float dx, float dy) {
    bp::InputEvent e;
    e.type = bp::InputEvent::Type::MouseMotion;
    e.motion = {dx, dy};
    bp::Input::QueueEvent(e);
  }
  void Click(const std::string& name) { driver.Click(name); }
  static bp::GameObject* FindActive(const std::string& name) { return ScreenDriver::FindActive(name); }
  static CameraAnimator* Animator() { return bp::World::Current().FindObjectOfType<CameraAnimator>(); }
  static BoomArm* Arm() { return bp::World::Current().FindObjectOfType<BoomArm>(); }
  static std::string Scene() { return bp::SceneManager::activeSceneName(); }
  static const std::vector<CameraKeyframe>& Points() { return *CameraAnimator::recordedPoints; }

  ScreenDriver driver;
  bp::Engine& engine = driver.engine;
};

}  // namespace

TEST(CameraAnimatorScene, SteadySixtyFramesASecondKeepsHalfSecondKeyframes) {
  Recorder r;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(1);
  ASSERT_TRUE(CameraAnimator::recordedPoints.has_value());
  EXPECT_TRUE(r.Points().empty());
  EXPECT_TRUE(bp::Input::pointerLocked());
  EXPECT_NE(Recorder::FindActive("Start Overlay"), nullptr);
  EXPECT_EQ(Recorder::FindActive("Recording Overlay"), nullptr);

  r.StartRide();  // the release frame is the ride's first: one keyframe
  ASSERT_EQ(r.Points().size(), 1u);
  EXPECT_FLOAT_EQ(r.Points()[0][3], kFrame60);
  EXPECT_EQ(Recorder::FindActive("Start Overlay"), nullptr);
  EXPECT_NE(Recorder::FindActive("Recording Overlay"), nullptr);
  EXPECT_EQ(Recorder::FindActive("Particles"), nullptr);

  r.Frames(60 * 3);
  // Each keyframe k is taken on the first frame whose time passes k half seconds.
  ASSERT_EQ(r.Points().size(), 7u);
  for (size_t k = 1; k < r.Points().size(); ++k) {
    const float t = r.Points()[k][3];
    EXPECT_GT(t, 0.5f * static_cast<float>(k)) << k;
    EXPECT_LE(t - kFrame60, 0.5f * static_cast<float>(k) + 1e-5f) << k;
  }
  const Grid grid = LevelEditor::CameraDataToEditorData(r.Points());
  for (int k = 0; k < grid.rows; ++k) EXPECT_EQ(grid.at(k, 3), 5 * k) << k;

  // Escape ends the ride with one more keyframe, and back at the hub.
  r.Escape();
  EXPECT_EQ(r.Points().size(), 8u);
  EXPECT_NEAR(r.Points().back()[3], r.Points()[6][3] + kFrame60, 1e-5f);
  EXPECT_EQ(Recorder::Scene(), "Camera Animator Hub");
  EXPECT_FALSE(bp::Input::pointerLocked());
  EXPECT_EQ(bp::Time::timeScale(), 1.0f);
}

TEST(CameraAnimatorScene, EscapeBeforeTheStartDoesNothing) {
  Recorder r;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(2);
  r.Press(bp::Key::Escape);
  r.Press(bp::Key::W);
  r.Frames(30);
  EXPECT_EQ(Recorder::Scene(), "Camera Animator");
  EXPECT_TRUE(r.Points().empty());
  EXPECT_TRUE(bp::Input::pointerLocked());
  EXPECT_EQ(Recorder::Animator()->playerHeight, 0.0f);  // the height keys wait for the ride too
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);

  // Escape still held when the ride starts: it ends at once, with the
  // first keyframe and the final one taken in the same frame.
  r.Release(bp::Key::W);
  r.StartRide();
  EXPECT_EQ(Recorder::Scene(), "Camera Animator Hub");
  ASSERT_EQ(r.Points().size(), 2u);
  EXPECT_EQ(r.Points()[0], r.Points()[1]);
  const Grid grid = LevelEditor::CameraDataToEditorData(r.Points());
  EXPECT_EQ(grid.at(0, 3), grid.at(1, 3));
}

TEST(CameraAnimatorScene, SlowMotionCountsGameTimeAndEndsBeyond2100Units) {
  Recorder r;
  CameraAnimator::timeScale = 0.5f;
  CameraAnimator::timeStep = 1.0f;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(1);
  EXPECT_EQ(bp::Time::timeScale(), 0.5f);
  PathFollower* follower = bp::World::Current().FindObjectOfType<PathFollower>();
  ASSERT_NE(follower, nullptr);
  const float speed = follower->speed;
  r.StartRide();
  r.Frames(60 * 4);  // four seconds of the author's time, two of the game's
  EXPECT_NEAR(Recorder::Animator()->time, 2.0f + 0.5f * kFrame60, 1e-3f);
  EXPECT_NEAR(PathFollower::distanceTravelled, speed * 2.0f, speed * 0.03f);
  ASSERT_EQ(r.Points().size(), 3u);  // at the start, past 1 s and past 2 s of game time
  EXPECT_GT(r.Points()[2][3], 2.0f);

  // A faster follower brings the end of the ride within reach.
  follower->speed = 400.0f;
  int frames = 0;
  while (Recorder::Scene() == "Camera Animator" && frames < 60 * 60) {
    r.Frames(1);
    ++frames;
  }
  EXPECT_EQ(Recorder::Scene(), "Camera Animator Hub");
  EXPECT_GT(PathFollower::distanceTravelled, CameraAnimator::kRideLength);
  EXPECT_LT(PathFollower::distanceTravelled, CameraAnimator::kRideLength + 400.0f * 0.02f * 8.0f);
  EXPECT_FALSE(bp::Input::pointerLocked());
  EXPECT_EQ(bp::Time::timeScale(), 1.0f);
  // Keyframes once a second of game time and the final one.
  const auto& points = r.Points();
  ASSERT_GE(points.size(), 4u);
  for (size_t k = 1; k + 1 < points.size(); ++k) EXPECT_GT(points[k][3], static_cast<float>(k)) << k;
  EXPECT_GE(points.back()[3], points[points.size() - 2][3]);
}

TEST(CameraAnimatorScene, TheRideStartsAtThePathsStartWhateverWasLeftInTheDistance) {
  struct Case {
    const char* name;
    Grid path;
  };
  // A path that comes back through the origin, where the follower stands
  // when the spline is built: its nearest point lies far along the path.
  Grid back(4, 4);
  const int rows[4][4] = {{1000, 0, 0, 0}, {10000, 0, 0, 0}, {10000, 0, 4000, 0}, {0, 0, 0, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) back.at(r, c) = rows[r][c];
  const Case cases[] = {{"no path yet", Grid()}, {"a path", CurvedPath()}, {"a path back past the origin", back}};
  for (const Case& c : cases) {
    Recorder r;
    LevelEditor::pathData = c.path;
    PathFollower::distanceTravelled = 5000.0f;  // where a long level was won
    ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
    r.Frames(3);
    EXPECT_EQ(Recorder::Scene(), "Camera Animator") << c.name;
    EXPECT_EQ(PathFollower::distanceTravelled, 0.0f) << c.name;
    r.StartRide();
    r.Frames(30);
    EXPECT_EQ(Recorder::Scene(), "Camera Animator") << c.name;
    EXPECT_GT(r.Points().size(), 1u) << c.name;
  }
}

TEST(CameraAnimatorScene, PassingTheEndBeforeTheStartLeavesNoRecording) {
  Recorder r;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(2);
  PathFollower::distanceTravelled = CameraAnimator::kRideLength + 1.0f;
  r.Frames(1);
  EXPECT_EQ(Recorder::Scene(), "Camera Animator Hub");
  EXPECT_FALSE(CameraAnimator::recordedPoints.has_value());
  EXPECT_FALSE(bp::Input::pointerLocked());
  r.Frames(1);
  EXPECT_NE(Recorder::FindActive("FIRSTTIME"), nullptr);
  EXPECT_EQ(Recorder::FindActive("SECONDTIME"), nullptr);
}

TEST(CameraAnimatorScene, TheArmTurnsRollsAndKeepsTurnsBeyondAFullRevolution) {
  Recorder r;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(1);
  BoomArm* arm = Recorder::Arm();
  ASSERT_NE(arm, nullptr);
  const float degreesPerPixel = arm->spd / bp::Input::kPixelsPerMouseUnit;

  // Before the ride the arm already turns.
  r.Move(50, 20);
  r.Frames(1);
  EXPECT_NEAR(arm->myEulerAngles.y, 50 * degreesPerPixel, 1e-3f);
  EXPECT_NEAR(arm->myEulerAngles.x, -20 * degreesPerPixel, 1e-3f);

  r.StartRide();
  // Sweep the pointer right over many frames: more than one and a half turns.
  const float sweep = 1000.0f;
  for (int i = 0; i < 20; ++i) {
    r.Move(sweep / 20.0f, 0);
    r.Frames(1);
  }
  const float yaw = (50 + sweep) * degreesPerPixel;
  EXPECT_GT(yaw, 540.0f);
  EXPECT_NEAR(arm->myEulerAngles.y, yaw, 1e-2f);

  // Half a second of C rolls +30 degrees, then with Shift three times as fast the other way with Z.
  r.Press(bp::Key::C);
  r.Frames(30);
  r.Release(bp::Key::C);
  r.Frames(1);
  EXPECT_NEAR(arm->myEulerAngles.z, 30.0f, 0.01f);
  r.Press(bp::Key::LeftShift);
  r.Press(bp::Key::Z);
  r.Frames(60);
  r.Release(bp::Key::Z);
  r.Release(bp::Key::LeftShift);
  r.Frames(1);
  EXPECT_NEAR(arm->myEulerAngles.z, 30.0f - 180.0f, 0.05f);

  r.Escape();
  const Grid grid = LevelEditor::CameraDataToEditorData(r.Points());
  const int last = grid.rows - 1;
  EXPECT_NEAR(grid.at(last, 1), yaw * 10.0f, 1.0f);  // beyond 3600 tenths, not wrapped
  EXPECT_GT(grid.at(last, 1), 3600);
  EXPECT_NEAR(grid.at(last, 2), -1500, 1);
  EXPECT_NEAR(grid.at(last, 0), -20 * degreesPerPixel * 10.0f, 1.0f);
}

TEST(CameraAnimatorScene, HeightKeysRaiseAndLowerThePreviewAvatar) {
  Recorder r;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
  r.Frames(1);
  r.StartRide();
  CameraAnimator* animator = Recorder::Animator();
  r.Press(bp::Key::W);
  r.Frames(60);
  r.Release(bp::Key::W);
  r.Frames(1);
  EXPECT_NEAR(animator->playerHeight, 3.0f, 0.06f);
  r.Press(bp::Key::LeftShift);
  r.Press(bp::Key::S);
  r.Frames(30);
  r.Release(bp::Key::S);
  r.Release(bp::Key::LeftShift);
  r.Frames(1);
  EXPECT_NEAR(animator->playerHeight, 3.0f - 5.0f, 0.2f);
  EXPECT_EQ(animator->block->transform()->localPosition(), (bp::Vector3{0, animator->playerHeight, 0}));
}

TEST(CameraAnimatorScene, LeavingAnyOtherWayFreesThePointerAndTheClock) {
  {
    Recorder r;
    CameraAnimator::timeScale = 0.3f;
    ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
    r.Frames(1);
    r.StartRide();
    EXPECT_TRUE(bp::Input::pointerLocked());
    EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.3f);
    bp::App::Quit();  // the window is closed: the engine goes with its scene
  }
  EXPECT_FALSE(bp::Input::pointerLocked());
  EXPECT_EQ(bp::Time::timeScale(), 1.0f);
}

TEST(CameraAnimatorHubScene, OptionsFromTheSlidersAndTheirLabels) {
  Recorder r;
  CameraAnimator::timeScale = 0.7f;
  CameraAnimator::timeStep = 1.3f;
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator Hub"));
  r.Frames(2);
  auto* hub = bp::World::Current().FindObjectOfType<CameraAnimatorHub>();
  ASSERT_NE(hub, nullptr);
  EXPECT_FLOAT_EQ(CameraAnimator::timeScale, 0.7f);
  EXPECT_FLOAT_EQ(CameraAnimator::timeStep, 1.3f);
  EXPECT_EQ(hub->timeValue->text, "x0.7");
  EXPECT_EQ(hub->keyframeValue->text, "1.3s");
  EXPECT_TRUE(hub->firstTime);
  EXPECT_NE(Recorder::FindActive("FIRSTTIME"), nullptr);
  EXPECT_EQ(Recorder::FindActive("SECONDTIME"), nullptr);

  hub->timeSlider->SetValue(0.5f);
  hub->keyframeSlider->SetValue(0.25f);
  r.Frames(1);
  EXPECT_FLOAT_EQ(CameraAnimator::timeScale, 0.6f);
  EXPECT_FLOAT_EQ(CameraAnimator::timeStep, 0.6f);
  EXPECT_EQ(hub->timeValue->text, "x0.6");
  EXPECT_EQ(hub->keyframeValue->text, "0.6s");

  // Record takes the options along.
  r.Click("Record Button");
  EXPECT_EQ(Recorder::Scene(), "Camera Animator");
  r.Frames(1);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.6f);
}

TEST(CameraAnimatorHubScene, KeepingReplacesTheCameraGridAndThrowingAwayKeepsTheOldOne) {
  struct Case {
    const char* button;
    bool kept;
  };
  const Case cases[] = {{"Keep Button", true}, {"Throw Away Button", false}};
  for (const Case& c : cases) {
    Recorder r;
    LevelEditor::cameraData = SomeCameraGrid();
    ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator"));
    r.Frames(1);
    r.StartRide();
    r.Move(100, 0);
    r.Frames(40);
    r.Escape();
    r.Frames(1);
    ASSERT_EQ(Recorder::Scene(), "Camera Animator Hub") << c.button;
    const std::vector<CameraKeyframe> recorded = r.Points();
    ASSERT_EQ(recorded.size(), 3u) << c.button;
    EXPECT_EQ(Recorder::FindActive("FIRSTTIME"), nullptr);
    ASSERT_NE(Recorder::FindActive("SECONDTIME"), nullptr);
    auto* hub = bp::World::Current().FindObjectOfType<CameraAnimatorHub>();
    EXPECT_EQ(hub->recordingSummary->text, "3 keyframes over 0.7 s");

    r.Click(c.button);
    EXPECT_EQ(Recorder::Scene(), "HUB") << c.button;
    EXPECT_FALSE(CameraAnimator::recordedPoints.has_value()) << c.button;
    const Grid expected = c.kept ? LevelEditor::CameraDataToEditorData(recorded) : SomeCameraGrid();
    EXPECT_EQ(LevelEditor::cameraData, expected) << c.button;
  }
}

TEST(CameraAnimatorHubScene, KeepingWithoutARecordingLeavesTheGrid) {
  Recorder r;
  LevelEditor::cameraData = SomeCameraGrid();
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator Hub"));
  r.Frames(1);
  bp::World::Current().FindObjectOfType<CameraAnimatorHub>()->QuitSave();
  r.Frames(1);
  EXPECT_EQ(Recorder::Scene(), "HUB");
  EXPECT_EQ(LevelEditor::cameraData, SomeCameraGrid());

  // Back from the first panel leaves it too.
  ASSERT_TRUE(r.engine.LoadSceneNow("Camera Animator Hub"));
  r.Frames(1);
  r.Click("Back Button");
  EXPECT_EQ(Recorder::Scene(), "HUB");
  EXPECT_EQ(LevelEditor::cameraData, SomeCameraGrid());
}
