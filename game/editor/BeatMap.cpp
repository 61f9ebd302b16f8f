#include "game/editor/BeatMap.h"

#include <algorithm>
#include <cmath>

#include "game/editor/SongTimeline.h"

namespace beatpath {

void BeatMap::Rebuild(const FlatGrid& grid) {
  segments_.assign(1, Segment{0.0, 0.0, SongTimeline::kStartSpeed});
  for (int x = 0; x < FlatGrid::kColumns; ++x) {
    const Segment& last = segments_.back();
    const float speed = SongTimeline::SpeedAtColumn(grid, x, static_cast<float>(last.speed));
    if (speed == static_cast<float>(last.speed)) continue;
    const double time = last.time + (x - last.x) / last.speed;
    if (x == 0) segments_.back().speed = speed;
    else segments_.push_back({static_cast<double>(x), time, speed});
  }
}

double BeatMap::TimeAt(double x) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), x,
                             [](double value, const Segment& s) { return value < s.x; });
  const Segment& s = it == segments_.begin() ? segments_.front() : *(it - 1);
  return s.time + (x - s.x) / s.speed;
}

double BeatMap::XAt(double time) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), time,
                             [](double value, const Segment& s) { return value < s.time; });
  const Segment& s = it == segments_.begin() ? segments_.front() : *(it - 1);
  return s.x + (time - s.time) * s.speed;
}

std::vector<BeatLine> BeatMap::LinesBetween(float left, float right, float bpm, float songStartSeconds) const {
  std::vector<BeatLine> lines;
  if (!(bpm > 0) || right < left) return lines;
  const double quarter = 15.0 / bpm;  // a quarter of a beat, in seconds
  left = std::max(left, 0.0f);
  // Song time = run time + songStartSeconds; tick k is at k quarters of song time.
  const double firstSong = TimeAt(left) + songStartSeconds;
  const double lastSong = TimeAt(right) + songStartSeconds;
  for (auto k = static_cast<int64_t>(std::ceil(firstSong / quarter - 1e-9));
       static_cast<double>(k) * quarter <= lastSong + 1e-9; ++k) {
    const double x = XAt(static_cast<double>(k) * quarter - songStartSeconds);
    const BeatKind kind = k % 4 == 0 ? BeatKind::Beat : (k % 2 == 0 ? BeatKind::Half : BeatKind::Quarter);
    lines.push_back({static_cast<float>(x), kind});
  }
  return lines;
}

}  // namespace beatpath
