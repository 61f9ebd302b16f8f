// The same level and the same input give the same run: every second of game
// time the whole world's state hashes alike in two runs. This is what makes a
// recorded replay trustworthy. One level per avatar mode, each played by its
// recorded replay from start to end.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/RecordedRun.h"
#include "game/menus/LevelProgressHud.h"
#include "game/player/PlayerScript.h"
#include "game/player/RunResult.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"

namespace beatpath {
namespace {

class StateHash {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  void Add(const bp::Vector3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const bp::Quaternion& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// Every live object's name, active flag, pose and scale, the avatar's own
// numbers, the generator's progress and the run's outcome.
uint64_t WorldStateHash() {
  StateHash h;
  const bp::World& world = bp::World::Current();
  for (const bp::GameObject* go : world.objects()) {
    if (!go || go->isTemplate()) continue;
    for (char c : go->name) h.Add(c);
    h.Add(go->activeInHierarchy());
    h.Add(go->transform()->position());
    h.Add(go->transform()->rotation());
    h.Add(go->transform()->localScale());
  }
  if (auto* avatar = world.FindObjectOfType<PlayerScript>(true)) {
    h.Add(avatar->vsp), h.Add(avatar->zsp), h.Add(avatar->grav), h.Add(avatar->speed);
    h.Add(avatar->onGround), h.Add(avatar->dead), h.Add(avatar->isSmall), h.Add(avatar->gravDirection);
    h.Add(avatar->isCube), h.Add(avatar->isRocket), h.Add(avatar->isWave), h.Add(avatar->isHedron),
        h.Add(avatar->isUfo);
  }
  if (auto* generator = world.FindObjectOfType<WorldGenerator>(true)) h.Add(generator->arrayIndex);
  h.Add(PathFollower::distanceTravelled);
  h.Add(static_cast<int>(player::CurrentRunOutcome()));
  return h.value();
}

int ModeOf(const PlayerScript& avatar) {
  if (avatar.isRocket) return kRocket;
  if (avatar.isWave) return kWave;
  if (avatar.isHedron) return kHedron;
  if (avatar.isUfo) return kUfo;
  return kCube;
}

struct ReplayRun {
  std::vector<uint64_t> hashEachSecond;
  std::set<int> modes;
  player::RunOutcome outcome = player::RunOutcome::Running;
};

ReplayRun PlayReplay(const std::string& scene) {
  ReplayRun run;
  std::string error;
  auto script = bp::InputScript::Load(std::string(BEATPATH_REPLAYS_DIR) + "/" + scene + ".replay", &error);
  EXPECT_TRUE(script) << error;
  if (!script) return run;
  // Run by hand, outside CTest, the runs still keep off the player's own progress.
  ::setenv("BEATPATH_DATA_DIR", ::testing::TempDir().c_str(), 0);
  RegisterBuiltinLevelScenes();
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  AddGameSystems(engine, true);
  player::ResetRun();
  LevelProgressHud::EndSession();  // each run is a first visit to the level
  player::PlayingRecordingScope recording;
  EXPECT_TRUE(engine.LoadSceneNow(scene));
  engine.SetInputScript(&*script);
  const int fps = script->framesPerSecond();
  for (int frame = 1; frame <= fps * 200 && !RunIsOver(); ++frame) {
    engine.RunFrame(1.0f / static_cast<float>(fps));
    if (auto* avatar = bp::World::Current().FindObjectOfType<PlayerScript>()) run.modes.insert(ModeOf(*avatar));
    if (frame % fps == 0) run.hashEachSecond.push_back(WorldStateHash());
  }
  run.hashEachSecond.push_back(WorldStateHash());
  run.outcome = player::CurrentRunOutcome();
  return run;
}

struct ModeLevel {
  int mode;
  const char* scene;  // a level that plays in that mode early on
};
void PrintTo(const ModeLevel& c, std::ostream* os) { *os << c.scene; }

class Determinism : public ::testing::TestWithParam<ModeLevel> {};

TEST_P(Determinism, TwoRunsOfTheSameReplayHashAlikeEverySecond) {
  const ModeLevel& c = GetParam();
  const ReplayRun first = PlayReplay(c.scene);
  const ReplayRun second = PlayReplay(c.scene);
  EXPECT_EQ(first.outcome, player::RunOutcome::Won) << c.scene;
  EXPECT_TRUE(first.modes.count(c.mode)) << c.scene << " never played mode " << c.mode;
  ASSERT_GT(first.hashEachSecond.size(), 30u) << c.scene;
  ASSERT_EQ(first.hashEachSecond.size(), second.hashEachSecond.size()) << c.scene;
  for (size_t s = 0; s < first.hashEachSecond.size(); ++s)
    ASSERT_EQ(first.hashEachSecond[s], second.hashEachSecond[s]) << c.scene << " differs at second " << s + 1;
  // The hash follows the run: the world is not standing still.
  EXPECT_NE(first.hashEachSecond[1], first.hashEachSecond[2]) << c.scene;
}

INSTANTIATE_TEST_SUITE_P(OneLevelPerMode, Determinism,
                         ::testing::Values(ModeLevel{kCube, "Delightful Dance"}, ModeLevel{kRocket, "Aircraft"},
                                           ModeLevel{kWave, "Blip Stream"}, ModeLevel{kHedron, "Shadow Siege"},
                                           ModeLevel{kUfo, "Moon Raiders"}),
                         [](const auto& info) {
                           std::string name = info.param.scene;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace beatpath
