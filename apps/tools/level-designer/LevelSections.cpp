// Sections: helpers · cube · flying · hedron · speed.
//
// Heights, as the avatar meets them: the floor's top is half a unit below the
// path, so a block at y stands on the floor when y = 0 and its top is at
// y + 0.5; a cube standing on the floor has its centre at 0. A cube jumps
// about 2.13 units high and 4.2 units far at speed 10.4.

#include "apps/tools/level-designer/LevelSections.h"

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

// ------------------------------------------------------------ helpers

void Column(LevelLayout& L, int x, int fromY, int toY, int z = 0) {
  for (int y = fromY; y <= toY; ++y) L.Add(kBlock, x, y, z, 0);
}

void Ceiling(LevelLayout& L, int from, int to, int y) {
  for (int x = from; x <= to; ++x) L.Add(kBlock, x, y, 0, 0);
}

// A flying corridor's lining: spikes on the floor and hanging from the
// ceiling, so a flyer that leaves its lane dies instead of riding a surface.
void Lining(LevelLayout& L, int from, int to, int ceilingY) {
  for (int x = from; x <= to; ++x) {
    L.Add(kSpike, x, 0, 0, 0);
    L.Add(kSpike, x, ceilingY - 1, 0, -180);
  }
}

// The end of a flying section: the ceiling steps down to y = 4 so the avatar
// comes low enough for the cube portal, which stands on the floor; the floor
// spikes stop two units before the portal.
int FunnelAndCubePortal(LevelLayout& L, int from, int ceilingY) {
  int x = L.Next(from - 3);
  for (int y = ceilingY - 2; y >= 4; --y, ++x) Column(L, x, y, ceilingY - 1);
  const int portalX = L.Next(std::max(x + 2, L.Next(x - 1)));
  for (int cx = x; cx <= portalX + 3; ++cx) Column(L, cx, 4, ceilingY - 1);
  Ceiling(L, from, portalX + 3, ceilingY);
  for (int fx = from; fx <= portalX - 2; ++fx) L.Add(kSpike, fx, 0, 0, 0);
  L.Add(kCubePortal, portalX, 0, 0, 0);
  L.mode = Mode::Cube;
  return portalX;
}

// Seconds between two obstacles of a cube run, falling with the difficulty
// (1.15 s in the first level, 0.52 s in the last) and with the layout's pace.
double CubeGapSeconds(const LevelLayout& L) { return (1.15 - 0.07 * (L.difficulty() - 1)) / L.pace; }

// The same in beats of this level's song.
double CubeGapBeats(const LevelLayout& L) { return CubeGapSeconds(L) * L.info().bpm / 60.0; }

// The least time between two obstacles a cube jumps one after the other: a
// jump's time in the air (0.40 s, 0.33 s small) and the obstacles' width
// with the cube's, so it lands between them and jumps again.
double ClearGapBeats(const LevelLayout& L, bool small = false) {
  const double seconds = small ? 0.333 + 1.2 / L.speed : 0.402 + 1.8 / L.speed;
  return seconds * L.info().bpm / 60.0;
}

// The first distance on the grid a jump clears after the last obstacle placed
// (the grid may otherwise pull an obstacle closer than the beats say).
int32_t ClearOf(const LevelLayout& L, bool small = false) {
  const double seconds = small ? 0.333 + 1.2 / L.speed : 0.402 + 1.8 / L.speed;
  return L.OnGridFrom(L.lastPlaced + seconds * L.speed);
}

}  // namespace

// ------------------------------------------------------------ cube

void CubeJumps(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  const double beats = bars * 4.0;
  const double gap = CubeGapBeats(L);
  double b = std::min(1.0, gap);
  while (b < beats) {
    const int x = std::max({L.At(b), L.Next(L.lastPlaced), ClearOf(L)});
    const int kind = L.Random(0, std::min(9, 3 + d));
    double extra = 0;  // beats a wider obstacle takes
    if (kind <= 2) {
      L.Add(kSpike, x);
    } else if (kind == 3) {
      L.Add(kSmallSpike, x);
    } else if (kind == 4) {
      L.Add(kSlab, x);
    } else if (kind <= 6) {
      L.Add(kSpike, x);
      L.Add(kSpike, x + 1);
    } else if (kind == 7) {
      // A block to land on and a spike behind it on the grid.
      L.Add(kBlock, x);
      L.Add(kBlock, x + 1);
      const int spike = L.Next(std::max(x + 3.0, x + 1 + L.MinGapSeconds() * L.speed));
      L.Add(kSpike, spike);
      extra = (spike - x) / L.BeatUnits();
    } else if (kind == 8 && L.speed > 15) {
      L.Add(kSpike, x);
      L.Add(kSpike, x + 1);
      L.Add(kSpike, x + 2);
    } else {
      L.Add(kSmallSpike, x);
      L.Add(kSpike, x + 1);
    }
    // From the third level on, now and then two obstacles come as close as
    // the level allows.
    const double minBeats = std::max(L.MinGapSeconds() * L.info().bpm / 60.0, ClearGapBeats(L));
    b += std::max((d >= 2 && L.Chance(0.25)) ? minBeats : gap, ClearGapBeats(L)) + extra;
  }
  L.Advance(beats);
}

void BlockStairs(LevelLayout& L, int steps) {
  // One step a beat (at least four units, so the cube lands on each).
  int from = L.Start(1);
  for (int s = 1; s <= steps; ++s) {
    const int to = L.OnGridFrom(from + std::max(4.0, L.BeatUnits())) - 1;
    for (int x = from; x <= to; ++x) Column(L, x, 0, s - 1);
    from = to + 1;
  }
  // A spike waits where the top step ends, for the later levels.
  if (L.difficulty() >= 3) L.Add(kSpike, L.Next(std::max<double>(from + 2.0, L.Next(from - 1))));
  L.AdvanceTo(from + 1);
  L.Advance(2);
}

void PadLaunches(LevelLayout& L, int count) {
  for (int i = 0; i < count; ++i) {
    const int x = L.Start(1);
    if (L.difficulty() >= 4 && L.Chance(0.4)) {
      L.Add(kSmallPad, x);
      L.Add(kSmallSpike, x + 1);
    } else {
      // The pad fires as the avatar reaches it, a little before its centre.
      L.Add(kPad, x);
      L.Add(kSpike, x + 1);
      if (L.speed > 12) L.Add(kSpike, x + 2);
    }
    L.AdvanceTo(x + 6);
    L.Advance(std::max(1.0, CubeGapBeats(L)));
  }
}

void OrbPits(LevelLayout& L, int count) {
  for (int i = 0; i < count; ++i) {
    // The orb hangs at the edge of a pit of spikes: a press in it carries the
    // cube over the pit.
    const int x = L.Start(1.5);
    L.Add(L.difficulty() >= 6 && L.Chance(0.3) ? kSmallOrb : kOrb, x, 1, 0, 0);
    for (int sx = x + 1; sx <= x + 4; ++sx) L.Add(kSpike, sx);
    L.AdvanceTo(x + 8);
    L.Advance(std::max(1.0, CubeGapBeats(L)));
  }
}

void GravityRun(LevelLayout& L, int bars) {
  const int ceilingY = 5;
  const int x0 = L.Start(1);
  const int x1 = L.At(1 + bars * 4.0);
  L.enclosed.push_back({x0, x1 + 3});
  L.Add(kGravityFlipPortal, x0, 0, 0, 0);
  // Upside down the cube runs along the ceiling; spikes hang from it.
  const double gap = std::max(CubeGapBeats(L), ClearGapBeats(L));
  for (double b = 1 + 2.5; b < 1 + bars * 4.0 - 1.0; b += gap) {
    const int x = std::max({L.At(b), L.Next(L.lastPlaced), ClearOf(L)});
    L.Add(kSpike, x, ceilingY - 1, 0, -180);
    if (L.difficulty() >= 6 && L.Chance(0.4)) L.Add(kSpike, x + 1, ceilingY - 1, 0, -180);
  }
  // Two portals, one above the other, catch the cube on the ceiling or mid-jump.
  L.Add(kGravityNormalPortal, x1, 0, 0, 0);
  L.Add(kGravityNormalPortal, x1, 3, 0, 0);
  Ceiling(L, x0, x1 + 3, ceilingY);
  L.AdvanceTo(x1 + 4);
  L.Advance(1);
}

void MiniRun(LevelLayout& L, int bars) {
  const int x0 = L.Start(1);
  L.Add(kSmallPortal, x0, 0, 0, 0);
  const double gap = std::max(CubeGapBeats(L), ClearGapBeats(L, true));
  for (double b = 1 + std::max(1.5, gap); b < 1 + bars * 4.0; b += gap) {
    const int x = std::max({L.At(b), L.Next(L.lastPlaced), ClearOf(L, true)});
    if (L.Chance(0.5)) {
      L.Add(kSmallSpike, x);
    } else {
      L.Add(kSpike, x);
      if (L.difficulty() >= 8 && L.Chance(0.4)) L.Add(kSmallSpike, x + 1);
    }
  }
  const int x1 = L.At(1 + bars * 4.0 + 1);
  L.Add(kNormalSizePortal, x1, 0, 0, 0);
  L.AdvanceTo(x1 + 2);
  L.Advance(1);
}

// ------------------------------------------------------------ flying

namespace {

struct GateRule {
  int ceilingY;
  int gap;          // free height of a gate
  double spacing;   // beats between gates
  int maxShift;     // how far the gap moves from gate to gate
};

// A sealed corridor of gates: stacked blocks with a gap whose bottom walks up
// and down, spikes on the floor and under the ceiling between them.
int Gates(LevelLayout& L, int portal, int bars, GateRule rule) {
  const int x0 = L.Start(1);
  L.Add(portal, x0, 0, 0, 0);
  const int endX = L.At(1 + bars * 4.0);
  // The floor stays open for a moment after the portal, while the flyer lifts off.
  const int liningFrom = L.Next(x0 + 3);
  int bottom = 2;
  int lastX = x0;
  for (double b = 1 + 2.0; L.At(b) < endX - 4; b += rule.spacing) {
    const int x = std::max(L.At(b), L.Next(std::max(liningFrom, lastX)));
    const int lo = 2, hi = rule.ceilingY - rule.gap - 2;
    bottom = std::clamp(bottom + L.Random(-rule.maxShift, rule.maxShift), lo, hi);
    Column(L, x, 1, bottom - 1);
    Column(L, x, bottom + rule.gap, rule.ceilingY - 2);
    lastX = x;
  }
  Ceiling(L, x0, lastX + 2, rule.ceilingY);
  Lining(L, liningFrom, lastX + 2, rule.ceilingY);
  L.enclosed.push_back({x0, lastX + 20});
  return lastX + 3;
}

}  // namespace

void RocketCorridor(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  GateRule rule{10, d >= 7 ? 4 : 5, CubeGapBeats(L), d >= 6 ? 2 : 1};
  L.mode = Mode::Rocket;
  const int from = Gates(L, kRocketPortal, bars, rule);
  const int portalX = FunnelAndCubePortal(L, from, rule.ceilingY);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

void UfoHops(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  GateRule rule{10, d >= 7 ? 4 : 5, CubeGapBeats(L), 1};
  L.mode = Mode::Ufo;
  const int from = Gates(L, kUfoPortal, bars, rule);
  const int portalX = FunnelAndCubePortal(L, from, rule.ceilingY);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

void WaveZigZag(LevelLayout& L, int bars, bool small) {
  const int ceilingY = 9;
  const int gap = small ? 3 : (L.difficulty() >= 6 ? 3 : 4);
  const double slope = small ? 2.0 : 1.0;
  const int x0 = L.Start(1);
  L.Add(kWavePortal, x0, 0, 0, 0);
  if (small) L.Add(kSmallPortal, x0, 0, 0, 0);
  L.mode = Mode::Wave;
  const int endX = L.At(1 + bars * 4.0);
  // Gates on the grid; each gap's centre is within reach of the last one
  // along the wave's diagonals, with a unit to spare.
  const double lowest = 1.5 + gap * 0.5, highest = ceilingY - 1.5 - gap * 0.5;
  double centre = lowest;
  int lastX = x0;
  const double spacingBeats = CubeGapBeats(L);
  const int liningFrom = L.Next(x0 + 3);
  for (double b = 1 + 2.0; L.At(b) < endX - 4; b += spacingBeats) {
    const int x = std::max(L.At(b), L.Next(std::max(liningFrom, lastX)));
    const double reach = slope * (x - lastX) - 1.0;
    double next = centre + (L.Chance(0.5) ? 1 : -1) * L.Uniform(1.0, std::max(1.0, reach));
    if (next > highest || next < lowest) next = centre - (next - centre);
    next = std::clamp(next, lowest, highest);
    centre = next;
    const int bottom = static_cast<int>(std::lround(centre - gap * 0.5));
    Column(L, x, 1, bottom - 1);
    Column(L, x, bottom + gap, ceilingY - 2);
    lastX = x;
  }
  Ceiling(L, x0, lastX + 2, ceilingY);
  Lining(L, liningFrom, lastX + 2, ceilingY);
  L.enclosed.push_back({x0, lastX + 20});
  const int portalX = FunnelAndCubePortal(L, lastX + 3, ceilingY);
  if (small) L.Add(kNormalSizePortal, portalX, 0, 0, 0);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

// ------------------------------------------------------------ hedron

void HedronTunnel(LevelLayout& L, int bars) {
  const int x0 = L.Start(1);
  const int x1 = L.At(1 + bars * 4.0);
  L.Add(kHedronPortal, x0, 0, 0, 0);
  L.enclosed.push_back({x0, x1 + 2});
  // A wall at the far side and a ceiling; the near side stays open so the
  // camera on the track's right sees in. The hedron turns from the floor to
  // the wall and from the wall to the ceiling; a turn from the ceiling would
  // take it out of the open side.
  for (int x = x0; x <= x1 + 2; ++x) {
    for (int y = 0; y <= 2; ++y) L.Add(kBlock, x, y, -2, 0);
    for (int z = -1; z <= 1; ++z) L.Add(kBlock, x, 3, z, 0);
  }
  // Spikes on the floor's open part, then along the foot of the wall, in turn:
  // the first sends the hedron up the wall, the second on to the ceiling.
  bool floorZone = true;
  int x = L.OnGridFrom(x0 + 8);
  while (x + 6 < x1) {
    const int length = L.Random(3, 5);
    for (int k = 0; k < length; ++k) {
      if (floorZone) {
        L.Add(kSmallSpike, x + k, 0, 0, 0);
        L.Add(kSmallSpike, x + k, 0, 1, 0);
      } else {
        L.Add(kSmallSpike, x + k, 0, -1, 0);
      }
    }
    x = L.Next(x + length + CubeGapSeconds(L) * L.speed);
    floorZone = !floorZone;
  }
  for (int z = -1; z <= 1; ++z) L.Add(kCubePortal, x1, 0, z, 0);
  L.mode = Mode::Cube;
  L.AdvanceTo(x1 + 5);
  L.Advance(1);
}

// ------------------------------------------------------------ speed

void SpeedChange(LevelLayout& L, int portal) {
  L.AddSpeed(L.Start(0.5), portal);
  L.Advance(1);
}

void Rest(LevelLayout& L, double beats) { L.Advance(beats); }

}  // namespace designer
