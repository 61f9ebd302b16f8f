// The built-in levels on their songs: the song's clock along a level, the
// objects a player acts on, and the figures every level and the ten in menu
// order must hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "game/levels/builtin/BeatClock.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/LevelRhythm.h"

namespace beatpath {
namespace {

TEST(BeatClock, SpeedPortalsChangeThePaceFromTheirDistanceOn) {
  BeatClock clock(120, 0, 10);
  clock.ChangeSpeed(50, 20);
  struct Case {
    double distance, seconds;
  };
  for (const Case& c : {Case{0, 0}, Case{25, 2.5}, Case{50, 5}, Case{70, 6}, Case{150, 10}}) {
    EXPECT_NEAR(clock.SecondsAt(c.distance), c.seconds, 1e-9) << c.distance;
    EXPECT_NEAR(clock.DistanceAt(c.seconds), c.distance, 1e-9) << c.seconds;
  }
}

TEST(BeatClock, SwingDelaysTheOffQuarterBeats) {
  BeatClock clock(120, 0.25, 10);  // a quarter-beat lasts 0.125 s
  EXPECT_NEAR(clock.QuarterBeatTime(2), 0.25, 1e-12);
  EXPECT_NEAR(clock.QuarterBeatTime(3), 0.375 + 0.03125, 1e-12);
  EXPECT_NEAR(clock.OffBeat(0.40625), 0.0, 1e-12);
  EXPECT_NEAR(clock.OffBeat(0.375), 0.03125, 1e-12) << "the straight position is off the swung beat";
}

Grid TableOf(std::initializer_list<std::array<int32_t, 5>> rows) {
  Grid g(static_cast<int>(rows.size()) + 1, kLevelGridColumns);
  int r = 0;
  for (const auto& row : rows) {
    for (int c = 0; c < 5; ++c) g.at(r, c) = row[static_cast<size_t>(c)];
    ++r;
  }
  g.at(r, 1) = kSentinelDistance;
  return g;
}

// 150 BPM at 10 units/s: a quarter-beat every unit, a beat every four.
BuiltinLevelInfo TestLevel() {
  BuiltinLevelInfo info{};
  info.sceneName = "Test";
  info.bpm = 150;
  info.startSpeed = 10;
  info.x = {0, 200};
  return info;
}

TEST(LevelRhythm, CountsTheFirstObstacleOfAGroupAndWhatAPadCarriesOverNot) {
  const Grid table = TableOf({
      {kSpike, 8, 0, 0, 0}, {kSpike, 9, 0, 0, 0},           // a double spike: one action
      {kPad, 16, 0, 0, 0},  {kSpike, 17, 0, 0, 0},          // the pad carries the cube over its spike
      {kOrb, 24, 1, 0, 0},                                   // an orb
      {kColorChanger, 30, 9, 0, 90}, {kDecoSaw, 30, 9, 0, 0},  // nothing to act on
      {kFinish, 40, 0, 0, 0},
  });
  const LevelRhythm rhythm(TestLevel(), table);
  std::vector<int32_t> xs;
  for (const RhythmAction& a : rhythm.actions()) xs.push_back(a.x);
  EXPECT_EQ(xs, (std::vector<int32_t>{8, 16, 24}));
  const RhythmFigures f = rhythm.Figures();
  EXPECT_EQ(f.onBeat, 3);
  EXPECT_NEAR(f.seconds, 4.0, 1e-9);
  EXPECT_NEAR(f.tightestGap, 0.8, 1e-9);
  EXPECT_NEAR(f.longestGap, 1.6, 1e-9) << "from the orb to the finish";
}

TEST(LevelRhythm, ALiningAsksOnlyAtItsStartAndGatesInsideItCount) {
  std::vector<std::array<int32_t, 5>> rows{{kRocketPortal, 10, 0, 0, 0}};
  for (int32_t x = 10; x <= 30; ++x) rows.push_back({kBlock, x, 10, 0, 0});  // the ceiling
  rows.push_back({kBlock, 20, 1, 0, 0});
  rows.push_back({kBlock, 20, 2, 0, 0});  // a gate of two blocks: one action
  rows.push_back({kFinish, 60, 0, 0, 0});
  Grid table(static_cast<int>(rows.size()) + 1, kLevelGridColumns);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) table.at(static_cast<int>(r), c) = rows[r][static_cast<size_t>(c)];
  table.at(static_cast<int>(rows.size()), 1) = kSentinelDistance;
  std::vector<int32_t> xs;
  const LevelRhythm rhythm(TestLevel(), table);
  for (const RhythmAction& a : rhythm.actions()) xs.push_back(a.x);
  EXPECT_EQ(xs, (std::vector<int32_t>{10, 10, 20}));
}

TEST(LevelRhythm, AnObjectBetweenQuarterBeatsIsOffTheBeat) {
  // At 10.4 units/s and 156 BPM a quarter-beat is one unit; a speed portal
  // to 15.6 at 100 makes it 1.5 units: 106 is four quarter-beats on, 110 is
  // two thirds of one past the sixth.
  BuiltinLevelInfo info = TestLevel();
  info.bpm = 156;
  info.startSpeed = 10.4f;
  const Grid table = TableOf({{kSpike, 40, 0, 0, 0}, {kSpeed3, 100, 0, 0, 0}, {kSpike, 106, 0, 0, 0},
                              {kSpike, 110, 0, 0, 0}, {kFinish, 150, 0, 0, 0}});
  const LevelRhythm rhythm(info, table);
  std::vector<bool> onBeat;
  for (const RhythmAction& a : rhythm.actions()) onBeat.push_back(a.offBeat <= 0.020);
  EXPECT_EQ(onBeat, (std::vector<bool>{true, true, true, false}));
}

// The ten levels themselves.
TEST(BuiltinLevelRhythm, EveryLevelIsOnTheBeatAndNeverLeavesThePlayerIdle) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    const RhythmFigures f = LevelRhythm(info, BuiltinTableOfSave(info.saveNumber)).Figures();
    std::printf("%-17s %6.1f BPM  %3d actions  %5.1f %% on the beat  %.2f/s  tightest %.3f s  longest %.2f s\n",
                info.sceneName, info.bpm, f.actions, 100.0 * f.alignedShare, f.actionsPerSecond, f.tightestGap,
                f.longestGap);
    EXPECT_GE(f.actions, 50) << info.sceneName;
    EXPECT_GE(f.alignedShare, 0.9) << info.sceneName;
    EXPECT_LE(f.longestGap, 4.0) << info.sceneName;
  }
}

TEST(BuiltinLevelRhythm, DifficultyRisesInMenuOrder) {
  std::vector<RhythmFigures> figures;
  std::set<float> tempos;
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    figures.push_back(LevelRhythm(info, BuiltinTableOfSave(info.saveNumber)).Figures());
    tempos.insert(info.bpm);
  }
  EXPECT_EQ(tempos.size(), BuiltinLevels().size()) << "every song has a tempo of its own";
  for (size_t i = 1; i < figures.size(); ++i) {
    const char* name = BuiltinLevels()[i].sceneName;
    EXPECT_GT(figures[i].actionsPerSecond, figures[i - 1].actionsPerSecond) << name;
    EXPECT_LE(figures[i].tightestGap, figures[i - 1].tightestGap + 0.001) << name;
  }
  EXPECT_LT(figures.back().tightestGap, 0.5 * figures.front().tightestGap);
  EXPECT_GT(figures.back().actionsPerSecond, 1.5 * figures.front().actionsPerSecond);
}

}  // namespace
}  // namespace beatpath
