/*
 * Maps catalogue objects to speeds and steps a run along the grid to pair a position with a song
 * time. FindStart gathers the speed portals within reach once, then advances position and time
 * together in fixed steps.
 */
#include "game/editor/SongTimeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/content/Catalogue.h"

namespace beatpath {

std::optional<float> SongTimeline::PortalSpeed(int32_t index) {
  const auto& entries = EditorCatalogueEntries();
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return std::nullopt;
  switch (entries[static_cast<size_t>(index)].kind) {
    case ItemKind::SpeedSlow: return kSpeedSlow;
    case ItemKind::SpeedNormal: return kSpeedNormal;
    case ItemKind::SpeedFast: return kSpeedFast;
    default: return std::nullopt;
  }
}

float SongTimeline::SpeedAtColumn(const FlatGrid& grid, int column, float speed) {
  column = std::clamp(column, 0, FlatGrid::kColumns - 1);
  for (int z = FlatGrid::kMinZ; z <= FlatGrid::kMaxZ; ++z)
    for (const FlatItemValues& item : grid.At(z, column))
      if (const auto s = PortalSpeed(item.index)) speed = *s;
  return speed;
}

SongTimeline::Start SongTimeline::FindStart(const FlatGrid& grid, float leftSide, int32_t songStartTimeMs) {
  struct Portal {
    int x;
    float speed;
  };
  std::vector<Portal> portals;
  for (int z = FlatGrid::kMinZ; z <= FlatGrid::kMaxZ; ++z)
    for (int x = 0; x < FlatGrid::kColumns && static_cast<float>(x) < leftSide + 3.0f; ++x)
      for (const FlatItemValues& item : grid.At(z, x))
        if (const auto s = PortalSpeed(item.index)) portals.push_back({item.x, *s});

  Start start;
  start.songTime = static_cast<float>(songStartTimeMs) / 1000.0f;
  // Each step moves at the current speed, and a portal in the column reached takes effect from the
  // next step. Without portals, leftSide 1 takes two steps of 0.624, ending at x 1.248 with 0.12
  // seconds added. A step can thus land past leftSide, where a portal still counts. A leftSide of
  // 0 or less takes none.
  while (start.playX < leftSide) {
    start.playX += start.speed * kSimulationStep;
    const int column = static_cast<int>(std::floor(start.playX));
    for (const Portal& p : portals)
      if (p.x == column) start.speed = p.speed;
    start.songTime += kSimulationStep;
  }
  return start;
}

}  // namespace beatpath
