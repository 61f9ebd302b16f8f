// A level's first attempt waits for the player's first press, played on a
// real built-in level as a player would: nothing moves and no song plays
// before it, the song's credit and "Press to start" show meanwhile, the
// release of the press starts the run with its song, and pausing during the
// wait holds the level. A retry and a replay start at once.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/common/GameWords.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/StartPrompt.h"
#include "game/player/PauseButtonScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/RecordedRun.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/PathFollower.h"
#include "game/scenes/BuiltinLevels.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath {
namespace {

using testing::ScreenDriver;

// The level's song (the practice music is another source).
bp::AudioSource* Song() {
  auto* music = bp::World::Current().FindObjectOfType<MusicScript>();
  return music ? music->GetComponent<bp::AudioSource>() : nullptr;
}

PathFollower* Follower() { return bp::World::Current().FindObjectOfType<PathFollower>(); }

struct Level : ScreenDriver {
  Level() {
    RegisterBuiltinLevelScenes();
    LevelProgressHud::EndSession();  // a first visit
    EXPECT_TRUE(engine.LoadSceneNow(scene::kOverworld));
    // The run goes on past its first hazards whatever the test presses.
    bp::World::Current().FindObjectOfType<PlayerScript>()->noDeath = true;
  }
  // Everything that says the run has not begun.
  void ExpectWaiting(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(Follower()->ready);
    EXPECT_FALSE(Follower()->isMoving);
    EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
    EXPECT_FALSE(Song()->isPlaying());
    EXPECT_NE(FindActive("Start Prompt"), nullptr);
  }
  void Down(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyDown(key));
    Frames(1);
  }
  void Up(bp::Key key) {
    bp::Input::QueueEvent(bp::InputScript::KeyUp(key));
    Frames(1);
  }
};

TEST(FirstPress, NothingMovesUntilThePressIsLetGoAndThenTheRunStartsWithItsSong) {
  struct Case {
    const char* name;
    bool pointer;  // a click on the track, else a key
    bp::Key key;
  };
  const Case cases[] = {{"Space", false, bp::Key::Space}, {"Up arrow", false, bp::Key::Up},
                        {"a click on the track", true, bp::Key::Space}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    const bp::Vector3 start = bp::World::Current().FindWithTag("Player")->transform()->position();
    level.Frames(150);  // three seconds: the fade is long gone
    level.ExpectWaiting("left alone");
    EXPECT_EQ(level.FindActive("Fade In"), nullptr);
    EXPECT_EQ(bp::World::Current().FindWithTag("Player")->transform()->position(), start);
    ASSERT_NE(level.FindActive("Song Credit"), nullptr) << "the credit stays up through the wait";
    EXPECT_EQ(level.FindActive("Start Prompt")->GetComponentInChildren<bp::Text>()->text, "Press to start");

    // Pressing alone does not start the run; letting go does.
    const bp::Vector2 onTrack{300, 540};
    if (c.pointer) bp::Input::QueueEvent(bp::InputScript::MouseDown(0, onTrack));
    else bp::Input::QueueEvent(bp::InputScript::KeyDown(c.key));
    level.Frames(20);
    level.ExpectWaiting("held");
    if (c.pointer) bp::Input::QueueEvent(bp::InputScript::MouseUp(0, onTrack));
    else bp::Input::QueueEvent(bp::InputScript::KeyUp(c.key));
    level.Frames(50);
    EXPECT_TRUE(Follower()->isMoving);
    EXPECT_NEAR(PathFollower::distanceTravelled, 49 * 0.02f * Follower()->speed, Follower()->speed * 0.05f);
    EXPECT_EQ(level.FindActive("Start Prompt"), nullptr);
    ASSERT_TRUE(Song()->isPlaying());
    EXPECT_NEAR(Song()->time(), 49 * 0.02f, 0.1f) << "the song starts with the run";
    EXPECT_NE(level.FindActive("Song Credit"), nullptr) << "the credit stays a moment into the run";
    level.Frames(static_cast<int>((LevelProgressHud::kIntroSeconds + 0.5f) * 50));
    EXPECT_EQ(level.FindActive("Song Credit"), nullptr);
  }
}

TEST(FirstPress, TheSongCreditStaysFullyShownAndThenFadesOut) {
  Level level;
  level.Frames(10);
  bp::GameObject* credit = level.FindActive("Song Credit");
  ASSERT_NE(credit, nullptr);
  auto* title = credit->transform()->Find("Song Title")->gameObject()->GetComponent<bp::Text>();
  auto* panel = credit->GetComponent<bp::Image>();
  level.Down(bp::Key::Space);
  level.Up(bp::Key::Space);
  // 50 frames a second; the fade takes the credit's last kIntroFade seconds.
  const float fadeStarts = LevelProgressHud::kIntroSeconds - LevelProgressHud::kIntroFade;
  level.Frames(static_cast<int>((fadeStarts - 0.2f) * 50));
  EXPECT_FLOAT_EQ(title->color.a, 1.0f) << "fully shown until the fade";
  float last = 1.0f;
  // Frames more, and how far into the fade that brings the run.
  for (const auto& [frames, into] : {std::pair{20, 0.2f}, std::pair{15, 0.5f}}) {
    level.Frames(frames);
    SCOPED_TRACE(into);
    const float alpha = title->color.a;
    EXPECT_LT(alpha, last);
    EXPECT_NEAR(alpha, 1.0f - into / LevelProgressHud::kIntroFade, 0.1f);
    EXPECT_NEAR(panel->color.a, 0.78f * alpha, 1e-4f) << "the panel fades with its labels";
    last = alpha;
  }
}

TEST(FirstPress, PausingDuringTheWaitHoldsTheLevelUntilThePlayerStartsIt) {
  Level level;
  level.Frames(40);
  level.Click(PauseButtonScript::kButtonName);
  ASSERT_TRUE(PauseMenuManager::paused);
  ASSERT_NE(level.FindActive("Pause Menu"), nullptr);
  // The jump key while paused starts nothing.
  level.Key(bp::Key::Space);
  level.Frames(20);
  level.Click("Resume Button");
  EXPECT_FALSE(PauseMenuManager::paused);
  level.Frames(50);
  level.ExpectWaiting("after the pause menu");

  // Escape pauses too; Escape again resumes, still waiting.
  level.Key(bp::Key::Escape);
  ASSERT_TRUE(PauseMenuManager::paused);
  level.Key(bp::Key::Escape);
  ASSERT_FALSE(PauseMenuManager::paused);
  level.Frames(10);
  level.ExpectWaiting("after Escape twice");

  level.ClickAt({300, 540});
  level.Frames(25);
  EXPECT_GT(PathFollower::distanceTravelled, 1.0f);
  EXPECT_TRUE(Song()->isPlaying());
}

TEST(FirstPress, PracticeEnteredDuringTheWaitWaitsToo) {
  Level level;
  level.Key(bp::Key::Escape);
  level.Click("Practice Button");
  ASSERT_TRUE(PauseMenuManager::inPracticeMode);
  level.Frames(30);
  EXPECT_FALSE(Follower()->ready);
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
  level.Key(bp::Key::Z);  // no checkpoint before the run starts
  EXPECT_TRUE(bp::World::Current().FindGameObjectsWithTag("Checkpoint").empty());
  level.Key(bp::Key::Space);
  level.Frames(25);
  EXPECT_GT(PathFollower::distanceTravelled, 1.0f);
}

TEST(FirstPress, ARetryAndARecordedRunStartAtOnce) {
  {
    Level level;
    level.Key(bp::Key::Space);
    level.Frames(10);
    level.Key(bp::Key::Backspace);  // a death; the level reloads 1.2 s later
    level.Frames(62);
    ASSERT_EQ(LevelProgressHud::SessionAttempt(), 2);
    level.Frames(10);
    EXPECT_TRUE(Follower()->isMoving) << "a retry follows the death at once";
    EXPECT_EQ(level.FindActive("Start Prompt"), nullptr);
  }
  {
    player::PlayingRecordingScope recording;
    Level level;
    level.Frames(10);
    EXPECT_TRUE(Follower()->isMoving) << "a replay is a recording from the run's first frame";
    EXPECT_EQ(level.FindActive("Start Prompt"), nullptr);
  }
}

}  // namespace
}  // namespace beatpath
