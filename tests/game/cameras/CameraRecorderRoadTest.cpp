// The camera flight's whole road, driven only through clicks, pointer
// movement and keys in the real scenes: a stored level opened from its slot,
// the hub, the recorder's screen set to half speed, a ride with turns, rolls
// and a raised avatar, keeping it, saving, the slot read back with the level
// tool, and the play-test flying the camera as it was recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/cameras/BoomArm.h"
#include "game/cameras/CameraAnimator.h"
#include "game/cameras/CameraAnimatorHub.h"
#include "game/cameras/CameraPlayback.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveSelect.h"
#include "game/common/SceneTable.h"
#include "game/scenes/CameraAnimatorScenes.h"
#include "game/scenes/EditorScenes.h"
#include "game/scenes/MenuScene.h"
#include "tests/game/menus/RecordingAdvertising.h"
#include "tests/game/menus/ScreenDriver.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// A stored level whose path bends and climbs.
Level LevelWithABend() {
  Level level;
  level.name = "Bend";
  level.author = "Cam";
  level.startingColor = IntArray{27, 52, 90};
  level.levelData = IntArray{};
  level.pathData = IntArray{0, 0, 0, 0, 3000, 0, 0, 0, 6000, 400, 2500, 15, 9000, 400, 6000, 0};
  level.cameraData = IntArray{0, 0, 0, 0, 100, 200, 300, 10};  // an older flight, replaced below
  return level;
}

void Motion(float dx, float dy) {
  bp::InputEvent e;
  e.type = bp::InputEvent::Type::MouseMotion;
  e.motion = {dx, dy};
  bp::Input::QueueEvent(e);
}
void Hold(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyDown(key)); }
void Let(bp::Key key) { bp::Input::QueueEvent(bp::InputScript::KeyUp(key)); }

}  // namespace

TEST(CameraRecorderRoad, RecordedAtHalfSpeedKeptSavedAndFlownInThePlayTest) {
  ScopedAdvertising ads;
  ScreenDriver d;
  RegisterMenuScene();
  RegisterEditorScenes();
  RegisterCameraAnimatorScenes();
  CameraAnimator::recordedPoints.reset();
  CameraAnimator::timeScale = 1.0f;
  CameraAnimator::timeStep = 0.5f;
  ASSERT_TRUE(SaveSelect::SaveFile(LevelWithABend(), "1"));

  ASSERT_TRUE(d.engine.LoadSceneNow(scene::kMenu));
  d.Frames(2);
  d.Click("Create Button");
  d.Frames(60);
  ASSERT_EQ(d.Scene(), scene::kSaveSelect);
  d.Click("Slot 1");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kHub);

  d.Click("Camera Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kCameraAnimatorHub);
  ASSERT_NE(ScreenDriver::FindActive("FIRSTTIME"), nullptr);
  // Half speed: the slider's handle a little short of its middle.
  d.Click("Time Slider", 0.46f);
  d.Frames(1);
  EXPECT_EQ(ScreenDriver::FindActive("Time Value")->GetComponent<bp::Text>()->text, "x0.5");
  EXPECT_EQ(ScreenDriver::FindActive("Keyframe Value")->GetComponent<bp::Text>()->text, "0.5s");

  d.Click("Record Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kCameraAnimator);
  EXPECT_TRUE(bp::Input::pointerLocked());
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 0.5f);
  // The boom arm hangs where the play-test's camera rig hangs, with the camera at the same place on it.
  const bp::Transform* arm = bp::World::Current().FindObjectOfType<BoomArm>()->transform();
  ASSERT_EQ(arm->parent()->gameObject()->name, "gfx");
  ASSERT_EQ(arm->childCount(), 1);
  const bp::Vector3 armCamera = arm->GetChild(0)->localPosition();
  const bp::Quaternion armLook = arm->GetChild(0)->localRotation();
  d.ClickAt({960, 700});  // the ride starts on the release

  // Each frame is 0.02 s of the author's time and 0.01 s of the game's.
  for (int i = 0; i < 60; ++i) {  // swing round the avatar
    Motion(12, 0);
    d.Frames(1);
  }
  Hold(bp::Key::C);  // roll while looking down a little
  for (int i = 0; i < 50; ++i) {
    Motion(0, -3);
    d.Frames(1);
  }
  Let(bp::Key::C);
  Hold(bp::Key::LeftShift);
  Hold(bp::Key::Z);  // and fast the other way, swinging back
  Hold(bp::Key::W);  // with the avatar raised
  for (int i = 0; i < 60; ++i) {
    Motion(-20, 2);
    d.Frames(1);
  }
  Let(bp::Key::Z);
  Let(bp::Key::W);
  Let(bp::Key::LeftShift);
  d.Frames(40);
  d.Key(bp::Key::Escape);
  ASSERT_EQ(d.Scene(), scene::kCameraAnimatorHub);
  EXPECT_FALSE(bp::Input::pointerLocked());
  EXPECT_EQ(bp::Time::timeScale(), 1.0f);
  ASSERT_TRUE(CameraAnimator::recordedPoints.has_value());
  const std::vector<CameraKeyframe> recorded = *CameraAnimator::recordedPoints;
  // 2.1 s of game time: keyframes at the start, past every half second, and the final one.
  ASSERT_EQ(recorded.size(), 6u);
  EXPECT_NEAR(recorded.back()[3], 2.11f, 0.015f);
  ASSERT_NE(ScreenDriver::FindActive("SECONDTIME"), nullptr);

  d.Click("Keep Button");
  d.Frames(2);
  ASSERT_EQ(d.Scene(), scene::kHub);
  const Grid kept = LevelEditor::CameraDataToEditorData(recorded);
  EXPECT_EQ(LevelEditor::cameraData, kept);
  d.Click("Save Button");

  // What the slot holds, read back by the level tool.
  const std::string json =
      CommandOutput(std::string("'") + BEATPATH_LEVEL_TOOL + "' to-json '" + (d.folder / "save1.dat").string() + "'");
  Level stored;
  std::string error;
  ASSERT_TRUE(JSONToLevel(json, stored, &error)) << error << "\n" << json;
  EXPECT_EQ(stored.cameraData, GridToArray(kept));
  EXPECT_EQ(stored.pathData, LevelWithABend().pathData);
  // The flight turned and rolled both ways, past its first pose.
  int minYaw = 0, maxYaw = 0, minRoll = 0, maxRoll = 0;
  for (int r = 0; r < kept.rows; ++r) {
    minYaw = std::min(minYaw, kept.at(r, 1));
    maxYaw = std::max(maxYaw, kept.at(r, 1));
    minRoll = std::min(minRoll, kept.at(r, 2));
    maxRoll = std::max(maxRoll, kept.at(r, 2));
  }
  EXPECT_GT(maxYaw, 3000);
  EXPECT_GT(maxRoll, 200);  // +30 degrees of roll over half a second of game time
  EXPECT_LT(minRoll, -700);  // then 108 the other way

  // The play-test flies the camera rig through every kept keyframe.
  d.Click("Play Test Button");
  d.Frames(1);
  ASSERT_EQ(d.Scene(), scene::kPlaytester);
  auto* playback = bp::World::Current().FindObjectOfType<CameraPlayback>();
  ASSERT_NE(playback, nullptr);
  const bp::Transform* rig = playback->transform();
  ASSERT_EQ(rig->parent()->gameObject()->name, "gfx");
  ASSERT_EQ(rig->childCount(), 1);
  EXPECT_EQ(rig->GetChild(0)->localPosition(), armCamera);
  EXPECT_LT(bp::Quaternion::Angle(rig->GetChild(0)->localRotation(), armLook), 1e-3f);
  size_t checked = 0;
  for (int frame = 0; frame < 200 && d.Scene() == scene::kPlaytester; ++frame) {
    d.Frames(1);
    const float tenths = playback->currentTime * 10.0f;
    const float nearest = std::round(tenths);
    if (std::fabs(tenths - nearest) > 1e-3f) continue;
    for (size_t k = 0; k < recorded.size(); ++k) {
      if (kept.at(static_cast<int>(k), 3) != static_cast<int>(nearest)) continue;
      const bp::Quaternion expected = bp::Quaternion::Euler(recorded[k][0], recorded[k][1], recorded[k][2]);
      EXPECT_LT(bp::Quaternion::Angle(playback->transform()->localRotation(), expected), 0.2f)
          << "keyframe " << k << " at " << playback->currentTime << " s";
      ++checked;
      break;  // of two keys at one time, playback holds the first
    }
  }
  EXPECT_GE(checked, recorded.size() - 1) << "keyframes met by the playback clock";
}
