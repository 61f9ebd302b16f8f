// Practice mode: entering and leaving it, the practice music that survives
// the reloads without a second copy, the Z and X keys, deaths without a
// checkpoint, and the practice bar that never lets a touch jump.

#include <gtest/gtest.h>

#include "game/player/PracticeButtons.h"
#include "tests/game/player/PracticeWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// Drives practice mode in a scene that can be reloaded and checks what a reload keeps and what it
// drops: music, checkpoints, distance and the practice flag. The tests share static state (the
// PauseMenuManager flags, PathFollower::distanceTravelled, the checkpoint list), and a new
// PracticeWorld per test or case resets the flags and the distance. Component pointers belong to
// one build of the scene, so they are fetched again through scene() after a reload. The practice
// music is looked up by tag because it outlives the scene it was started in.
std::vector<bp::GameObject*> PracticeMusic() { return bp::World::Current().FindGameObjectsWithTag("EternalMusic"); }

}  // namespace

TEST(PracticeMode, MusicSurvivesReloadsWithoutASecondCopy) {
  PracticeWorld w;
  w.Step(10);
  PracticeScene s = w.scene();
  s.levelMusic->Play();
  s.menu->Pause();
  s.menu->PracticeButton();  // enters practice from the pause menu

  EXPECT_TRUE(PauseMenuManager::inPracticeMode);
  EXPECT_FALSE(PauseMenuManager::paused);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  EXPECT_FALSE(s.levelMusic->isPlaying());
  EXPECT_FALSE(s.levelMusic->isPaused());  // stopped, not paused
  ASSERT_EQ(PracticeMusic().size(), 1u);
  // The id tells a surviving object from a replacement: a count of 1 alone would also hold if each
  // reload destroyed the music and made it anew.
  const uint64_t id = PracticeMusic().front()->GetInstanceID();
  EXPECT_TRUE(PracticeMusic().front()->GetComponent<bp::AudioSource>()->isPlaying());

  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    w.Reload();
    ASSERT_EQ(PracticeMusic().size(), 1u);
    EXPECT_EQ(PracticeMusic().front()->GetInstanceID(), id);
    EXPECT_TRUE(PracticeMusic().front()->GetComponent<bp::AudioSource>()->isPlaying());
  }
  // Entering again while it plays (after leaving the pause menu) makes no copy.
  w.scene().menu->StartPractice();
  // The count is taken after one more frame, so a second copy gets no credit for being removed
  // later than that.
  w.Frame();
  EXPECT_EQ(PracticeMusic().size(), 1u);
}

TEST(PracticeMode, StoppingReloadsFromTheStartWithoutTheMusic) {
  PracticeWorld w;
  w.Step(5);
  w.scene().menu->StartPractice();
  w.Step(30);
  // Gives the stop something to clear, so that the empty checkpoint list below means something.
  w.scene().player->MakeCheckpoint();
  w.scene().menu->Pause();
  w.scene().menu->StopPractice();
  EXPECT_FALSE(PauseMenuManager::inPracticeMode);
  EXPECT_FLOAT_EQ(bp::Time::timeScale(), 1.0f);
  w.Frame();  // the reload happens at the end of this frame
  w.Frame();
  w.Frame();
  EXPECT_TRUE(CheckpointScript::All().empty());
  EXPECT_TRUE(PracticeMusic().empty());
  EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, 0.0f);
}

TEST(PracticeMode, DeathWithoutCheckpointRestartsFromZeroWithMusic) {
  PracticeWorld w;
  w.Step(5);
  w.scene().menu->StartPractice();
  w.Step(40);
  // Without real progress first, the zero after the reload would prove nothing.
  ASSERT_GT(PathFollower::distanceTravelled, 5.0f);
  w.Reload();
  EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, 0.0f);
  EXPECT_EQ(PracticeMusic().size(), 1u);
  EXPECT_TRUE(PauseMenuManager::inPracticeMode);
}

TEST(PracticeMode, KeysNeedPracticeModeAndAReadyFollower) {
  struct Case {
    const char* name;
    bool practice;
    bool ready;
    // Number of checkpoints expected after Z is tapped once.
    size_t afterZ;
  };
  const Case cases[] = {{"practice, moving", true, true, 1},
                        {"practice, before the first click", true, false, 0},
                        {"not in practice", false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PracticeWorld w;
    // Sets the flag directly instead of calling StartPractice, so only the flag and the follower's
    // state differ between the cases.
    PauseMenuManager::inPracticeMode = c.practice;
    PracticeScene s = w.scene();
    if (!c.ready) {
      // These two fields recreate a follower that still waits for the first click.
      s.follower->ready = false;
      s.follower->waitForClick = true;
    } else {
      w.Step(5);
    }
    w.Tap(bp::Key::Z);
    EXPECT_EQ(CheckpointScript::All().size(), c.afterZ);

    // X deletes the most recent one under the same conditions.
    if (c.practice) {
      PathFollower::distanceTravelled = 40;
      s.player->MakeCheckpoint();  // made directly, whatever the follower does
      // In the moving case Z made one and the direct call a second, so X takes 2 down to 1. Before
      // the first click only the direct one exists and must stay.
      const size_t before = CheckpointScript::All().size();
      w.Tap(bp::Key::X);
      EXPECT_EQ(CheckpointScript::All().size(), c.ready ? before - 1 : before);
    }
  }
}

TEST(PracticeMode, BarShowsOnlyInPracticeWhileRunning) {
  PracticeWorld w;
  bp::GameObject* barObject = bp::World::Current().CreateGameObject("Bar Script");
  auto* bar = barObject->AddComponent<PracticeButtonScript>();
  bp::GameObject* holder = bp::World::Current().CreateGameObject("Practice Bar");
  bar->holder = holder;
  struct Case {
    bool practice, paused, shown;
  };
  // Covers the four combinations of the two flags; only practice without pause shows the holder.
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                        Case{false, true, false}}) {
    PauseMenuManager::inPracticeMode = c.practice;
    PauseMenuManager::paused = c.paused;
    w.Frame();
    // On failure the two flags print as digits, so "10" means in practice and not paused.
    EXPECT_EQ(holder->activeSelf(), c.shown) << c.practice << c.paused;
  }
  PauseMenuManager::paused = false;
}

TEST(PracticeMode, HoldingTheBarNeverJumps) {
  PracticeWorld w;
  PauseMenuManager::inPracticeMode = true;
  w.Step(20);
  PracticeScene s = w.scene();
  // An avatar in the air could not jump anyway, and the loop below would then pass for the wrong
  // reason.
  ASSERT_TRUE(s.player->onGround);
  bp::GameObject* barObject = bp::World::Current().CreateGameObject("Bar Script");
  auto* bar = barObject->AddComponent<PracticeButtonScript>();
  bp::GameObject* buttonObject = bp::World::Current().CreateGameObject("Checkpoint Button");
  auto* button = buttonObject->AddComponent<PracticeButtonIndividual>();
  button->pb = bar;
  w.Frame();

  // The finger goes down on the bar: the platform reports it as the primary button.
  bp::Input::QueueEvent(bp::InputScript::MouseDown(0));
  // Called while the mouse event is still queued, so the bar already blocks the control when the
  // next frame reads the press.
  button->OnPointerDown({});
  EXPECT_EQ(CheckpointScript::All().size(), 1u);
  for (int i = 0; i < 20; ++i) {
    w.Step();
    EXPECT_FALSE(s.player->jumpInput);
    EXPECT_FALSE(s.player->jumpInputPressed);
    // A jump would show here as a positive vsp, since gravity points down in this scene.
    EXPECT_LE(s.player->vsp, 0.0f) << "step " << i;
  }
  button->OnPointerUp({});
  bp::Input::QueueEvent(bp::InputScript::MouseUp(0));
  w.Frame();
  // Released, the same control jumps again.
  bp::Input::QueueEvent(bp::InputScript::MouseDown(0));
  // The frame reads the press and the fixed step after it turns the press into a jump.
  w.Frame();
  w.Step();
  EXPECT_GT(s.player->vsp, 0.0f);
}

TEST(PracticeMode, BarsSecondButtonRemovesTheLatestCheckpoint) {
  PracticeWorld w;
  PauseMenuManager::inPracticeMode = true;
  w.Step(5);
  bp::GameObject* barObject = bp::World::Current().CreateGameObject("Bar Script");
  auto* bar = barObject->AddComponent<PracticeButtonScript>();
  auto* remove = bp::World::Current().CreateGameObject("Remove Button")->AddComponent<PracticeButtonIndividual>();
  remove->pb = bar;
  remove->function = "delete";
  // Different distances make the two checkpoints distinguishable: savedX of 10 afterwards means
  // that the one at 20 was removed.
  PathFollower::distanceTravelled = 10;
  w.scene().player->MakeCheckpoint();
  PathFollower::distanceTravelled = 20;
  w.scene().player->MakeCheckpoint();
  remove->OnPointerDown({});
  EXPECT_TRUE(remove->nullifying);
  EXPECT_FLOAT_EQ(CheckpointScript::Recent()->savedX, 10.0f);
  // Sliding off the button has to end the blocking as well, without waiting for a pointer up.
  remove->OnPointerExit({});
  EXPECT_FALSE(remove->nullifying);
  w.Frame();
  EXPECT_EQ(CheckpointScript::All().size(), 1u);
}
