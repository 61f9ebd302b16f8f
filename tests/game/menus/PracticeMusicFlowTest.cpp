// Practice mode entered from a built-in level's pause menu, as a player
// would: the music it starts keeps the level's tempo.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/BeatAnalysis.h"
#include "game/common/GameWords.h"
#include "game/runtime/PathFollower.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

TEST(PracticeMusicFlow, PracticeFromThePauseMenuPlaysAtTheLevelsTempo) {
  for (const char* level : {scene::kOverworld, scene::kCosmicGrowl}) {
    SCOPED_TRACE(level);
    const BuiltinLevelInfo& info = *FindBuiltinLevel(level);
    ScreenDriver d;
    RegisterAllScenes();
    ASSERT_TRUE(d.engine.LoadSceneNow(level));
    d.Frames(2);
    d.ClickAt({300, 540});  // the first press starts the run
    d.Frames(25);
    ASSERT_GT(PathFollower::distanceTravelled, 1.0f);
    d.Click("Pause Button");
    d.Frames(2);
    d.Click("Practice Button");
    ASSERT_TRUE(PauseMenuManager::inPracticeMode);
    bp::GameObject* music = bp::World::Current().FindWithTag("EternalMusic");
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<bp::AudioSource>();
    ASSERT_TRUE(source && source->clip());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    const auto fit = bp::test::FitToGrid(bp::test::Onsets(bp::test::MonoOf(*source->clip()), 48000), info.bpm,
                                         0.0, 0.004);
    EXPECT_GE(fit.onGridShare, 0.9);
    EXPECT_NEAR(fit.bpm, info.bpm, 0.004);
    // Leaving practice takes the music away again.
    d.Click("Pause Button");
    d.Frames(2);
    d.Click("Practice Button");
    d.Frames(3);
    EXPECT_FALSE(PauseMenuManager::inPracticeMode);
    EXPECT_EQ(bp::World::Current().FindWithTag("EternalMusic"), nullptr);
  }
}

}  // namespace
}  // namespace beatpath
