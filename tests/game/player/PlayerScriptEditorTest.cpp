// The player-made levels' controller: hedron gravity across mode changes,
// the cube's head probe, the orbs' second chance at a press, the centre-line
// snap to the nearest whole offset, the hedron's wall rule, the play-test's
// chosen start, and pads that learn their angle when a level grid spawns them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/player/TriggerScripts.h"
#include "game/runtime/WorldGenerator.h"
#include "tests/game/player/PlayerWorld.h"

using namespace beatpath;
using namespace beatpath::testing;
using bp::Vector3;

namespace {

constexpr float kGrav = 105.591f;

// The cast is unchecked. It holds only for worlds made with `editor` set, as EditorWorld does; on
// a built-in player it would be undefined behaviour.
PlayerScriptEditor* Editor(PlayerWorld& w) { return static_cast<PlayerScriptEditor*>(w.player); }

WorldOptions EditorWorld(int shape = kCube, float grav = -kGrav) {
  WorldOptions o;
  o.editor = true;
  o.shape = shape;
  o.grav = grav;
  return o;
}

// Takes a full offset, as the hedron's wall rule also looks sideways. The block is always one unit
// in size, so its faces lie 0.5 from its centre.
bp::Collision ContactWith(PlayerWorld& w, const char* tag, Vector3 offset) {
  bp::GameObject* go = AddBox(tag, {-50, 0, 0}, {1, 1, 1}, kGroundLayer, tag);
  bp::Transform* parent = w.avatar()->parent();
  go->transform()->SetPosition(parent->TransformPoint(w.avatar()->localPosition() + offset));
  bp::Collision c{};
  c.collider = go->GetComponent<bp::BoxCollider>();
  c.gameObject = go;
  return c;
}

}  // namespace

TEST(PlayerEditor, HedronGravityIsConvertedOnEnteringAndLeaving) {
  struct Case {
    const char* name;
    int from, to;
    float grav;          // before the change
    int gravDirection;   // before the change (hedron only)
    float expectGrav;
    int expectDirection;
  };
  // A hedron keeps grav negative and lets gravDirection choose the side, while the other modes use
  // the sign of grav. Entering upside-down therefore turns a positive grav negative and keeps
  // direction 2. Leaving from direction 2 makes grav positive, and leaving from the floor or a
  // side wall leaves it negative. Direction goes back to 0 when leaving.
  const Case cases[] = {
      {"normal cube into a hedron", kCube, kHedron, -kGrav, 0, -kGrav, 0},
      {"flipped cube into a hedron pulls to the ceiling", kCube, kHedron, kGrav, 2, -kGrav, 2},
      {"zero gravity counts as upside-down", kRocket, kHedron, 0.0f, 2, 0.0f, 2},
      {"hedron on the ceiling leaves upside-down", kHedron, kCube, -kGrav, 2, kGrav, 0},
      {"hedron on a side wall leaves normal", kHedron, kUfo, -kGrav, 1, -kGrav, 0},
      {"hedron on the other wall leaves normal", kHedron, kRocket, -kGrav, 3, -kGrav, 0},
      {"hedron on the floor leaves normal", kHedron, kWave, -kGrav, 0, -kGrav, 0},
      {"other changes leave gravity alone", kCube, kRocket, kGrav, 2, kGrav, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w(EditorWorld(c.from, c.grav));
    w.Settle(5);  // the mode flags of the starting shape
    // Written again after the settling steps, so the change starts from exactly the values in the
    // table whatever those steps did to them.
    w.player->grav = c.grav;
    w.player->gravDirection = c.gravDirection;
    // No step follows, so the results are those of the conversion alone. That is why a cube that
    // has just left the ceiling reads direction 0 although its grav is already positive.
    w.player->SetCubeShape(c.to);
    EXPECT_EQ(w.player->grav, c.expectGrav);
    EXPECT_EQ(w.player->gravDirection, c.expectDirection);
  }
}

TEST(PlayerEditor, FlippedCubeBecomesACeilingHedronAndBackAgain) {
  WorldOptions o = EditorWorld(kCube, kGrav);
  o.ceiling = true;
  o.ceilingBottom = 3.0f;
  PlayerWorld w(o);
  w.Settle(40);
  // The ceiling's underside is at 3.0 and the avatar's half height is 0.5, so standing on the
  // ceiling means a centre at 2.5.
  ASSERT_NEAR(w.height(), 2.5f, 0.05f) << "the flipped cube stands on the ceiling";
  w.player->SetCubeShape(kHedron);
  // Enough steps for a wrong conversion to show: if grav stayed positive with direction 2, the
  // hedron would be pulled to the floor, as it is with the built-in controller.
  w.Settle(40);
  EXPECT_TRUE(w.player->onGround);
  EXPECT_EQ(w.player->gravDirection, 2);
  EXPECT_LT(w.player->grav, 0.0f);
  EXPECT_NEAR(w.height(), 2.5f, 0.05f) << "the hedron stands on the ceiling";
  w.player->SetCubeShape(kCube);
  w.Settle(30);
  EXPECT_GT(w.player->grav, 0.0f);
  EXPECT_NEAR(w.height(), 2.5f, 0.05f) << "upside-down cube again";
}

TEST(PlayerEditor, CubeStopsRisingAtALowCeilingAndFallsBackAtOnce) {
  // Under a ceiling 1.5 units above the feet the built-in cube keeps its
  // upward speed while the ceiling holds it; the play-test's head probe
  // zeroes it, so it is back on the floor sooner.
  auto airSteps = [](bool editor) {
    // The same jump is run once with each controller, and everything but the `editor` flag is
    // equal, so the difference in air time comes from the controller.
    WorldOptions o;
    o.editor = editor;
    o.ceiling = true;
    o.ceilingBottom = 1.5f;
    PlayerWorld w(o);
    w.Settle(10);
    w.Press();
    w.Step();
    w.Release();
    // Starts at 1 because the step that took the press is already part of the jump.
    int steps = 1;
    bool stoppedAtTheCeiling = false;
    // Both conditions are needed: a step that reports ground contact while the avatar still has
    // vertical speed is not a landing. The limit of 200 ends the loop if it never lands.
    while (steps < 200 && !(w.player->onGround && w.player->vsp == 0.0f)) {
      w.Step();
      ++steps;
      // With the ceiling at 1.5 the centre can rise to 1.0 at most. Being above 0.9 without upward
      // speed means that the rise was stopped up there.
      if (w.height() > 0.9f && w.player->vsp <= 0.0f) stoppedAtTheCeiling = true;
    }
    return std::pair{steps, stoppedAtTheCeiling};
  };
  const auto [builtin, builtinStopped] = airSteps(false);
  const auto [editor, editorStopped] = airSteps(true);
  EXPECT_TRUE(editorStopped);
  EXPECT_LT(editor, builtin);
}

TEST(PlayerEditor, AFreshPressOffersItselfToAnOrbAfterTheStepThatUsedIt) {
  // Held since the start, so canHitOrb stays false; a release and a press
  // between two steps, inside an orb: only the play-test's controller fires it.
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "play-test controller" : "built-in controller");
    WorldOptions o;
    o.editor = editor;
    PlayerWorld w(o);
    // Pressed before the avatar settles and held throughout, so no release after landing can arm
    // canHitOrb.
    w.Press();
    w.Settle(30);
    ASSERT_FALSE(w.player->canHitOrb);
    const Vector3 at = w.avatar()->position();
    // The orb is 8 units long and centred 1 ahead, so it reaches 5 units past the avatar. At 0.208
    // a step, both steps below happen inside it.
    bp::GameObject* orbObject = AddBox("Orb", at + Vector3{1, 0, 0}, {8, 6, 8}, kTriggerLayer, nullptr, true);
    auto* orb = orbObject->AddComponent<OrbScript>();
    w.Step();
    ASSERT_FALSE(orb->activated) << "holding never fires an orb";
    // No step runs between the release and the press, so the controller never sees a step with the
    // key up. Only a remembered press can fire the orb.
    w.Release();
    w.Press();
    w.Step();
    EXPECT_EQ(orb->activated, editor);
    if (editor) {
      // The orb must clear the stored press, or the same press could be used a second time.
      EXPECT_FALSE(Editor(w)->jumpInputWasPressed) << "the orb used the press up";
    }
    w.Release();
  }
}

TEST(PlayerEditor, LeavingHedronModeSnapsToTheNearestWholeOffset) {
  struct Case {
    bool editor;
    float offset;
    float expect;
  };
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The built-in controller
  // ignores the offset and returns to the centre line at 0.
  const Case cases[] = {{true, 2.4f, 2.0f}, {true, 2.5f, 2.0f}, {true, 3.5f, 4.0f}, {true, -1.6f, -2.0f},
                        {false, 2.4f, 0.0f}, {false, 3.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.editor) + " at " + std::to_string(c.offset));
    WorldOptions o;
    o.editor = c.editor;
    PlayerWorld w(o);
    w.Settle(5);
    Vector3 p = w.avatar()->localPosition();
    // Only the sideways part is changed, so the avatar stays on the floor and a single step does
    // the snapping.
    p.x = c.offset;
    w.avatar()->SetLocalPosition(p);
    w.Step();
    EXPECT_NEAR(w.sideways(), c.expect, 1e-4f);
  }
}

TEST(PlayerEditor, AHedronDiesOnlyWithItsCentreInsideTheWallsSquare) {
  struct Case {
    const char* name;
    int shape;
    Vector3 wallOffset;  // wall centre minus avatar centre (sideways x, up y)
    bool dies;
  };
  // The square reaches 0.5 from the wall's centre on both axes. At 0.6 sideways or 0.6 above, the
  // hedron's centre is outside and it lives; at (0.4, 0.3) it is inside and dies. The cube ignores
  // the sideways distance, so the same 0.6 kills it.
  const Case cases[] = {
      {"hedron brushing past the side", kHedron, {0.6f, 0, 0}, false},
      {"hedron brushing past the other side", kHedron, {-0.6f, 0, 0}, false},
      {"hedron centre inside the square", kHedron, {0.4f, 0.3f, 0}, true},
      {"hedron above the block", kHedron, {0, -0.6f, 0}, false},
      {"cube beside the block is measured by height only", kCube, {0.6f, 0, 0}, true},
      {"cube landing on top", kCube, {0, -0.51f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w(EditorWorld(c.shape));
    w.Settle(5);
    w.player->OnCollisionEnter(ContactWith(w, "Wall", c.wallOffset));
    EXPECT_EQ(w.player->dead, c.dies);
  }
  PlayerWorld w(EditorWorld(kHedron));
  w.Settle(5);
  // Three units to the side is far outside the square, so a hazard kills by its tag alone, without
  // the position test used for walls.
  w.player->OnCollisionEnter(ContactWith(w, "Hazard", {3, 0, 0}));
  EXPECT_TRUE(w.player->dead) << "hazards kill a hedron too";
}

TEST(PlayerEditor, PlaytestStartPutsTheAvatarInTheChosenState) {
  struct Case {
    const char* name;
    PlaytestStart start;
    int shape;
    bool small;
    // The expected sign of grav, not the flag given in the start. An upside-down hedron has false
    // here because its grav stays negative and direction 2 holds it to the ceiling.
    bool upsideDown;
    int gravDirection;
  };
  const Case cases[] = {
      {"upside-down small rocket", {.distance = 120, .shape = kRocket, .mini = true, .upsideDown = true, .speed = 12.9f},
       kRocket, true, true, 2},
      {"upside-down hedron on the ceiling", {.distance = 40, .shape = kHedron, .upsideDown = true, .speed = 15.6f},
       kHedron, false, false, 2},
      {"normal wave", {.distance = 10, .shape = kWave, .speed = 10.4f}, kWave, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w(EditorWorld());
    // The controller's own start has to run before the chosen state is applied, since outside
    // practice it puts the distance back to 0.
    w.Step();
    Editor(w)->ApplyStart(c.start);
    // Distance and speed are compared before the next step moves the follower; the shape, size and
    // gravity are read after that step.
    EXPECT_FLOAT_EQ(PathFollower::distanceTravelled, c.start.distance);
    EXPECT_FLOAT_EQ(w.rig.follower->speed, c.start.speed);
    w.Step();
    EXPECT_EQ(w.player->GetCubeShape(), c.shape);
    EXPECT_EQ(w.player->isSmall, c.small);
    EXPECT_EQ(w.player->grav >= 0.0f, c.upsideDown);
    EXPECT_EQ(w.player->gravDirection, c.gravDirection);
    EXPECT_GT(PathFollower::distanceTravelled, c.start.distance);
  }
}

TEST(PlayerEditor, EveryPadKindLearnsItsRowsAngleWhenSpawned) {
  struct Case {
    bool editor;
    int index;
  };
  const Case cases[] = {{false, kPad},
                        {false, kGravityPad},
                        {false, kSmallPad},
                        {true, +EditorItem::JumpPad},
                        {true, +EditorItem::SmallPad},
                        {true, +EditorItem::GravityPad}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.editor ? "editor " : "built-in ") + std::to_string(c.index));
    PlayerWorld w;
    Grid grid(1, kLevelGridColumns);
    // A level row: column 0 holds the item, 1 the distance along the path, 2 the height and 4 the
    // angle. Columns not set here keep the grid's initial values.
    grid.at(0, 0) = c.index;
    grid.at(0, 1) = 30;
    grid.at(0, 4) = 180;
    int next = 0;
    // The row at 30 is due because spawning is asked for up to 100. Catalogue and index table must
    // be chosen by the same flag, as the item numbers of the two sets are not interchangeable.
    RowSpawner::SpawnDue(grid, next, 100.0f, c.editor ? EditorCatalogue() : BuiltinCatalogue(), w.rig.follower,
                         c.editor ? kEditorIndices : kBuiltinIndices, c.editor);
    auto pads = bp::World::Current().FindObjectsOfType<PadScript>();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0]->myAngle, 180.0f);
  }
}

TEST(PlayerEditor, ACeilingGravityPadFromTheGridActsOnlyOnAnUpsideDownAvatar) {
  // Turned to the ceiling (angle 180), the editor catalogue's gravity pad
  // flips an avatar running upside-down under it and leaves a normal one alone.
  struct Case {
    const char* name;
    float grav;
    int padHeight;
    bool flips;
  };
  const Case cases[] = {{"upside-down under the ceiling", kGrav, 2, true}, {"normal on the floor", -kGrav, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions o = EditorWorld(kCube, c.grav);
    // Both cases get the ceiling, so the only differences are the gravity and the pad's height.
    // The upside-down avatar needs it to run on, with its centre at 2.5.
    o.ceiling = true;
    o.ceilingBottom = 3.0f;
    PlayerWorld w(o);
    Grid grid(1, kLevelGridColumns);
    grid.at(0, 0) = +EditorItem::GravityPad;
    grid.at(0, 1) = 8;
    grid.at(0, 2) = c.padHeight;
    grid.at(0, 4) = 180;
    int next = 0;
    RowSpawner::SpawnDue(grid, next, 100.0f, EditorCatalogue(), w.rig.follower, kEditorIndices, true);
    // 80 steps cover about 16.6 units, twice the distance to the pad at 8.
    w.Step(80);  // past the pad
    // Compares the sign of grav with the one at the start, so a flip counts in either direction.
    const bool flipped = (w.player->grav > 0.0f) != (c.grav > 0.0f);
    EXPECT_EQ(flipped, c.flips);
    EXPECT_FALSE(w.player->dead);
  }
}
