// The built-in level scenes: what they hold, the table their generator gets,
// and a recorded replay winning in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/player/RunResult.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"
#include "game/scenes/levels/BuiltinLevelScene.h"

namespace beatpath {
namespace {

// A headless engine with one built-in level loaded. The order matters: the scenes have to be
// registered before `LoadSceneNow` can find one by name, and the run state is reset first because
// it is kept outside the engine and could carry over from an earlier test. Loading is checked with
// EXPECT because gtest's ASSERT macros cannot be used in a constructor.
struct LevelWorld {
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  explicit LevelWorld(const std::string& scene) {
    RegisterBuiltinLevelScenes();
    AddGameSystems(engine, true);
    player::ResetRun();
    EXPECT_TRUE(engine.LoadSceneNow(scene));
  }
};

TEST(BuiltinLevelScenes, TheGeneratorGetsTheTableTheSceneNameSelects) {
  LevelWorld world("Cosmic Growl");
  auto* generator = bp::World::Current().FindObjectOfType<WorldGenerator>();
  ASSERT_NE(generator, nullptr);
  // The row count is asserted before any cell is read, so a missing table ends the test here
  // instead of reading outside it.
  ASSERT_EQ(generator->myarrays.rows, 3307);
  EXPECT_EQ(generator->myarrays.at(0, 0), 31);
  EXPECT_EQ(generator->myarrays.at(0, 1), 7);
  EXPECT_EQ(generator->myarrays.at(0, 2), 9);
  EXPECT_EQ(generator->myarrays.at(0, 4), 225);
  EXPECT_FLOAT_EQ(generator->renderDistance, FindBuiltinLevel("Cosmic Growl")->renderDistance);
}

TEST(BuiltinLevelScenes, ANameDifferingOnlyInCaseGetsNoTable) {
  RegisterBuiltinLevelScenes();
  // Registers a scene under the lower-case name that holds nothing but a generator. The scene
  // therefore loads, and the name is the only thing that could select a table; the empty one must
  // stay at 0 rows and 0 columns.
  bp::SceneManager::Register("cosmic growl", [] {
    bp::World::Current().CreateGameObject("World Generator")->AddComponent<WorldGenerator>();
  });
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  ASSERT_TRUE(engine.LoadSceneNow("cosmic growl"));
  auto* generator = bp::World::Current().FindObjectOfType<WorldGenerator>();
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->myarrays.rows, 0);
  EXPECT_EQ(generator->myarrays.columns, 0);
}

TEST(BuiltinLevelScenes, EachSceneHoldsItsCameraFlightColourAndSong) {
  for (const char* scene : {"Delightful Dance", "Moon Raiders"}) {
    // Each round builds its own engine and destroys it at the end of the loop body, so the lookups
    // by type cannot find objects of the previous scene.
    LevelWorld world(scene);
    const BuiltinLevelInfo& info = *FindBuiltinLevel(scene);
    auto* animator = bp::World::Current().FindObjectOfType<bp::Animator>();
    ASSERT_NE(animator, nullptr) << scene;
    EXPECT_TRUE(animator->HasState("Cam Animation 1")) << scene;
    auto* manager = bp::World::Current().FindObjectOfType<LevelManager>();
    ASSERT_NE(manager, nullptr) << scene;
    // The level info stores hue and value while the manager holds an RGB colour, so it is
    // converted back; the small tolerance absorbs rounding.
    const bp::HSV hsv = bp::RGBToHSV(manager->levelColor);
    EXPECT_NEAR(hsv.h, info.startHue, 1e-3) << scene;
    EXPECT_NEAR(hsv.v, info.startValue, 1e-3) << scene;
    auto* follower = bp::World::Current().FindObjectOfType<PathFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->speed, info.startSpeed);
    // The song lasts for the whole level at its slowest.
    auto* music = bp::World::Current().FindObjectOfType<bp::AudioSource>();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->clip());
    EXPECT_GT(music->clip()->length(), BuiltinLevelSeconds(info, BuiltinTableOfSave(info.saveNumber)));
    // ... and it is music, not silence: a second in, drums and bass play.
    std::vector<float> samples(static_cast<size_t>(music->clip()->channels()) * 4096);
    ASSERT_TRUE(music->clip()->GetData(samples, music->clip()->frequency()));
    double loudness = 0;
    // Absolute values are summed because a waveform swings around zero and its plain sum would
    // nearly cancel out.
    for (float x : samples) loudness += std::abs(x);
    EXPECT_GT(loudness / static_cast<double>(samples.size()), 0.01) << scene;
  }
}

TEST(BuiltinLevelScenes, AHeadlessRunTimesTheSongWithoutSynthesisingIt) {
  // Pads, orbs and pulsers measure the song while it plays; headless nothing
  // shows them, so the song is never made just for that.
  LevelWorld world("Overworld");
  // At most 240 frames of 1/60 s, or 4 s of game time, which leaves ample room for the song to get
  // past the 1 s checked below.
  for (int frame = 0; frame < 240 && !RunIsOver(); ++frame) world.engine.RunFrame(1.0f / 60.0f);
  auto* music = bp::World::Current().FindObjectOfType<MusicScript>();
  ASSERT_NE(music, nullptr);
  auto* source = music->GetComponent<bp::AudioSource>();
  ASSERT_TRUE(source && source->clip());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(source->time(), 1.0f);
  // The song's position has moved on although its samples were never produced, so timing must not
  // depend on them.
  EXPECT_FALSE(source->clip()->samplesReady());
}

TEST(BuiltinLevelScenes, ThePathRunsPastTheFinishAndLeansIntoItsBends) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    const LevelPath path = BuiltinLevelPath(info);
    ASSERT_EQ(path.anchors.size(), path.normalAngles.size());
    float length = 0;
    bool banked = false;
    // Adds the straight distances between neighbouring anchors. A curve through the same anchors
    // cannot be shorter, so the sum is a cautious measure of the path's length.
    for (size_t i = 1; i < path.anchors.size(); ++i) length += (path.anchors[i] - path.anchors[i - 1]).magnitude();
    // One anchor leaning by more than 1 in either direction is enough to count the path as banked.
    for (float a : path.normalAngles) banked = banked || std::abs(a) > 1.0f;
    EXPECT_GT(length, info.x.max + 1000.0f) << info.sceneName;
    EXPECT_TRUE(banked) << info.sceneName;
  }
}

TEST(BuiltinLevelScenes, CorridorsAndTunnelsRunStraightAndLevel) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    const auto enclosed = EnclosedStretches(BuiltinTableOfSave(info.saveNumber));
    // A level without enclosed stretches would skip the checks below and pass unnoticed, so each
    // level must have at least one.
    EXPECT_FALSE(enclosed.empty()) << info.sceneName;
    const LevelPath path = BuiltinLevelPath(info);
    // Anchor i (i >= 2) ends the segment that starts 40 + 80 (i - 2) along
    // the path; one whose segment or the one before reaches into a corridor
    // is neither turned nor banked, and keeps the height.
    for (size_t i = 2; i + 1 < path.anchors.size(); ++i) {
      const float along = 40.0f + 80.0f * static_cast<float>(i - 2);
      for (const auto& [from, to] : enclosed) {
        // Tests whether the stretch overlaps the 160 units around `along`. For anchor 3, `along`
        // is 120 and the range is 40 to 200: a corridor from 190 to 300 overlaps it, so the anchor
        // must be flat, while one from 200 to 300 only touches the end and leaves it free.
        if (along - 80.0f < to && along + 80.0f > from) {
          EXPECT_FLOAT_EQ(path.normalAngles[i], 0.0f) << info.sceneName << " anchor " << i;
          // Height is compared with the previous anchor, not with a fixed value, so a corridor may
          // lie at whatever height the path had reached.
          EXPECT_FLOAT_EQ(path.anchors[i].y, path.anchors[i - 1].y) << info.sceneName << " anchor " << i;
        }
      }
    }
  }
}

TEST(BuiltinLevelScenes, ARecordedReplayWinsWithoutPassingTheSentinel) {
  LevelWorld world("Delightful Dance");
  std::string error;
  auto script = bp::InputScript::Load(std::string(BEATPATH_REPLAYS_DIR) + "/Delightful Dance.replay", &error);
  ASSERT_TRUE(script) << error;
  world.engine.SetInputScript(&*script);
  auto* generator = bp::World::Current().FindObjectOfType<WorldGenerator>();
  ASSERT_NE(generator, nullptr);
  const int rows = generator->myarrays.rows;
  // The limit of 12000 frames, 200 s at 60 frames per second, keeps a replay that never finishes
  // from hanging the test. The step comes from the script's own frame rate, so that the recorded
  // input meets the same frame times as when it was recorded.
  for (int frame = 0; frame < 60 * 200 && !RunIsOver(); ++frame) {
    world.engine.RunFrame(1.0f / static_cast<float>(script->framesPerSecond()));
    // Checked after each frame, so the test stops at the first one where the generator's index
    // reaches the row count, instead of only noticing it at the end.
    ASSERT_LT(generator->arrayIndex, rows);
  }
  EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Won);
  // Accepts a finish between 929 and 933, so a run that won at a clearly different place still
  // fails.
  EXPECT_NEAR(PathFollower::distanceTravelled, 931.0f, 2.0f);
}

}  // namespace
}  // namespace beatpath
