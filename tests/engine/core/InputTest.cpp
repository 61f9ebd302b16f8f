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
  engine.SetInputScript(&*script);
  auto* w = engine.world().CreateGameObject("w")->AddComponent<JumpWatcher>();
  for (int i = 0; i < 9; ++i) engine.RunFrame(0.02f);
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

TEST(CoreInput, EveryKeyNameReadsBackAsItsKey) {
  // The names scripts use, the meta keys among them, in enum order.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    const std::optional<Key> back = KeyFromName(KeyName(key));
    ASSERT_TRUE(back) << KeyName(key);
    EXPECT_EQ(*back, key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("LeftMeta"), Key::LeftMeta);
  EXPECT_EQ(KeyFromName("RightMeta"), Key::RightMeta);
  EXPECT_STREQ(KeyName(Key::Z), "Z");
}
