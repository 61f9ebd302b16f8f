// Walls and hazards, Die and Win, Backspace and noDeath, the death effect's
// reload after 1.2 s, the win effect's black-out after 4 s, the finish, and
// the run's result line.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/TriggerScripts.h"
#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;

namespace {

// A wall or hazard beside the avatar, `dy` above its centre, and its contact.
bp::Collision ContactWith(PlayerWorld& w, const char* tag, float dy, float height = 1.0f) {
  // The box is first made far off the track and only then moved, by turning the wanted local
  // position into a world one through the avatar's parent, so `dy` is measured along the path
  // frame's up axis. No step runs in between.
  bp::GameObject* go = AddBox(tag, {-50, 0, 0}, {1, height, 1}, kGroundLayer, tag);
  bp::Transform* parent = w.avatar()->parent();
  go->transform()->SetPosition(parent->TransformPoint(w.avatar()->localPosition() + bp::Vector3{0, dy, 0}));
  // Only the collider and the object are filled in; the rest of the contact stays zeroed. A
  // handler that starts to read contact points or normals would need them set here.
  bp::Collision c{};
  c.collider = go->GetComponent<bp::BoxCollider>();
  c.gameObject = go;
  return c;
}

}  // namespace

// The handler is called by hand with a made-up contact, so each row tests the decision alone and
// does not depend on how physics would have brought the two together.
TEST(PlayerCollision, WallKillsFromTheSideOnlyAndNeverAHedron) {
  struct Case {
    const char* name;
    const char* tag;
    int shape;
    float wallAbove;  // wall centre minus avatar centre
    bool noDeath;
    bool dies;
  };
  // The walls here are 1 unit high, so a centre at -0.5 puts the top face exactly level with the
  // avatar's centre, which still counts as a side hit. At -0.51 the top is 0.01 below the centre
  // and the contact is a landing. The limit from below mirrors this at 0.5 and 0.51. Hazards have
  // no such band: one 3 units above still kills.
  const Case cases[] = {
      {"side", "Wall", kCube, 0.0f, false, true},
      {"side, at the top face", "Wall", kCube, -0.5f, false, true},
      {"side, at the bottom face", "Wall", kCube, 0.5f, false, true},
      {"landing on top", "Wall", kCube, -0.51f, false, false},
      {"bumping from below", "Wall", kCube, 0.51f, false, false},
      {"hedron into a wall", "Wall", kHedron, 0.0f, false, false},
      {"hazard", "Hazard", kCube, 3.0f, false, true},
      {"hedron into a hazard", "Hazard", kHedron, 0.0f, false, true},
      {"wave into a hazard", "Hazard", kWave, 0.0f, false, true},
      {"noDeath wall", "Wall", kCube, 0.0f, true, false},
      {"noDeath hazard", "Hazard", kCube, 0.0f, true, false},
      {"untagged", "Untagged", kCube, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o;
    o.shape = c.shape;
    PlayerWorld w(o);
    w.player->noDeath = c.noDeath;
    w.Settle(5);
    w.player->OnCollisionEnter(ContactWith(w, c.tag, c.wallAbove));
    EXPECT_EQ(w.player->dead, c.dies);
  }
}

// Guards against a fixed half height of 0.5. The top face is at -1.4 + 3.0 / 2 = 0.1 and kills,
// whereas a half height of 0.5 would place it at -0.9 and pass for a landing.
TEST(PlayerCollision, TallerWallsMeasureTheirOwnHeight) {
  PlayerWorld w;
  w.Settle(5);
  w.player->OnCollisionEnter(ContactWith(w, "Wall", -1.4f, 3.0f));  // top face 0.1 above the centre
  EXPECT_TRUE(w.player->dead);
}

TEST(PlayerCollision, RunningIntoABlockDiesLandingOnOneSurvives) {
  {
    PlayerWorld w;
    AddBox("Block", {12, 0, 0}, {1, 1, 1}, kGroundLayer, "Wall");
    // At 0.208 units a step, 150 steps cover about 31 units, well beyond the block at 12. The loop
    // stops at the death, and the limit keeps a missed hit from running on without end.
    for (int i = 0; i < 150 && !w.player->dead; ++i) w.Step();
    EXPECT_TRUE(w.player->dead) << "ran into the side";
    EXPECT_EQ(player::CurrentRunOutcome(), player::RunOutcome::Dead);
  }
  {
    PlayerWorld w;
    // The block spans x from -10 to 50 and its top is at 0.5. The avatar dropped from 3 comes to
    // rest with its centre half a unit above that, at 1.0, and 60 steps (about 12.5 units) do not
    // carry it off the far end.
    AddBox("Block", {20, 0, 0}, {60, 1, 4}, kGroundLayer, "Wall");
    w.avatar()->SetLocalPosition({0, 3, 0});
    w.Step(60);
    EXPECT_FALSE(w.player->dead) << "landed on top";
    EXPECT_NEAR(w.height(), 1.0f, 0.02f);
    EXPECT_TRUE(w.player->onGround);
  }
  {
    PlayerWorld w;
    // The underside is at 2.25 - 0.75 = 1.5, which leaves one unit of headroom above a cube whose
    // centre runs at height 0.
    AddBox("Low Ceiling", {30, 2.25f, 0}, {40, 1.5f, 4}, kGroundLayer, "Wall");
    w.Settle(30);  // now under the block
    w.Press();
    w.Step(30);
    EXPECT_FALSE(w.player->dead) << "bumped it from below";
  }
}

TEST(PlayerDeath, BackspaceKillsEvenWithNoDeathAndWhilePaused) {
  PlayerWorld w;
  w.player->noDeath = true;
  w.Settle(5);
  // The static flag is set directly instead of calling Pause(), so only the flag changes. It
  // outlives the world and must be cleared at the end, or later tests would start paused.
  PauseMenuManager::paused = true;
  w.Press(bp::Key::Backspace);
  EXPECT_TRUE(w.player->dead);
  EXPECT_FALSE(w.rig.root->activeSelf()) << "death stops the follower's group";
  PauseMenuManager::paused = false;
}

TEST(PlayerDeath, FirstEndWinsAndEachActsOnce) {
  PlayerWorld w;
  w.Settle(5);
  w.player->Win();
  EXPECT_TRUE(w.player->dead);
  EXPECT_FALSE(w.rig.carrier->activeSelf());
  EXPECT_TRUE(w.rig.root->activeSelf()) << "a win stops the avatar; the follower runs on";
  // Counted after the first win, so the later comparison shows only whether the second Win() added
  // another effect.
  const size_t wins = bp::World::Current().FindObjectsOfType<WinScript>().size();
  // A death that still acted here would switch off the follower's group, add a DeathScript and
  // change the result line. The checks below cover all three.
  w.player->Die(true);
  w.player->Win();
  EXPECT_TRUE(w.rig.root->activeSelf());
  EXPECT_EQ(bp::World::Current().FindObjectsOfType<WinScript>().size(), wins);
  EXPECT_TRUE(bp::World::Current().FindObjectsOfType<DeathScript>().empty());
  // rfind with position 0 can match only at the start of the string, so a result of 0 means the
  // line begins with this prefix.
  EXPECT_EQ(player::RunResultLine().rfind("result: won distance=", 0), 0u);
}

TEST(PlayerDeath, NoDeathAlsoForbidsTheWin) {
  PlayerWorld w;
  w.player->noDeath = true;
  w.Settle(5);
  // noDeath blocks Win() as well as contacts, while the Backspace key gets past it, as the test
  // above shows.
  w.player->Win();
  EXPECT_FALSE(w.player->dead);
}

TEST(PlayerDeath, FinishFiresOnceForThePlayerOnly) {
  PlayerWorld w;
  w.Settle(5);
  // Finish and crate stand behind the start of the path, out of the avatar's way, so the direct
  // OnTriggerStay calls are what activates the finish.
  bp::GameObject* go = AddBox("Finish", {-100, 0, 0}, {1, 1, 1}, kTriggerLayer, "Finish", true);
  auto* finish = go->AddComponent<FinishScript>();
  bp::GameObject* crate = AddBox("Crate", {-200, 0, 0}, {1, 1, 1});
  finish->OnTriggerStay(crate->GetComponent<bp::BoxCollider>());
  EXPECT_FALSE(finish->activated);
  // The finish tells the player by its collider. Activation leads to a win, and a win sets `dead`
  // too, so that flag alone does not tell a win from a death.
  finish->OnTriggerStay(w.player->CubeCollider.get());
  EXPECT_TRUE(finish->activated);
  EXPECT_TRUE(w.player->dead);
}

namespace {
int gSceneBuilds = 0;
// Each build overwrites this pointer. After a reload it names the new attempt's player, and a
// pointer saved earlier belongs to the scene that was replaced.
PlayerScript* gScenePlayer = nullptr;
void RegisterTestLevel() {
  // The builder runs on every load of the level, so a raised counter is the proof of a reload. It
  // has no captures and reports through the two globals.
  bp::SceneManager::Register("Player Test Level", [] {
    ++gSceneBuilds;
    bp::GameObject* pathObject = bp::World::Current().CreateGameObject("Path");
    auto* path = pathObject->AddComponent<bp::PathCreator>();
    const bp::Vector3 anchors[] = {{0, 0, 0}, {5000, 0, 0}};
    path->SetBezierPath(bp::BezierPath(std::span<const bp::Vector3>(anchors)));
    // The floor's top is at -0.75 + 0.25 = -0.5, so a one-unit avatar stands with its centre on
    // the path.
    AddBox("Floor", {2500, -0.75f, 0}, {6000, 0.5f, 60});
    AvatarRigOptions options;
    AvatarRig rig = BuildAvatarRig(options);
    rig.follower->splinePath = path;
    gScenePlayer = rig.player;
    bp::GameObject* menu = bp::World::Current().CreateGameObject("Pause Menu");
    auto* pause = menu->AddComponent<PauseMenuManager>();
    bp::GameObject* square = bp::World::Current().CreateGameObject("Blackout");
    square->AddComponent<bp::SpriteRenderer>()->color = bp::Color{0, 0, 0, 0};
    square->SetActive(false);
    pause->blackoutSquare = square;
  });
}
}  // namespace

TEST(PlayerDeath, DeathReloadsTheSceneAfterOnePointTwoSecondsOfGameTime) {
  bp::Engine engine;
  engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  // The run's outcome is kept outside the scene, so an end recorded by an earlier test has to be
  // cleared first.
  player::ResetRun();
  RegisterTestLevel();
  gSceneBuilds = 0;
  ASSERT_TRUE(engine.LoadSceneNow("Player Test Level"));
  for (int i = 0; i < 10; ++i) engine.RunFixedStepFrame();
  PlayerScript* first = gScenePlayer;
  first->Die(false);
  EXPECT_EQ(player::RunResultLine().rfind("result: dead distance=", 0), 0u);
  EXPECT_TRUE(player::RunIsOver());
  // Paused game time holds the reload back.
  bp::Time::SetTimeScale(0.0f);
  // 200 frames are 3.3 s of real time, far more than the delay, so a reload timed by the real
  // clock would show up here.
  for (int i = 0; i < 200; ++i) engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(gSceneBuilds, 1);
  bp::Time::SetTimeScale(1.0f);
  for (int i = 0; i < 71; ++i) engine.RunFrame(1.0f / 60.0f);  // 1.183 s
  EXPECT_EQ(gSceneBuilds, 1);
  // The total is now 74 frames or 1.233 s. Frame 72 falls on 1.2 s itself, where rounding could go
  // either way, so the checks stay clear of it on both sides.
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(gSceneBuilds, 2);
  EXPECT_FALSE(gScenePlayer->dead);
  engine.RunFixedStepFrame();
  // distanceTravelled is static and survives the reload by itself, so a small value here means
  // that the new attempt has reset it.
  EXPECT_LT(PathFollower::distanceTravelled, 1.0f) << "a new attempt starts from 0";
}

TEST(PlayerDeath, WinStartsTheBlackoutAfterFourSeconds) {
  bp::Engine engine;
  engine.AddSystem(std::make_unique<bp::PhysicsSystem>());
  RegisterTestLevel();
  ASSERT_TRUE(engine.LoadSceneNow("Player Test Level"));
  bp::GameObject* music = bp::World::Current().CreateGameObject("Practice Music");
  music->SetTag("EternalMusic");
  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  bp::Ref<bp::GameObject> musicRef = music;
  for (int i = 0; i < 10; ++i) engine.RunFixedStepFrame();
  gScenePlayer->Win();
  bp::Ref<PauseMenuManager> pause = bp::World::Current().FindObjectOfType<PauseMenuManager>();
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(musicRef) << "the win effect ends the practice music";
  for (int i = 0; i < 230; ++i) engine.RunFrame(1.0f / 60.0f);  // 3.88 s
  EXPECT_FALSE(pause->blackoutSquare->activeSelf());
  // This makes 243 frames, or 4.05 s. The fade has only just begun, which is why the alpha must
  // still be below 1.
  for (int i = 0; i < 10; ++i) engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(pause);
  EXPECT_TRUE(pause->blackoutSquare->activeSelf());
  EXPECT_LT(pause->blackoutSquare->GetComponent<bp::SpriteRenderer>()->color.a, 1.0f) << "the fade takes a second";
}

TEST(PlayerDeath, ResultLineWhileRunning) {
  PlayerWorld w;
  // Eleven steps give ten moves, as the first step covers no distance.
  w.Step(11);
  const std::string line = player::RunResultLine();
  EXPECT_EQ(line.rfind("result: running distance=", 0), 0u) << line;
  EXPECT_NE(line.find("distance=2.08"), std::string::npos) << line;  // 10 moving steps x 0.208
}

TEST(PlayerStart, StartOutsidePracticeEndsThePracticeMusic) {
  bp::Engine engine;
  bp::GameObject* music = engine.world().CreateGameObject("Practice Music");
  music->SetTag("EternalMusic");
  bp::Ref<bp::GameObject> ref = music;
  // Practice mode and the distance are both static. Setting them here gives the start something to
  // clear and keeps it independent of the tests that ran before.
  PauseMenuManager::inPracticeMode = false;
  PathFollower::distanceTravelled = 77.0f;
  AvatarRigOptions options;
  options.withCamera = false;
  AvatarRig rig = BuildAvatarRig(options);
  engine.RunFixedStepFrame();
  engine.RunFrame(0.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(PathFollower::distanceTravelled, 0.0f);
  EXPECT_EQ(rig.player->pathFollower.get(), rig.follower);
}
