// Checkpoints: every field is recorded from its source and restored by the
// next practice attempt (in the air, upside down, a hedron on a side wall, a
// wave), rows far behind the checkpoint are never spawned again, and the
// most recent checkpoint is the last live one.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "tests/game/player/PracticeWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

void ExpectColor(bp::Color a, bp::Color b) {
  EXPECT_FLOAT_EQ(a.r, b.r);
  EXPECT_FLOAT_EQ(a.g, b.g);
  EXPECT_FLOAT_EQ(a.b, b.b);
  EXPECT_FLOAT_EQ(a.a, b.a);
}

void ExpectVector(bp::Vector3 a, bp::Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

enum class Pose { InTheAir, UpsideDown, HedronOnSideWall, Wave };

struct Case {
  const char* name;
  Pose pose;
};

// Puts the avatar into the case's state; returns after a few moving steps.
void Arrange(PracticeWorld& w, Pose pose) {
  PlayerScript* p = w.scene().player;
  switch (pose) {
    case Pose::InTheAir:
      bp::Input::QueueEvent(bp::InputScript::KeyDown(bp::Key::Space));
      w.Frame();
      w.Step(6);
      bp::Input::QueueEvent(bp::InputScript::KeyUp(bp::Key::Space));
      w.Frame();
      break;
    case Pose::UpsideDown:
      p->grav = 105.591f;  // falls away from the floor, towards the ceiling side
      w.Step(4);
      break;
    case Pose::HedronOnSideWall:
      p->SetCubeShape(kHedron);
      w.Step(2);
      // Pulled towards the path's right, standing two units out on that wall.
      p->gravDirection = 1;
      p->zsp = 3.5f;
      p->transform()->SetLocalPosition({2.0f, 1.25f, 0.0f});
      break;
    case Pose::Wave:
      p->SetCubeShape(kWave);
      p->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
      w.Step(3);
      break;
  }
}

}  // namespace

TEST(PracticeCheckpoint, EveryFieldIsRecordedAndRestored) {
  const Case cases[] = {{"in the air", Pose::InTheAir},
                        {"upside down", Pose::UpsideDown},
                        {"hedron on a side wall", Pose::HedronOnSideWall},
                        {"wave, small", Pose::Wave}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PracticeWorld w;
    PauseMenuManager::inPracticeMode = true;
    w.Step(20);
    Arrange(w, c.pose);

    PracticeScene s = w.scene();
    // Distinct values in every source, so a swapped field shows.
    s.follower->speed = 12.9f;
    PathFollower::distanceTravelled = 123.0f;
    s.levelManager->levelColor = bp::Color{0.7f, 0.1f, 0.3f, 1};
    s.raiser->myHeight = 2.5f;
    s.raiser->transform()->SetLocalPosition({0.1f, 2.4f, -0.2f});

    const bp::Vector3 local = s.player->transform()->localPosition();
    const float vsp = s.player->vsp, grav = s.player->grav, zsp = s.player->zsp;
    const float size = s.player->transform()->localScale().y;
    const int mode = s.player->GetCubeShape(), gravDirection = s.player->gravDirection;
    s.player->MakeCheckpoint();
    const uint64_t firstAvatar = s.player->GetInstanceID();

    CheckpointScript* cp = CheckpointScript::Recent();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->gameObject()->tag(), "Checkpoint");
    ExpectVector(cp->transform()->position(), s.player->transform()->position());
    EXPECT_FLOAT_EQ(cp->savedX, 123.0f);
    EXPECT_FLOAT_EQ(cp->savedY, local.y);
    EXPECT_EQ(cp->savedMode, mode);
    EXPECT_FLOAT_EQ(cp->savedSize, size);
    EXPECT_FLOAT_EQ(cp->savedSpd, 12.9f);
    EXPECT_FLOAT_EQ(cp->savedVsp, vsp);
    EXPECT_FLOAT_EQ(cp->savedGrav, grav);
    ExpectColor(cp->savedColor, bp::Color{0.7f, 0.1f, 0.3f, 1});
    EXPECT_FLOAT_EQ(cp->savedCameraHeight, 2.5f);
    ExpectVector(cp->savedCameraPos, {0.1f, 2.4f, -0.2f});
    EXPECT_FLOAT_EQ(cp->savedZsp, zsp);
    EXPECT_EQ(cp->savedGravDirection, gravDirection);
    EXPECT_FLOAT_EQ(cp->savedZ, local.x);
    if (c.pose == Pose::InTheAir) {
      EXPECT_GT(vsp, 0.0f);
    }
    if (c.pose == Pose::UpsideDown) {
      EXPECT_GE(grav, 0.0f);
    }

    // The attempt goes on and changes everything, then the avatar dies.
    w.Step(15);
    s.levelManager->levelColor = bp::Color{0, 1, 0, 1};
    w.Reload();

    PracticeScene r = w.scene();
    ASSERT_NE(r.player->GetInstanceID(), firstAvatar);
    EXPECT_EQ(CheckpointScript::All().size(), 1u);
    EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, 123.0f);
    EXPECT_NEAR(r.follower->transform()->position().x, 123.0f, 1e-3f);
    ExpectVector(r.player->transform()->localPosition(), {local.x, local.y, 0.0f});
    EXPECT_TRUE(r.player->shapes[static_cast<size_t>(mode)]->activeSelf());
    EXPECT_FLOAT_EQ(r.player->transform()->localScale().x, size);
    EXPECT_FLOAT_EQ(r.follower->speed, 12.9f);
    EXPECT_FLOAT_EQ(r.player->vsp, vsp);
    EXPECT_FLOAT_EQ(r.player->grav, grav);
    ExpectColor(r.levelManager->levelColor, bp::Color{0.7f, 0.1f, 0.3f, 1});
    ExpectColor(bp::RenderSettings::skybox->GetColor("_Tint"), bp::Color{0.7f, 0.1f, 0.3f, 1});
    ExpectColor(r.levelManager->groundMat->color, bp::Color{0.7f, 0.1f, 0.3f, 1});
    EXPECT_FLOAT_EQ(r.raiser->myHeight, 2.5f);
    ExpectVector(r.raiser->transform()->localPosition(), {0.1f, 2.4f, -0.2f});
    EXPECT_FLOAT_EQ(r.player->zsp, zsp);
    EXPECT_EQ(r.player->gravDirection, gravDirection);
    if (c.pose == Pose::UpsideDown) {
      // The body is drawn mirrored under upside-down gravity.
      EXPECT_FLOAT_EQ(r.player->gfx->transform()->localScale().y, -1.0f);
    }
    if (c.pose == Pose::Wave) {
      EXPECT_FALSE(r.player->CubeCollider->enabled());
    }
  }
}

TEST(PracticeCheckpoint, ResumedJumpCarriesOnRising) {
  PracticeWorld w;
  PauseMenuManager::inPracticeMode = true;
  w.Step(20);
  Arrange(w, Pose::InTheAir);
  const float vsp = w.scene().player->vsp;
  ASSERT_GT(vsp, 0.0f);
  w.scene().player->MakeCheckpoint();
  const float savedY = CheckpointScript::Recent()->savedY;
  w.Step(40);
  w.Reload();
  PracticeScene r = w.scene();
  w.Step();  // the first moving step: gravity and the saved speed act
  EXPECT_GT(r.player->transform()->localPosition().y, savedY);
  EXPECT_NEAR(r.player->vsp, vsp - 105.591f * 0.02f, 1e-3f);
}

TEST(PracticeCheckpoint, RowsFarBehindAreNotSpawnedAgain) {
  struct Row {
    float distance;
    int firstSpawned;  // distance of the nearest row that spawns again
  };
  // Rows stand at 10, 20, ... 200; the culling distance is 50.
  const Row rows[] = {{123.0f, 80}, {55.0f, 10}, {260.0f, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.distance);
    PracticeWorld w;
    PauseMenuManager::inPracticeMode = true;
    w.Step(5);
    PathFollower::distanceTravelled = row.distance;
    w.scene().player->MakeCheckpoint();
    w.Reload();
    std::vector<ItemScript*> items = bp::World::Current().FindObjectsOfType<ItemScript>();
    WorldGenerator* generator = w.scene().generator;
    if (row.firstSpawned < 0) {
      // Past the last row: the index stops at the end of the grid.
      EXPECT_TRUE(items.empty());
      EXPECT_EQ(generator->arrayIndex, generator->myarrays.rows);
      continue;
    }
    ASSERT_FALSE(items.empty());
    float nearest = 1e9f;
    for (ItemScript* item : items) nearest = std::min(nearest, item->xPos);
    EXPECT_FLOAT_EQ(nearest, static_cast<float>(row.firstSpawned));
  }
}

TEST(PracticeCheckpoint, CameraFlightResumesAtTheSavedTime) {
  PracticeWorld w;
  PauseMenuManager::inPracticeMode = true;
  // A camera animation on the camera's parent, as the built-in levels have.
  auto build = [] {
    PracticeScene s = PracticeScene::Find();
    bp::GameObject* rig = s.player->cam->transform()->parent()->gameObject();
    auto clip = std::make_shared<bp::AnimationClip>();
    clip->length = 10.0f;
    auto* animator = rig->AddComponent<bp::Animator>();
    animator->AddState(PathFollower::kCameraAnimationState, clip);
    return animator;
  };
  bp::Animator* animator = build();
  animator->Play(PathFollower::kCameraAnimationState, 0, 0.25f);
  w.Step(3);
  const float saved = animator->GetCurrentStateNormalizedTime(0);
  w.scene().player->MakeCheckpoint();
  EXPECT_FLOAT_EQ(CheckpointScript::Recent()->savedCameraTime, saved);
  EXPECT_FLOAT_EQ(CheckpointScript::Recent()->SavedCameraTime(), saved);
}

TEST(PracticeCheckpoint, MostRecentIsTheLastLiveOne) {
  PracticeWorld w;
  PauseMenuManager::inPracticeMode = true;
  w.Step(5);
  EXPECT_EQ(PlayerScript::GetRecentCheckpoint(), nullptr);
  PlayerScript* p = w.scene().player;
  PathFollower::distanceTravelled = 10;
  p->MakeCheckpoint();
  PathFollower::distanceTravelled = 20;
  p->MakeCheckpoint();
  EXPECT_FLOAT_EQ(CheckpointScript::Recent()->savedX, 20.0f);
  EXPECT_EQ(PlayerScript::GetRecentCheckpoint(), PauseMenuManager::GetRecentCheckpoint());
  // Deleting walks the resume point back at once, even within the frame.
  w.scene().menu->DeleteCheckpoint();
  EXPECT_FLOAT_EQ(CheckpointScript::Recent()->savedX, 10.0f);
  w.Frame();
  EXPECT_EQ(CheckpointScript::All().size(), 1u);
  PauseMenuManager::DestroyAllCheckpoints();
  w.Frame();
  EXPECT_EQ(PlayerScript::GetRecentCheckpoint(), nullptr);
}
