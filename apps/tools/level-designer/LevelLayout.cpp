/*
 * Converts musical time into whole track distances, collects rows at them, and then checks and
 * exports the finished table. Sections ask for a distance, add rows and move the cursor; the
 * clock, the cursor, the speed and the last placed distance are shared by all these calls, so
 * their order shapes the level. Rows stay in the order they were added, and the caller must remove
 * repeats and sort them before the free functions below see them. Those functions return texts
 * about what is wrong and change nothing.
 */
#include "apps/tools/level-designer/LevelLayout.h"
#include "game/common/GameWords.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace designer {

namespace {
// A grid point keeps this far inside the song's 20 ms, so that rounding in
// the follower's steps cannot push it out.
constexpr double kGridSlack = 0.012;
}  // namespace

// The initialisers read the parameter rather than info_, because the public members are declared,
// and so initialised, before it.
LevelLayout::LevelLayout(const beatpath::BuiltinLevelInfo& info, uint32_t seed, double pace)
    : pace(pace),
      speed(info.startSpeed),
      hue(info.startHue),
      value(info.startValue),
      info_(info),
      clock_(info.bpm, info.swing, info.startSpeed),
      rng_(seed) {}

// At 10.4 units/s the slack is about 0.12 units, so many quarter-beats have no whole distance that
// passes.
bool LevelLayout::OnGrid(int32_t x) const { return clock_.OffBeat(clock_.SecondsAt(x)) <= kGridSlack; }

// Works in seconds, so speed changes are the clock's concern: at 120 bpm, 2 beats put the target 1
// s after the cursor. The search also goes backwards, so the result can lie before the target;
// Start() guards against crowding by taking the later of this and Next(lastPlaced).
int32_t LevelLayout::At(double beats) const {
  const double target = clock_.SecondsAt(cursor) + beats * 60.0 / info_.bpm;
  const long k0 = clock_.NearestQuarterBeat(target);
  // The nearest quarter-beat whose whole distance is on the grid; later ones
  // first on a tie, so objects never crowd the one before.
  for (long step = 0; step < 64; ++step) {
    for (long k : {k0 + step, k0 - step}) {
      if (step == 0 && k != k0) continue;
      const int32_t x = static_cast<int32_t>(std::lround(clock_.DistanceAt(clock_.QuarterBeatTime(k))));
      if (OnGrid(x)) return x;
    }
  }
  // Nothing within 63 quarter-beats either way fits, so the caller gets the plain rounded target,
  // off the grid and without notice.
  return static_cast<int32_t>(std::lround(clock_.DistanceAt(target)));
}

int32_t LevelLayout::OnGridFrom(double distance) const {
  // The tiny subtraction keeps a rounding error from costing a unit: 40.0000000001 still starts at
  // 40, not 41.
  const int32_t from = static_cast<int32_t>(std::ceil(distance - 1e-9));
  for (int32_t x = from; x < from + 64; ++x)
    if (OnGrid(x)) return x;
  return from;
}

void LevelLayout::Advance(double beats) { AdvanceSeconds(beats * 60.0 / info_.bpm); }

// The cursor stays fractional; snapping happens only when an object is placed, so rounding does
// not build up over sections.
void LevelLayout::AdvanceSeconds(double seconds) {
  cursor = clock_.DistanceAt(clock_.SecondsAt(cursor) + seconds);
}

void LevelLayout::Add(int32_t index, int32_t x, int32_t y, int32_t z, int32_t angle, int order) {
  rows.push_back(Row{index, x, y, z, angle, order});
  // Other kinds leave the spacing alone. The maximum is needed because a section may add rows
  // behind ones it has already placed.
  if (beatpath::LevelRhythm::IsObstacle(index) || beatpath::LevelRhythm::IsTrigger(index))
    lastPlaced = std::max(lastPlaced, static_cast<double>(x));
}

void LevelLayout::AddColour(int32_t x, double h, double v, int order) {
  // Keeps the fraction of a turn, so 1.25 and -0.75 both become 0.25.
  hue = h - std::floor(h);
  value = v;
  // The hue goes into the angle as a multiple of 5 degrees: negative when the
  // level's angles allow it, so levels without positive angles still get every hue.
  int32_t degrees = static_cast<int32_t>(std::lround(hue * 72.0)) * 5;
  if (degrees > 360) degrees = 360;
  int32_t angle = -degrees;
  // Hue 0.3 gives 110 degrees, tried as -110 first. The coin is tossed only if -110 fits and the
  // level reaches 360, so the angle range also decides how many random numbers are used.
  if (angle < info_.angle.min || (info_.angle.max >= 360 && Chance(0.5))) angle = degrees;
  if (angle > info_.angle.max) angle = -degrees;
  if (angle < info_.angle.min) {
    // A hue this level's angles cannot hold: take the nearest one they can.
    angle = hue > 0.5 + info_.angle.min / -720.0 ? 0 : info_.angle.min / 5 * 5;
    // Records the hue really written, since neither sign of the wanted one fitted. With a minimum
    // of -180, hue 0.7 becomes 0.5 and hue 0.8 becomes 0.
    hue = std::abs(angle) / 360.0;
  }
  // Value 0.5 gives 9; 1.0 gives 18 and is cut to 17, the highest CheckTable accepts.
  const int32_t brightness = std::clamp(static_cast<int32_t>(std::lround(v * 18.0)), std::max(0, info_.y.min), std::min(17, info_.y.max));
  Add(beatpath::kColorChanger, x, brightness, 0, angle, order);
}

// Speed and clock must change together: Next() multiplies by the speed, while At() and OnGrid()
// ask the clock. The portal must be one of the speed items, as it indexes the speed table.
void LevelLayout::AddSpeed(int32_t x, int portal) {
  Add(portal, x, 0, 0, 0);
  speed = beatpath::kPortalSpeeds[static_cast<size_t>(portal - kSpeed1)];
  clock_.ChangeSpeed(x, speed);
}

// All draws share one engine, so an extra call shifts every later choice in the level. Copying a
// layout copies the engine too, which lets DesignLevel drop a trial bar without using up draws.
int LevelLayout::Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
double LevelLayout::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
bool LevelLayout::Chance(double p) { return Uniform(0, 1) < p; }

std::vector<std::string> CheckTable(const beatpath::BuiltinLevelInfo& info, const std::vector<Row>& sorted) {
  std::vector<std::string> faults;
  auto fault = [&](std::string text) { faults.push_back(std::string(info.sceneName) + ": " + text); };
  if (static_cast<int>(sorted.size()) + 1 != info.rows)
    fault("has " + std::to_string(sorted.size() + 1) + " rows with the sentinel, needs " + std::to_string(info.rows));
  std::set<std::tuple<int, int, int, int, int>> seen;
  // Starts inverted so that the first row sets both ends; an empty table keeps these values and
  // fails the span check.
  beatpath::ColumnRange ranges[5] = {{1 << 30, -(1 << 30)}, {1 << 30, -(1 << 30)}, {1 << 30, -(1 << 30)},
                                     {1 << 30, -(1 << 30)}, {1 << 30, -(1 << 30)}};
  int finishes = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Row& r = sorted[i];
    const int32_t v[5] = {r.index, r.x, r.y, r.z, r.angle};
    for (int c = 0; c < 5; ++c) {
      ranges[c].min = std::min(ranges[c].min, v[c]);
      ranges[c].max = std::max(ranges[c].max, v[c]);
    }
    if (i > 0 && sorted[i - 1].x > r.x) fault("distances fall at row " + std::to_string(i));
    if (r.angle % 5 != 0) fault("angle not a multiple of 5 at row " + std::to_string(i));
    if (!seen.insert({r.index, r.x, r.y, r.z, r.angle}).second)
      fault("row " + std::to_string(i) + " repeats an earlier row");
    if (r.index == beatpath::kColorChanger && (r.angle < -360 || r.angle > 360 || r.y < 0 || r.y > 17))
      fault("colour changer out of its encoding at row " + std::to_string(i));
    if (r.index == beatpath::kFinish) ++finishes;
  }
  const beatpath::ColumnRange want[5] = {info.index, info.x, info.y, info.z, info.angle};
  const char* names[5] = {"index", "x", "y", "z", "angle"};
  // The extremes must be met exactly, not just respected, which is why DesignLevel places
  // decorations at them.
  for (int c = 0; c < 5; ++c)
    if (ranges[c].min != want[c].min || ranges[c].max != want[c].max)
      fault(std::string(names[c]) + " spans " + std::to_string(ranges[c].min) + ".." + std::to_string(ranges[c].max) +
            ", needs " + std::to_string(want[c].min) + ".." + std::to_string(want[c].max));
  const bool overworld = std::string(info.sceneName) == beatpath::scene::kOverworld;
  if (finishes != (overworld ? 2 : 1)) fault("has " + std::to_string(finishes) + " finishes");
  const bool lastIsFinish = !sorted.empty() && sorted.back().index == beatpath::kFinish;
  const bool sus = std::string(info.sceneName) == beatpath::scene::kSusConfusion;
  // One comparison covers both cases: Sus Confusion must have something after its finish, the
  // other levels nothing.
  if (lastIsFinish == sus) fault(sus ? "ends with the finish" : "does not end with the finish");
  return faults;
}

beatpath::Grid TableGrid(const std::vector<Row>& sorted) {
  beatpath::Grid grid(static_cast<int>(sorted.size()) + 1, beatpath::kLevelGridColumns);
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Row& r = sorted[i];
    const int32_t v[5] = {r.index, r.x, r.y, r.z, r.angle};
    for (int c = 0; c < 5; ++c) grid.at(static_cast<int>(i), c) = v[c];
  }
  // The sentinel gets only its distance, in column 1, the x column.
  grid.at(static_cast<int>(sorted.size()), 1) = beatpath::kSentinelDistance;
  return grid;
}

std::vector<std::string> CheckRhythm(const beatpath::BuiltinLevelInfo& info, const beatpath::RhythmFigures& f,
                                     const beatpath::RhythmFigures& before) {
  std::vector<std::string> faults;
  auto fault = [&](std::string text) { faults.push_back(std::string(info.sceneName) + ": " + text); };
  if (f.alignedShare < 0.9) fault("only " + std::to_string(f.alignedShare * 100) + " % of the actions on the beat");
  if (f.longestGap > 4.0) fault(std::to_string(f.longestGap) + " s without an action");
  // Without earlier actions there is nothing to compare. Otherwise the rate must strictly rise,
  // while the tightest gap may stay equal, within a millisecond.
  if (before.actions > 0) {
    if (f.actionsPerSecond <= before.actionsPerSecond) fault("asks for no more actions a second than the level before");
    if (f.tightestGap > before.tightestGap + 0.001) fault("its tightest gap is wider than the level before's");
  }
  return faults;
}

}  // namespace designer
