/*
 * Feeds text scripts to an Engine and checks what behaviours read from Input during each frame's
 * Update. The watcher components keep one entry per frame, so a whole run is compared with an
 * expected list. Other tests cover the script's text form, the pointer lock and key names without
 * running a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

using namespace bp;

namespace {
struct JumpWatcher : Behaviour {
  BP_COMPONENT(JumpWatcher)
 public:
  std::vector<std::string> seen;
  void Update() override {
    // One letter per query that answers true, so a key pressed this frame gives DH and a quiet
    // frame gives an empty string.
    std::string s;
    if (Input::GetKeyDown(Key::Space)) s += "D";
    if (Input::GetKey(Key::Space)) s += "H";
    if (Input::GetKeyUp(Key::Space)) s += "U";
    if (Input::GetMouseButtonUp(0)) s += "M";
    seen.push_back(s);
  }
};
}  // namespace

TEST(CoreInput, ScriptGivesPressedHeldReleasedPerFrame) {
  std::string error;
  auto script = InputScript::Parse(
      "# a tap and a hold\n"
      "fps 50\n"
      "frame 2 down Space\n"
      "frame 4 up Space\n"
      "frame 5 down Space\n"
      "frame 5 up Space\n"
      "time 0.12 down Mouse0 10 20\n"
      "time 0.14 up Mouse0 10 20\n",
      &error);
  ASSERT_TRUE(script) << error;
  Engine engine;
  // The engine gets the address of the script, which is declared before it and so outlives it.
  // Finished() below reads the same object that the frames advanced.
  engine.SetInputScript(&*script);
  auto* w = engine.world().CreateGameObject("w")->AddComponent<JumpWatcher>();
  for (int i = 0; i < 9; ++i) engine.RunFrame(0.02f);
  // Frames count from 1. The tap within frame 5 gives D and U but no H. At 50 fps a time t falls
  // in frame t * 50 + 1, so the release at 0.14 is seen in frame 8; the press in frame 7 leaves no
  // letter because only the button's release is watched.
  const std::vector<std::string> expected = {"", "DH", "H", "U", "DU", "", "", "M", ""};
  EXPECT_EQ(w->seen, expected);
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
  EXPECT_TRUE(script->Finished());
}

TEST(CoreInput, ScriptRoundTripsAndRejectsBadLines) {
  std::string error;
  auto script = InputScript::Parse("frame 3 down Up\nframe 9 text hello world\nframe 10 scroll -1\n", &error);
  ASSERT_TRUE(script) << error;
  auto again = InputScript::Parse(script->ToText(), &error);
  ASSERT_TRUE(again) << error;
  ASSERT_EQ(again->entries().size(), 3u);
  EXPECT_EQ(again->entries()[1].event.text, "hello world");

  const char* bad[] = {"frame x down Space", "frame 1 down NoSuchKey", "sometime 1 down Space",
                       "frame 1 hop", "fps 0"};
  for (const char* line : bad) {
    error.clear();
    EXPECT_FALSE(InputScript::Parse(line, &error)) << line;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

namespace {
struct PointerWatcher : Behaviour {
  BP_COMPONENT(PointerWatcher)
 public:
  std::vector<Vector2> axes;
  void Update() override { axes.push_back({Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")}); }
};
}  // namespace

// The movement axes count pointer moves and a locked pointer's raw motion,
// one frame at a time; the first position ever seen and a click elsewhere
// are no movement.
TEST(CoreInput, PointerMovementAxesPerFrame) {
  std::string error;
  auto script = InputScript::Parse(
      "frame 1 move 640 360\n"
      "frame 2 move 660 350\n"
      "frame 2 move 670 355\n"
      "frame 4 down Mouse0 100 100\n"
      "frame 5 motion -25 40\n"
      "frame 5 motion 5 0\n"
      "frame 6 move 110 100\n",
      &error);
  ASSERT_TRUE(script) << error;
  auto again = InputScript::Parse(script->ToText(), &error);
  ASSERT_TRUE(again) << error;
  // Entry 4, counting from 0, is the first motion line; its type and signed values must survive
  // the trip through text.
  EXPECT_EQ(again->entries()[4].event.type, InputEvent::Type::MouseMotion);
  EXPECT_EQ(again->entries()[4].event.motion, (Vector2{-25, 40}));

  Engine engine;
  engine.SetInputScript(&*script);
  auto* w = engine.world().CreateGameObject("w")->AddComponent<PointerWatcher>();
  for (int i = 0; i < 7; ++i) engine.RunFrame(0.02f);
  // Movement is summed over the frame and scaled by 0.1: frame 2 goes from (640, 360) to (670,
  // 355), which is (30, -5) and reads (3, -0.5). The two motions of frame 5 add up to (-20, 40).
  // The click in frame 4 counts as no movement but does set the position, so frame 6 measures 10
  // from x = 100.
  const std::vector<Vector2> expected = {{0, 0}, {3.0f, -0.5f}, {0, 0}, {0, 0}, {-2.0f, 4.0f}, {1.0f, 0}, {0, 0}};
  ASSERT_EQ(w->axes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(w->axes[i].x, expected[i].x) << "frame " << i + 1;
    EXPECT_FLOAT_EQ(w->axes[i].y, expected[i].y) << "frame " << i + 1;
  }
}

TEST(CoreInput, PointerLockIsARequestClearedByReset) {
  // Input is static and outlives a single test, so the lock is cleared before the first check.
  Input::Reset();
  EXPECT_FALSE(Input::pointerLocked());
  Input::SetPointerLocked(true);
  EXPECT_TRUE(Input::pointerLocked());
  Input::Reset();
  EXPECT_FALSE(Input::pointerLocked());
}

TEST(CoreInput, EveryKeyNameReadsBackAsItsKey) {
  // The names scripts use, the meta keys among them, in enum order.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    const std::optional<Key> back = KeyFromName(KeyName(key));
    // Stops here on an unknown name, since the next line dereferences the result.
    ASSERT_TRUE(back) << KeyName(key);
    EXPECT_EQ(*back, key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("LeftMeta"), Key::LeftMeta);
  EXPECT_EQ(KeyFromName("RightMeta"), Key::RightMeta);
  EXPECT_STREQ(KeyName(Key::Z), "Z");
}
