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

// The end of a flying section: the ceiling steps down to y = 3 so the avatar
// comes low enough for the cube portal, which stands on the floor.
int FunnelAndCubePortal(LevelLayout& L, int from, int ceilingY) {
  int x = from;
  for (int y = ceilingY - 1; y >= 3; --y, ++x) Column(L, x, y, ceilingY - 1);
  const int portalX = x + 3;
  for (int cx = x; cx <= portalX + 3; ++cx) Column(L, cx, 3, ceilingY - 1);
  Ceiling(L, from, portalX + 3, ceilingY);
  L.Add(kCubePortal, portalX, 0, 0, 0);
  L.mode = Mode::Cube;
  return portalX;
}

}  // namespace

// ------------------------------------------------------------ cube

void CubeJumps(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  const double beats = bars * 4.0;
  double b = 1.0;
  while (b < beats) {
    const int x = L.At(b);
    const int kind = L.Random(0, std::min(9, 3 + d));
    if (kind <= 2) {
      L.Add(kSpike, x);
    } else if (kind == 3) {
      L.Add(kSmallSpike, x);
    } else if (kind == 4) {
      // A slab to hop over, a spike behind it on the next half-beat for the bold.
      L.Add(kSlab, x);
      if (d >= 4 && L.BeatUnits() >= 5.0) L.Add(kSmallSpike, x + 1);
    } else if (kind <= 6) {
      L.Add(kSpike, x);
      L.Add(kSpike, x + 1);
    } else if (kind == 7) {
      // A block to land on, and at the slowest speed a spike after it.
      L.Add(kBlock, x);
      L.Add(kBlock, x + 1);
      if (L.speed < 11) {
        L.Add(kSpike, x + 4);
      } else {
        L.Add(kBlock, x + 2);
      }
    } else if (kind == 8 && L.speed > 15) {
      L.Add(kSpike, x);
      L.Add(kSpike, x + 1);
      L.Add(kSpike, x + 2);
    } else {
      L.Add(kSmallSpike, x);
      L.Add(kSpike, x + 1);
    }
    // Easy levels leave two beats between obstacles, hard ones often one.
    b += (d >= 5 && L.Chance(0.4)) || (d >= 8 && L.Chance(0.3)) ? 1.5 : 2.0;
  }
  L.Advance(beats);
}

void BlockStairs(LevelLayout& L, int steps) {
  const int width = std::max(4, static_cast<int>(std::lround(L.BeatUnits())));
  const int x0 = L.At(1);
  for (int s = 1; s <= steps; ++s) {
    const int from = x0 + (s - 1) * width;
    for (int x = from; x < from + width; ++x) Column(L, x, 0, s - 1);
  }
  // A spike waits where the top step ends, for the later levels.
  if (L.difficulty() >= 3) L.Add(kSpike, x0 + steps * width + 2);
  L.AdvanceTo(x0 + steps * width + 1);
  L.Advance(2);
}

void PadLaunches(LevelLayout& L, int count) {
  for (int i = 0; i < count; ++i) {
    const int x = L.At(1);
    if (L.difficulty() >= 4 && L.Chance(0.4)) {
      L.Add(kSmallPad, x);
      L.Add(kSmallSpike, x + 1);
    } else {
      // The pad fires as the avatar reaches it, a little before its centre.
      L.Add(kPad, x);
      L.Add(kSpike, x + 1);
      if (L.speed > 12) L.Add(kSpike, x + 2);
    }
    L.Advance(2);
  }
}

void OrbPits(LevelLayout& L, int count) {
  for (int i = 0; i < count; ++i) {
    const int x = L.At(1.5);
    for (int sx = x - 1; sx <= x + 3; ++sx) L.Add(kSpike, sx);
    L.Add(L.difficulty() >= 6 && L.Chance(0.3) ? kSmallOrb : kOrb, x, 2, 0, 0);
    L.AdvanceTo(x + 4);
    L.Advance(1.5);
  }
}

void GravityRun(LevelLayout& L, int bars) {
  const int ceilingY = 5;
  const int x0 = L.At(1);
  const int x1 = L.At(1 + bars * 4.0);
  Ceiling(L, x0 - 3, x1 + 3, ceilingY);
  L.enclosed.push_back({x0 - 3, x1 + 3});
  L.Add(kGravityFlipPortal, x0, 0, 0, 0);
  // Upside down the cube runs along the ceiling; spikes hang from it.
  for (double b = 2.5; b < bars * 4.0 - 0.5; b += 2.0) {
    const int x = L.At(1 + b);
    L.Add(kSpike, x, ceilingY - 1, 0, -180);
    if (L.difficulty() >= 6 && L.Chance(0.4)) L.Add(kSpike, x + 1, ceilingY - 1, 0, -180);
  }
  // Two portals, one above the other, catch the cube on the ceiling or mid-jump.
  L.Add(kGravityNormalPortal, x1, 0, 0, 0);
  L.Add(kGravityNormalPortal, x1, 3, 0, 0);
  L.AdvanceTo(x1 + 4);
  L.Advance(1);
}

void MiniRun(LevelLayout& L, int bars) {
  const int x0 = L.At(1);
  L.Add(kSmallPortal, x0, 0, 0, 0);
  for (double b = 2.5; b < bars * 4.0; b += 2.0) {
    const int x = L.At(1 + b);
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

// Gates of stacked blocks with a gap whose bottom walks up and down.
int Gates(LevelLayout& L, int portal, int bars, GateRule rule) {
  const int x0 = L.At(1);
  L.Add(portal, x0, 0, 0, 0);
  const int endX = L.At(1 + bars * 4.0);
  int bottom = 1;
  int lastX = x0;
  for (double b = 1 + 2.0; L.At(b) < endX - 4; b += rule.spacing) {
    const int x = L.At(b);
    const int lo = 1, hi = rule.ceilingY - rule.gap - 1;
    bottom = std::clamp(bottom + L.Random(-rule.maxShift, rule.maxShift), lo, hi);
    if (bottom > 0) Column(L, x, 0, bottom - 1);
    Column(L, x, bottom + rule.gap, rule.ceilingY - 1);
    lastX = x;
  }
  Ceiling(L, x0 - 1, lastX + 2, rule.ceilingY);
  L.enclosed.push_back({x0 - 1, lastX + 20});
  return lastX + 3;
}

}  // namespace

void RocketCorridor(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  GateRule rule{9, d >= 7 ? 4 : 5, d >= 6 ? 1.0 : 2.0, d >= 6 ? 2 : 3};
  if (L.BeatUnits() < 4.5) rule.spacing = std::max(rule.spacing, 1.5);
  L.mode = Mode::Rocket;
  const int from = Gates(L, kRocketPortal, bars, rule);
  const int portalX = FunnelAndCubePortal(L, from + 2, rule.ceilingY);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

void UfoHops(LevelLayout& L, int bars) {
  const int d = L.difficulty();
  GateRule rule{9, d >= 7 ? 4 : 5, 2.0, 2};
  L.mode = Mode::Ufo;
  const int from = Gates(L, kUfoPortal, bars, rule);
  const int portalX = FunnelAndCubePortal(L, from + 2, rule.ceilingY);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

void WaveZigZag(LevelLayout& L, int bars, bool small) {
  const int ceilingY = 8;
  const int gap = small ? 3 : (L.difficulty() >= 6 ? 3 : 4);
  const double slope = small ? 2.0 : 1.0;
  const int x0 = L.At(1);
  L.Add(kWavePortal, x0, 0, 0, 0);
  if (small) L.Add(kSmallPortal, x0, 0, 0, 0);
  L.mode = Mode::Wave;
  const int endX = L.At(1 + bars * 4.0);
  // The line the wave should follow: straight diagonals between turns.
  double h = 0.5, dir = 1.0;
  int nextTurn = x0 + 4 + L.Random(2, 5);
  int lastX = x0;
  for (int x = x0 + 4; x < endX - 4; ++x) {
    if (x >= nextTurn) {
      dir = -dir;
      nextTurn = x + L.Random(small ? 1 : 2, small ? 3 : 5);
    }
    h += dir * slope;
    if (h > ceilingY - 2.5) { h = ceilingY - 2.5; dir = -1; }
    if (h < 0.5) { h = 0.5; dir = 1; }
    if ((x - x0) % 3 != 0) continue;
    const int bottom = std::max(0, static_cast<int>(std::floor(h - gap * 0.5 + 0.5)));
    if (bottom > 0) Column(L, x, 0, bottom - 1);
    if (bottom + gap <= ceilingY - 1) Column(L, x, bottom + gap, ceilingY - 1);
    lastX = x;
  }
  Ceiling(L, x0 - 1, lastX + 2, ceilingY);
  L.enclosed.push_back({x0 - 1, lastX + 20});
  const int portalX = FunnelAndCubePortal(L, lastX + 3, ceilingY);
  if (small) L.Add(kNormalSizePortal, portalX, 0, 0, 0);
  L.AdvanceTo(portalX + 4);
  L.Advance(1);
}

// ------------------------------------------------------------ hedron

void HedronTunnel(LevelLayout& L, int bars) {
  const int x0 = L.At(1);
  const int x1 = L.At(1 + bars * 4.0);
  L.Add(kHedronPortal, x0, 0, 0, 0);
  L.enclosed.push_back({x0, x1 + 2});
  // A wall at the far side and a ceiling; the near side stays open so the
  // camera on the track's right sees in. The hedron turns from the floor to
  // the wall and from the wall to the ceiling; a turn from the ceiling would
  // take it out of the open side.
  for (int x = x0 + 1; x <= x1 + 2; ++x) {
    for (int y = 0; y <= 2; ++y) L.Add(kBlock, x, y, -2, 0);
    for (int z = -1; z <= 1; ++z) L.Add(kBlock, x, 3, z, 0);
  }
  // Spikes on the floor's open part, then along the foot of the wall, in turn:
  // the first sends the hedron up the wall, the second on to the ceiling.
  bool floorZone = true;
  int x = x0 + 8;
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
    x += length + static_cast<int>(std::lround(L.BeatUnits() * 1.5));
    floorZone = !floorZone;
  }
  for (int z = -1; z <= 1; ++z) L.Add(kCubePortal, x1, 0, z, 0);
  L.mode = Mode::Cube;
  L.AdvanceTo(x1 + 5);
  L.Advance(1);
}

// ------------------------------------------------------------ speed

void SpeedChange(LevelLayout& L, int portal) {
  L.AddSpeed(L.At(0.5), portal);
  L.Advance(1);
}

void Rest(LevelLayout& L, double beats) { L.Advance(beats); }

}  // namespace designer
