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

// Each level plays its program from the start and repeats it (from `loopFrom`)
// until the end of the level comes in sight.
struct Program {
  std::vector<Section> sections;
  size_t loopFrom = 0;
};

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

  if (name == scene::kDelightfulDance)
    return {{rest(4), jumps(4), stairs(2), jumps(4), pads(3), jumps(4), stairs(3), rocket(4), jumps(4), pads(2),
             stairs(3), jumps(6)},
            1};
  if (name == scene::kOverworld)
    return {{rest(4), jumps(4), stairs(3), orbs(2), jumps(4), rocket(6), pads(3), jumps(4), stairs(3), orbs(3),
             rocket(6), jumps(6)},
            1};
  if (name == scene::kBlipStream)
    return {{rest(4), jumps(4), wave(4, false), jumps(3), speed(26), pads(3), rocket(5), jumps(4), speed(25),
             wave(6, false), orbs(2), stairs(3), jumps(4)},
            1};
  if (name == scene::kAircraft)
    return {{rest(4), jumps(2), rocket(8), jumps(3), ufo(6), speed(26), rocket(6), pads(2), ufo(6), speed(25),
             jumps(3), rocket(8)},
            1};
  if (name == scene::kElectrobrawl)
    return {{rest(2), jumps(4), gravity(3), speed(26), wave(5, false), jumps(4), orbs(3), speed(27), rocket(5),
             speed(26), gravity(4), stairs(3), speed(25), wave(6, false), jumps(4)},
            1};
  if (name == scene::kShadowSiege)
    return {{rest(4), jumps(4), hedron(6), jumps(3), rocket(6), speed(26), wave(5, false), hedron(8), ufo(5),
             speed(25), gravity(4), orbs(3), hedron(6), stairs(3), jumps(4)},
            1};
  if (name == scene::kSusConfusion)
    return {{rest(4), jumps(3), mini(4), ufo(6), gravity(4), speed(26), mini(4), wave(4, true), speed(25), orbs(3),
             ufo(5), jumps(4)},
            1};
  if (name == scene::kAmpItUp)
    return {{rest(4), jumps(4), wave(5, false), speed(27), jumps(3), wave(4, true), speed(26), rocket(6), mini(4),
             speed(27), orbs(3), wave(5, false), speed(26), jumps(4)},
            1};
  if (name == scene::kMoonRaiders)
    return {{rest(4), jumps(3), ufo(6), hedron(6), gravity(4), ufo(6), mini(4), hedron(8), speed(26), rocket(6),
             speed(25), orbs(3), ufo(5), jumps(4)},
            1};
  // "Cosmic Growl"
  return {{rest(2), jumps(4), speed(27), wave(5, false), speed(26), hedron(6), rocket(6), gravity(4),
           wave(4, true), speed(27), jumps(3), ufo(5), speed(26), mini(4), hedron(6), orbs(3), speed(27),
           rocket(5), speed(26), jumps(4)},
          1};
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
    if (over && y >= 0 && y < 10) y = std::min(info.y.max, y + 10 - band.yLo);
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

std::vector<Row> DesignLevel(const beatpath::BuiltinLevelInfo& info) {
  const std::string name = info.sceneName;
  LevelLayout L(info, 0x5eed0000u + static_cast<uint32_t>(info.saveNumber) * 7919u);
  const bool overworld = name == scene::kOverworld;
  const bool sus = name == scene::kSusConfusion;
  // Where the level is won, and the last distance of the table.
  const int finishX = overworld ? 900 : sus ? info.x.max - 9 : info.x.max;
  const int playEnd = finishX - 30;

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
  size_t next = 0;
  int sectionNumber = 0;
  while (true) {
    // Try the section; keep it only if it ends before the run to the finish.
    LevelLayout trial = L;
    ColourForSection(trial, ++sectionNumber);
    program.sections[next](trial);
    if (trial.cursor > playEnd || trial.mode != Mode::Cube) break;
    L = trial;
    next = next + 1 < program.sections.size() ? next + 1 : program.loopFrom;
  }
  // Back to the starting speed for the run to the finish, then a last jump.
  if (std::abs(L.speed - info.startSpeed) > 0.01)
    L.AddSpeed(L.At(0.5), info.startSpeed > 12 ? kSpeed2 : kSpeed1);
  L.AddColour(L.At(1), info.startHue + 0.5, std::min(1.0, info.startValue + 0.1));
  if (name == scene::kDelightfulDance) {
    L.Add(kSmallSpike, 924, 0, 0, 0, 5);
  } else {
    L.Add(kSpike, finishX - 8, 0, 0, 0);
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
  std::fprintf(stderr, "%s: %zu rows of play, %d decorations\n", name.c_str(), L.rows.size(), remaining);
  if (remaining < 0)
    throw std::runtime_error(name + ": the sections need " + std::to_string(-remaining) + " rows too many");
  FillDecorations(L, remaining, decoFrom, decoTo, seen);
  std::stable_sort(L.rows.begin(), L.rows.end(), Before);
  return L.rows;
}

}  // namespace designer
