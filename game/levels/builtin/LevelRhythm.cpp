#include "game/levels/builtin/LevelRhythm.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace beatpath {

namespace {

struct TableRow {
  int row;
  int32_t index, x, y, z;
};

// A line of the same object at one height, four or more units long, lines a
// corridor (a ceiling, a floor of spikes, a tunnel wall): only its first row
// asks anything of the player.
std::set<int> LiningRows(const std::vector<TableRow>& obstacles) {
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<const TableRow*>> lines;
  for (const TableRow& r : obstacles) lines[{r.index, r.y, r.z}].push_back(&r);
  std::set<int> lining;
  for (auto& [key, rows] : lines) {
    std::sort(rows.begin(), rows.end(), [](const TableRow* a, const TableRow* b) { return a->x < b->x; });
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
      if (i < rows.size() && rows[i]->x <= rows[i - 1]->x + 1) continue;
      if (i - start >= 4)
        for (size_t k = start + 1; k < i; ++k) lining.insert(rows[k]->row);
      start = i;
    }
  }
  return lining;
}

}  // namespace

bool LevelRhythm::IsTrigger(int32_t index) {
  return (index >= kOrb && index <= kNormalSizePortal) || index == kGravityFlipPortal ||
         index == kGravityNormalPortal || (index >= kSpeed1 && index <= kSpeed3);
}

bool LevelRhythm::IsObstacle(int32_t index) { return index >= kBlock && index <= kSpikeBall; }

LevelRhythm::LevelRhythm(const BuiltinLevelInfo& info, const Grid& table)
    : clock_(info.bpm, info.swing, info.startSpeed) {
  std::vector<TableRow> rows;
  finish_ = info.x.max;
  bool finishSeen = false;
  for (int r = 0; r < table.rows; ++r) {
    const TableRow row{r, table.at(r, 0), table.at(r, 1), table.at(r, 2), table.at(r, 3)};
    if (row.x == kSentinelDistance) continue;
    if (row.index == kFinish && !finishSeen) {
      finish_ = row.x;
      finishSeen = true;
    }
    rows.push_back(row);
  }
  for (const TableRow& r : rows) {
    if (r.x >= finish_) continue;
    if (r.index >= kSpeed1 && r.index <= kSpeed3) clock_.ChangeSpeed(r.x, kPortalSpeeds[r.index - kSpeed1]);
  }

  std::vector<TableRow> obstacles;
  for (const TableRow& r : rows)
    if (IsObstacle(r.index) && r.x < finish_) obstacles.push_back(r);
  const std::set<int> lining = LiningRows(obstacles);

  // The candidates in order of distance: triggers, and obstacles that start
  // a group (no obstacle one unit before them).
  std::set<int32_t> obstacleAt;
  for (const TableRow& r : obstacles)
    if (!lining.count(r.row)) obstacleAt.insert(r.x);
  std::vector<const TableRow*> picked;
  std::set<int32_t> groupStarts;
  for (const TableRow& r : rows) {
    if (r.x >= finish_) continue;
    if (IsTrigger(r.index)) {
      picked.push_back(&r);
    } else if (IsObstacle(r.index) && !lining.count(r.row) && !obstacleAt.count(r.x - 1) &&
               groupStarts.insert(r.x).second) {
      picked.push_back(&r);
    }
  }
  std::stable_sort(picked.begin(), picked.end(), [](const TableRow* a, const TableRow* b) { return a->x < b->x; });

  int32_t lastLaunch = -1000;
  for (const TableRow* r : picked) {
    const bool launch = r->index >= kOrb && r->index <= kSmallPad;
    // What a pad or an orb carries the avatar over asks for no press of its own.
    if (IsObstacle(r->index) && r->x - lastLaunch <= 3) continue;
    if (launch) lastLaunch = r->x;
    const double t = clock_.SecondsAt(r->x);
    actions_.push_back({r->row, r->index, r->x, t, clock_.OffBeat(t)});
  }
}

RhythmFigures LevelRhythm::Figures(double tolerance) const {
  RhythmFigures f;
  f.seconds = FinishSeconds();
  f.actions = static_cast<int>(actions_.size());
  for (const RhythmAction& a : actions_)
    if (a.offBeat <= tolerance) ++f.onBeat;
  f.alignedShare = f.actions ? static_cast<double>(f.onBeat) / f.actions : 0.0;
  f.actionsPerSecond = f.seconds > 0 ? f.actions / f.seconds : 0.0;
  // Objects side by side (two portals at one distance, a portal and the
  // ceiling it opens) are met by one press.
  std::vector<double> presses;
  for (const RhythmAction& a : actions_)
    if (presses.empty() || a.seconds - presses.back() > 1.5 / clock_.SpeedAt(a.x)) presses.push_back(a.seconds);
  f.tightestGap = f.seconds;
  double last = 0.0;
  for (size_t i = 0; i < presses.size(); ++i) {
    f.longestGap = std::max(f.longestGap, presses[i] - last);
    if (i > 0) f.tightestGap = std::min(f.tightestGap, presses[i] - presses[i - 1]);
    last = presses[i];
  }
  f.longestGap = std::max(f.longestGap, f.seconds - last);
  return f;
}

}  // namespace beatpath
