/*
 * Turns the grid's speed portals into a map between x and run time, then walks the song's
 * quarter-beat ticks through it to find their x. LinesBetween sees portal changes once Rebuild has
 * run again.
 */
#include "game/editor/BeatMap.h"

#include <algorithm>
#include <cmath>

#include "game/editor/SongTimeline.h"

namespace beatpath {

void BeatMap::Rebuild(const FlatGrid& grid) {
  pace_ = PaceMap(SongTimeline::kStartSpeed);
  float speed = SongTimeline::kStartSpeed;
  for (int x = 0; x < FlatGrid::kColumns; ++x) {
    const float next = SongTimeline::SpeedAtColumn(grid, x, speed);
    if (next == speed) continue;
    pace_.ChangeSpeed(x, next);
    speed = next;
  }
}

std::vector<BeatLine> BeatMap::LinesBetween(float left, float right, float bpm, float songStartSeconds) const {
  std::vector<BeatLine> lines;
  if (!(bpm > 0) || right < left) return lines;
  const double quarter = 15.0 / bpm;  // a quarter of a beat, in seconds
  left = std::max(left, 0.0f);
  // Song time = run time + songStartSeconds; tick k is at k quarters of song time.
  const double firstSong = TimeAt(left) + songStartSeconds;
  const double lastSong = TimeAt(right) + songStartSeconds;
  // The 1e-9 slack keeps a tick that rounding puts just outside an edge.
  for (auto k = static_cast<int64_t>(std::ceil(firstSong / quarter - 1e-9));
       static_cast<double>(k) * quarter <= lastSong + 1e-9; ++k) {
    const double x = XAt(static_cast<double>(k) * quarter - songStartSeconds);
    // At 120 bpm a quarter is 0.125 s: k = 4 (0.5 s) is a beat, 6 a half, 5 a quarter.
    const BeatKind kind = k % 4 == 0 ? BeatKind::Beat : (k % 2 == 0 ? BeatKind::Half : BeatKind::Quarter);
    lines.push_back({static_cast<float>(x), kind});
  }
  return lines;
}

}  // namespace beatpath
