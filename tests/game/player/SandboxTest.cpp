// "Sandbox" end to end, headless: a recorded run flies every mode and wins;
// a run without input dies at the first spike and the scene plays again
// 1.2 s later.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/SandboxScene.h"

using namespace beatpath;

namespace {

// Plays the real Sandbox scene without a window, once with no input and once from a recorded input
// script, and reads the outcome from the shared run result and the follower's distance. The scene
// has to be registered and the run reset before a test loads it, which SetUp does. Player()
// searches anew on each call because the reload after a death replaces the avatar.
class SandboxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    bp::Log::SetQuiet(true);
    RegisterSandboxScene();
    engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
    player::ResetRun();
  }
  void TearDown() override { bp::Log::SetQuiet(false); }
  PlayerScript* Player() { return engine.world().FindObjectOfType<PlayerScript>(true); }
  bp::Engine engine;
};

}  // namespace

TEST_F(SandboxRun, TheTableIsInOrderAndEndsWithTheSentinel) {
  const Grid grid = SandboxTable();
  ASSERT_GT(grid.rows, 100);
  std::set<int> kinds;
  for (int r = 0; r < grid.rows; ++r) {
    kinds.insert(grid.at(r, 0));
    if (r > 0) {
      // Equal distances are allowed, so several items may stand at the same place.
      EXPECT_LE(grid.at(r - 1, 1), grid.at(r, 1)) << "row " << r;
    }
  }
  EXPECT_EQ(grid.at(grid.rows - 1, 1), kSentinelDistance);
  // The set also includes the kind written in the sentinel row, since the loop runs to the last
  // row.
  EXPECT_EQ(kinds.size(), 33u) << "every kind of the built-in catalogue";
}

TEST_F(SandboxRun, WithoutInputTheCubeDiesAtTheFirstSpikeAndPlaysAgain) {
  ASSERT_TRUE(engine.LoadSceneNow("Sandbox"));
  int frames = 0;
  // The cap of 500 frames, 10 s of game time, ends the loop if the avatar never dies.
  while (!player::RunIsOver() && frames < 500) {
    engine.RunFrame(0.02f);
    ++frames;
  }
  ASSERT_TRUE(player::RunIsOver());
  EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Dead);
  EXPECT_NEAR(PathFollower::distanceTravelled, 15.4f, 0.5f);
  const std::string line = player::RunResultLine();
  // rfind with position 0 matches only at the start of the line, so this is a prefix test.
  EXPECT_EQ(line.rfind("result: dead distance=15.", 0), 0u) << line;
  // 1.2 s later the scene is loaded again and the new avatar starts from 0.
  for (int i = 0; i < 58; ++i) engine.RunFrame(0.02f);
  EXPECT_TRUE(Player()->dead);
  for (int i = 0; i < 4; ++i) engine.RunFrame(0.02f);
  ASSERT_NE(Player(), nullptr);
  EXPECT_FALSE(Player()->dead);
  EXPECT_LT(PathFollower::distanceTravelled, 1.0f);
}

TEST_F(SandboxRun, RecordedRunFliesEveryModeAndWins) {
  std::string error;
  auto script = bp::InputScript::Load(std::string(BEATPATH_SOURCE_DIR) + "/tests/game/player/sandbox-win.replay", &error);
  ASSERT_TRUE(script) << error;
  engine.SetInputScript(&*script);
  ASSERT_TRUE(engine.LoadSceneNow("Sandbox"));
  std::set<int> shapes;
  bool wasSmall = false, wasUpsideDown = false;
  float fastest = 0;
  for (int frame = 0; frame < 3000 && !player::RunIsOver(); ++frame) {
    // The frame length follows the recording's own rate, so one recorded frame matches one played
    // frame.
    engine.RunFrame(1.0f / script->framesPerSecond());
    if (PlayerScript* p = Player(); p && !p->dead) {
      shapes.insert(p->GetCubeShape());
      wasSmall = wasSmall || p->isSmall;
      // A grav of exactly zero counts as upside-down here.
      wasUpsideDown = wasUpsideDown || p->grav >= 0;
      fastest = std::max(fastest, p->speed);
    }
  }
  EXPECT_EQ(player::RunResultLine().rfind("result: won distance=", 0), 0u) << player::RunResultLine();
  EXPECT_NEAR(PathFollower::distanceTravelled, static_cast<float>(kSandboxFinishDistance), 2.0f);
  EXPECT_EQ(shapes.size(), 5u) << ::testing::PrintToString(shapes);
  EXPECT_TRUE(wasSmall);
  EXPECT_TRUE(wasUpsideDown);
  // Shows that the fastest speed portal was passed and that nothing went beyond it.
  EXPECT_FLOAT_EQ(fastest, 15.6f);
}
