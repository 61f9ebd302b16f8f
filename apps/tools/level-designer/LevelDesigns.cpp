// Designs: the section programs · colour · decorations · the telling rows · assembly.

#include "apps/tools/level-designer/LevelDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "apps/tools/level-designer/LevelSections.h"
#include "game/common/GameWords.h"

namespace designer {

namespace {

namespace scene = beatpath::scene;

using Section = std::function<void(LevelLayout&)>;

// ------------------------------------------------------------ the section programs

// Each level plays its program once, in order, and closes with cube jumps up
// to the run to the finish; a program that does not fit its level is a fault
// of the design.
using Program = std::vector<Section>;

Program ProgramFor(const std::string& name) {
  auto jumps = [](int bars) { return [bars](LevelLayout& L) { CubeJumps(L, bars); }; };
  auto stairs = [](int steps) { return [steps](LevelLayout& L) { BlockStairs(L, steps); }; };
  auto pads = [](int n) { return [n](LevelLayout& L) { PadLaunches(L, n); }; };
  auto orbs = [](int n) { return [n](LevelLayout& L) { OrbPits(L, n); }; };
  auto rocket = [](int bars) { return [bars](LevelLayout& L) { RocketCorridor(L, bars); }; };
  auto wave = [](int bars, bool small) { return [bars, small](LevelLayout& L) { WaveZigZag(L, bars, small); }; };
  auto ufo = [](int bars) { return [bars](LevelLayout& L) { UfoHops(L, bars); }; };
  auto hedron = [](int bars) { return [bars](LevelLayout& L) { HedronTunnel(L, bars); }; };
  auto gravity = [](int bars) { return [bars](LevelLayout& L) { GravityRun(L, bars); }; };
  auto mini = [](int bars) { return [bars](LevelLayout& L) { MiniRun(L, bars); }; };
  auto speed = [](int portal) { return [portal](LevelLayout& L) { SpeedChange(L, portal); }; };
  auto rest = [](double beats) { return [beats](LevelLayout& L) { Rest(L, beats); }; };

  // Levels whose songs sit on the grid at 12.9 units/s leave the start at it.
  if (name == scene::kDelightfulDance)
    return {rest(2), jumps(6), stairs(2), jumps(6), pads(3), jumps(6), stairs(3), rocket(4), jumps(6), pads(2),
            stairs(3)};
  if (name == scene::kOverworld)
    return {rest(2), jumps(4), stairs(3), orbs(2), jumps(4), rocket(5), pads(3), jumps(4), stairs(3), pads(2),
            rocket(4)};
  if (name == scene::kBlipStream)
    return {rest(2), jumps(6), wave(4, false), jumps(4), speed(kSpeed3), pads(3), rocket(5), jumps(4), speed(kSpeed1),
            wave(6, false), orbs(2), stairs(3)};
  if (name == scene::kAircraft)
    return {rest(1), jumps(2), rocket(3), jumps(2), ufo(2), speed(kSpeed3), rocket(3), pads(2), ufo(2),
            speed(kSpeed1), rocket(2)};
  if (name == scene::kElectrobrawl)
    return {rest(2), jumps(4), gravity(3), speed(kSpeed3), wave(4, false), jumps(4), orbs(3), rocket(4),
            speed(kSpeed1), gravity(3), wave(3, false)};
  if (name == scene::kShadowSiege)
    return {rest(1), jumps(2), hedron(3), jumps(2), rocket(3), wave(3, false), hedron(2), ufo(2), gravity(2),
            orbs(2), hedron(2)};
  if (name == scene::kSusConfusion)
    return {speed(kSpeed2), jumps(3), mini(3), ufo(4), gravity(3), mini(3), wave(3, true), orbs(3)};
  if (name == scene::kAmpItUp)
    return {rest(2), jumps(6), wave(6, false), jumps(4), wave(6, true), rocket(8), mini(6), orbs(3), wave(6, false)};
  if (name == scene::kMoonRaiders)
    return {speed(kSpeed2), jumps(3), ufo(2), hedron(1), jumps(2), gravity(1), ufo(1), mini(1), hedron(1),
            rocket(1), orbs(2)};
  // "Cosmic Growl"
  return {rest(1), jumps(2), wave(2, false), hedron(2), rocket(2), gravity(2), wave(2, true), jumps(2), ufo(2),
          mini(2), hedron(2), orbs(2)};
}

// ------------------------------------------------------------ colour

// The level's colour travels round the hue circle, a step at each section,
// and pulses brighter on the first beat of every bar.
void ColourForSection(LevelLayout& L, int sectionNumber) {
  const double step = 0.07 + 0.01 * (L.difficulty() % 3);
  const double hue = L.info().startHue + step * sectionNumber * (sectionNumber % 2 ? 1 : -0.5);
  L.AddColour(L.At(0), hue, L.info().startValue);
}

// ------------------------------------------------------------ decorations

struct DecoBand {
  int z;
  int yLo, yHi;
};

// Where decorations may stand: mostly behind the track (seen from the camera
// on its right) between jump height and the top of the picture, some over
// the track above every corridor ceiling, so nothing ornamental stands where
// the avatar goes. A band listed twice gets twice the decorations.
std::vector<DecoBand> DecoBands(const beatpath::BuiltinLevelInfo& info) {
  std::vector<DecoBand> bands;
  auto band = [&](int z, int lo, int hi, int weight) {
    lo = std::max(lo, info.y.min);
    hi = std::min(hi, info.y.max);
    if (z < info.z.min || z > info.z.max || lo > hi) return;
    for (int i = 0; i < weight; ++i) bands.push_back({z, lo, hi});
  };
  if (info.z.min <= -2) {
    band(info.z.min, 4, 9, 3);
    band(-1, 10, 12, 1);
    // The moon's narrow bridge shows what hangs below it.
    if (info.y.min < 0) band(info.z.min, info.y.min, -2, 2);
  }
  // A level that keeps to the centre line has its decorations over the track,
  // low enough to be seen.
  if (info.z.min == 0 && info.z.max == 0) band(0, 6, 8, 3);
  band(0, 10, 12, 1);
  if (info.z.max >= 2) band(info.z.max, 10, 14, 1);
  return bands;
}

int AngleIn(LevelLayout& L, int lo, int hi) { return 5 * L.Random((lo + 4) / 5 - (lo < 0 && lo % 5 ? 1 : 0), hi / 5); }

// Spinning saws, spike balls and pulsers, evenly spread over [from, to],
// in slow waves of height; exactly `count` new rows.
void FillDecorations(LevelLayout& L, int count, int from, int to, std::set<std::tuple<int, int, int, int, int>>& seen) {
  const beatpath::BuiltinLevelInfo& info = L.info();
  const std::vector<DecoBand> bands = DecoBands(info);
  // The densest levels shimmer instead: every other filler is a colour
  // changer close to the colour of its stretch, which lives only until the
  // avatar passes it.
  const bool shimmer = info.rows > 6 * (info.x.max - info.x.min);
  std::vector<Row> colours;
  for (const Row& r : L.rows)
    if (r.index == kColorChanger) colours.push_back(r);
  std::sort(colours.begin(), colours.end(), [](const Row& a, const Row& b) { return a.x < b.x; });
  // Pulsers read the song every frame; one in five keeps the beat visible.
  const int kinds[5] = {kDecoSaw, kDecoBall, kDecoSaw, kPulser, kDecoBall};
  int placed = 0;
  for (int i = 0; placed < count; ++i) {
    const double t = (placed + 0.5) / count;
    const int x = from + static_cast<int>(std::floor(t * (to - from + 1)));
    if (shimmer && i % 2 == 1 && !colours.empty()) {
      const Row* base = &colours.front();
      for (const Row& c : colours)
        if (c.x <= x) base = &c;
      const int step = (i / 2) % 4 - 1;  // -1, 0, 1, 2 steps of 5 degrees
      int angle = base->angle + 5 * step * (base->angle < 0 ? -1 : 1);
      if (angle < std::max(-360, info.angle.min) || angle > std::min(360, info.angle.max)) angle = base->angle;
      const int y = std::clamp(base->y - (i / 2) % 2, std::max(0, info.y.min), std::min(17, info.y.max));
      if (x <= to && seen.insert({kColorChanger, x, y, 0, angle}).second) {
        L.Add(kColorChanger, x, y, 0, angle);
        ++placed;
      }
      continue;
    }
    const DecoBand& band = bands[static_cast<size_t>(i) % bands.size()];
    const double wave = 0.5 + 0.5 * std::sin(x * 0.11 + i * 0.7);
    int y = band.yLo + static_cast<int>(std::lround(wave * (band.yHi - band.yLo)));
    // Over a corridor or a tunnel they rise above its ceiling.
    const bool over = std::any_of(L.enclosed.begin(), L.enclosed.end(),
                                  [&](const std::pair<int, int>& e) { return x >= e.first && x <= e.second; });
    if (over && y >= 0 && y < 11) y = std::min(info.y.max, y + 11 - band.yLo);
    const int kind = kinds[(i / 2) % 5];
    const int angle = AngleIn(L, std::max(info.angle.min, -360), std::min(info.angle.max, 360));
    if (x > to || !seen.insert({kind, std::min(x, to), y, band.z, angle}).second) {
      if (i > count * 50 + 1000) throw std::runtime_error(std::string(info.sceneName) + ": no room for decorations");
      continue;
    }
    L.Add(kind, std::min(x, to), y, band.z, angle);
    ++placed;
  }
}

// ------------------------------------------------------------ assembly

bool Before(const Row& a, const Row& b) {
  if (a.x != b.x) return a.x < b.x;
  return a.order < b.order;
}

void Dedupe(std::vector<Row>& rows) {
  std::set<std::tuple<int, int, int, int, int>> seen;
  std::vector<Row> kept;
  kept.reserve(rows.size());
  for (const Row& r : rows)
    if (seen.insert({r.index, r.x, r.y, r.z, r.angle}).second) kept.push_back(r);
  rows.swap(kept);
}

}  // namespace

std::vector<Row> DesignLevel(const beatpath::BuiltinLevelInfo& info, double pace) {
  const std::string name = info.sceneName;
  LevelLayout L(info, 0x5eed0000u + static_cast<uint32_t>(info.saveNumber) * 7919u, pace);
  const bool overworld = name == scene::kOverworld;
  const bool sus = name == scene::kSusConfusion;
  // Where the level is won, and the last distance of the table.
  const int finishX = overworld ? 900 : sus ? info.x.max - 9 : info.x.max;
  const int playEnd = finishX - 20;

  // The rows the table must open with.
  if (name == scene::kDelightfulDance) {
    L.Add(kSpike, 10, 0, 0, 0, -3);
    L.Add(kSpike, 26, 0, 0, 0, -3);
    L.Add(kSpike, 39, 0, 0, 0, -3);
    L.cursor = 44;
  } else if (name == scene::kCosmicGrowl) {
    L.Add(kColorChanger, 7, 9, 0, 225, -3);
    L.Add(kSpike, 9, 0, 0, 0, -3);
    L.cursor = 12;
  } else if (name == scene::kElectrobrawl) {
    L.Add(kColorChanger, 6, 17, 0, 315, -3);
    L.Add(kSmallPad, 6, 0, 0, 0, -2);
    L.cursor = 12;
  } else {
    L.AddColour(info.x.min, info.startHue, info.startValue, -3);
    L.cursor = info.x.min + 4;
  }

  const Program program = ProgramFor(name);
  int sectionNumber = 0;
  for (const Section& section : program) {
    ColourForSection(L, ++sectionNumber);
    section(L);
    if (L.cursor > playEnd)
      throw std::runtime_error(name + ": section " + std::to_string(sectionNumber) + " ends at " +
                               std::to_string(static_cast<int>(L.cursor)) + ", past the run to the finish at " +
                               std::to_string(playEnd));
  }
  // Cube jumps, a bar at a time, up to the run to the finish.
  while (true) {
    LevelLayout trial = L;
    CubeJumps(trial, 1);
    if (trial.cursor > finishX - 12) break;
    L = trial;
  }
  L.AddColour(L.At(1), info.startHue + 0.5, std::min(1.0, info.startValue + 0.1));
  if (name == scene::kDelightfulDance) {
    L.Add(kSmallSpike, 924, 0, 0, 0, 5);
  } else {
    L.Add(kSpike, std::max(L.OnGridFrom(std::max(L.cursor, finishX - 12.0)), L.Next(L.lastPlaced)), 0, 0, 0);
  }
  L.Add(kFinish, finishX, 0, 0, name == scene::kBlipStream ? 360 : 0, 10);
  if (overworld) {
    // After the win the follower runs on: an encore of colour and scenery up
    // to a second gate at the end of the path.
    for (int x = 905; x < 1198; x += 12) L.AddColour(x, info.startHue + (x - 905) / 300.0, info.startValue);
    L.Add(kFinish, 1198, 0, 0, 0, 10);
  }
  // Background posts for the levels whose catalogue reaches the pillar.
  if (info.index.max >= kTallWall)
    for (int x = info.x.min + 20; x < playEnd; x += 64) L.Add(kTallWall, x, 1, info.z.min, 0);
  Dedupe(L.rows);

  // The extremes of every column, on decorations, then decorations up to the row count.
  std::set<std::tuple<int, int, int, int, int>> seen;
  for (const Row& r : L.rows) seen.insert({r.index, r.x, r.y, r.z, r.angle});
  const int decoFrom = name == scene::kDelightfulDance ? 40 : info.x.min + 3;
  const int decoTo = sus ? info.x.max : name == scene::kDelightfulDance ? 924 : finishX;
  auto extreme = [&](int x, int y, int z, int angle) {
    if (seen.insert({kDecoBall, x, y, z, angle}).second) L.Add(kDecoBall, x, y, z, angle);
  };
  const int zBack = info.z.min;
  extreme(decoFrom + 5, info.y.max, zBack, info.angle.min);
  extreme(decoFrom + 9, info.y.max, zBack, info.angle.max);
  extreme(decoFrom + 13, info.y.min < 0 ? info.y.min : info.y.max, zBack, 0);
  extreme(decoFrom + 17, info.y.max, info.z.max, 0);
  if (sus) extreme(info.x.max, info.y.max, zBack, 0);
  const int remaining = info.rows - 1 - static_cast<int>(L.rows.size());
  if (remaining < 0)
    throw std::runtime_error(name + ": the sections need " + std::to_string(-remaining) + " rows too many");
  FillDecorations(L, remaining, decoFrom, decoTo, seen);
  std::stable_sort(L.rows.begin(), L.rows.end(), Before);
  return L.rows;
}

}  // namespace designer
