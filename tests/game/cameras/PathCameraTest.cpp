// The path editor's free camera: turning by pixels, flying only with the
// right button, the wheel, the speed that stays, the help panel and reset.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/cameras/PathCamera.h"

using namespace beatpath;
using bp::Vector3;

namespace {

constexpr float kDt = 0.1f;

struct CameraWorld {
  CameraWorld() {
    bp::Input::Reset();
    bp::GameObject* go = engine.world().CreateGameObject("Path Camera");
    go->transform()->SetPosition({5, 10, -20});
    // The scene's rotation is forgotten by the first drag.
    go->transform()->SetLocalEulerAngles({30, 40, 0});
    camera = go->AddComponent<PathCamera>();
    help = engine.world().CreateGameObject("Help Panel");
    help->SetActive(false);
    camera->helpMenu = help;
    Move({100, 100});
    Frame();  // starts, notes the pointer
  }
  ~CameraWorld() { bp::Input::Reset(); }
  void Frame() { engine.RunFrame(kDt); }
  void Move(bp::Vector2 at) {
    bp::InputEvent e;
    e.type = bp::InputEvent::Type::MouseMove;
    e.position = at;
    bp::Input::QueueEvent(e);
  }
  void Key(bp::Key key, bool down) {
    bp::Input::QueueEvent(down ? bp::InputScript::KeyDown(key) : bp::InputScript::KeyUp(key));
  }
  void RightButton(bool down) {
    bp::Input::QueueEvent(down ? bp::InputScript::MouseDown(1, {100, 100}) : bp::InputScript::MouseUp(1, {100, 100}));
  }
  void Scroll(float steps) {
    bp::InputEvent e;
    e.type = bp::InputEvent::Type::Scroll;
    e.scroll = {0, steps};
    bp::Input::QueueEvent(e);
  }
  Vector3 position() const { return camera->transform()->position(); }

  bp::Engine engine;
  PathCamera* camera = nullptr;
  bp::GameObject* help = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(PathCamera, StartNotesTheResetPosition) {
  CameraWorld w;
  ExpectNear(w.camera->resetPos, {5, 10, -20});
}

TEST(PathCamera, FirstDragTurnsFromZeroByPixels) {
  CameraWorld w;
  w.RightButton(true);
  w.Move({130, 80});  // 30 right, 20 down
  w.Frame();
  ExpectNear(w.camera->angles, {20, 30, 0});
  const Vector3 e = w.camera->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-3f);
  EXPECT_NEAR(e.y, 30, 1e-3f);
  // The turn does not depend on the frame time: a longer frame turns no more.
  w.Move({140, 80});
  w.engine.RunFrame(1.0f);
  ExpectNear(w.camera->angles, {20, 40, 0});
}

TEST(PathCamera, PointerMovesWithoutTheRightButtonDoNotTurn) {
  CameraWorld w;
  w.Move({400, 300});
  w.Frame();
  ExpectNear(w.camera->angles, {0, 0, 0});
}

TEST(PathCamera, FlyingKeysOnlyWithTheRightButton) {
  struct Case {
    const char* name;
    bool w, a, s, d, shift, right;
    Vector3 move;  // per second, in the unturned camera's axes
  };
  const float diag = 20.0f;
  const Case cases[] = {
      {"W flies forward", true, false, false, false, false, true, {0, 0, 20}},
      {"S flies back", false, false, true, false, false, true, {0, 0, -20}},
      {"W and S cancel", true, false, true, false, false, true, {0, 0, 0}},
      {"A and D cancel", false, true, false, true, false, true, {0, 0, 0}},
      {"W and D fly diagonally at root 2 the speed", true, false, false, true, false, true, {diag, 0, diag}},
      {"Shift flies fast", true, false, false, false, true, true, {0, 0, 50}},
      {"without the right button nothing", true, false, false, false, false, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraWorld w;
    if (c.right) w.RightButton(true);
    if (c.w) w.Key(bp::Key::W, true);
    if (c.a) w.Key(bp::Key::A, true);
    if (c.s) w.Key(bp::Key::S, true);
    if (c.d) w.Key(bp::Key::D, true);
    if (c.shift) w.Key(bp::Key::LeftShift, true);
    const Vector3 start = w.position();
    w.Frame();
    ExpectNear(w.position() - start, c.move * kDt);
  }
}

TEST(PathCamera, ScrollMovesAlongTheViewAtTheSpeedLastUsed) {
  CameraWorld w;
  // Before any drag the camera still looks the way the scene turned it.
  const Vector3 view = w.camera->transform()->forward();
  Vector3 start = w.position();
  w.Scroll(1);
  w.Frame();
  // 50 view directions x 20 units/s x 0.1 s.
  ExpectNear(w.position() - start, view * 100);
  start = w.position();
  w.Scroll(-2);
  w.Frame();
  ExpectNear(w.position() - start, view * -100);

  // Flying fast once keeps the wheel fast until the button is held without Shift.
  w.RightButton(true);
  w.Key(bp::Key::LeftShift, true);
  w.Frame();
  w.RightButton(false);
  w.Key(bp::Key::LeftShift, false);
  w.Frame();
  EXPECT_FLOAT_EQ(w.camera->camSpdCurrent, 50.0f);
  start = w.position();
  w.Scroll(1);
  w.Frame();
  ExpectNear(w.position() - start, {0, 0, 250});
  w.RightButton(true);
  w.Frame();
  EXPECT_FLOAT_EQ(w.camera->camSpdCurrent, 20.0f);
}

TEST(PathCamera, HelpPanelStopsEverythingAndKeepsTheLastPointer) {
  CameraWorld w;
  w.RightButton(true);
  w.Frame();
  w.help->SetActive(true);
  const Vector3 start = w.position();
  w.Key(bp::Key::W, true);
  w.Scroll(1);
  w.Move({160, 100});
  w.Frame();
  w.Move({190, 100});
  w.Frame();
  ExpectNear(w.position(), start);
  ExpectNear(w.camera->angles, {0, 0, 0});
  // Closed with the button still held: the whole movement since it opened turns at once.
  w.help->SetActive(false);
  w.Key(bp::Key::W, false);
  w.Frame();
  ExpectNear(w.camera->angles, {0, 90, 0});
}

TEST(PathCamera, ResetDuringADragStartsAgainFromZero) {
  CameraWorld w;
  w.RightButton(true);
  w.Key(bp::Key::W, true);
  w.Move({150, 100});
  w.Frame();
  ASSERT_GT(Vector3::Distance(w.position(), {5, 10, -20}), 0.5f);
  w.camera->ResetPosition();
  ExpectNear(w.position(), {5, 10, -20});
  ExpectNear(w.camera->angles, {0, 0, 0});
  EXPECT_NEAR(bp::Quaternion::Angle(w.camera->transform()->rotation(), bp::Quaternion::identity()), 0.0f, 1e-3f);
  w.Key(bp::Key::W, false);
  w.Move({160, 100});
  w.Frame();
  ExpectNear(w.camera->angles, {0, 10, 0});
}
