/*
 * Replays the portals to the left of a column to find the state in which a run would arrive there.
 * Each portal overwrites the value it governs, so the last one met wins, and values without a
 * portal keep the defaults of PlaytestStart.
 */
#include "game/editor/PortalState.h"

#include <algorithm>

#include "game/content/Catalogue.h"
#include "game/editor/SongTimeline.h"
#include "game/player/PlayerScript.h"

namespace beatpath {

PlaytestStart PortalState::StartAt(const FlatGrid& grid, int column, const std::string& returnScene) {
  PlaytestStart state;
  state.returnScene = returnScene;
  const auto& entries = EditorCatalogueEntries();
  // kColumns itself is allowed: the loop stops before column, so that value covers the whole grid.
  column = std::clamp(column, 0, FlatGrid::kColumns);
  state.distance = static_cast<float>(column);
  for (int x = 0; x < column; ++x) {
    for (int z = FlatGrid::kMinZ; z <= FlatGrid::kMaxZ; ++z) {
      for (const FlatItemValues& item : grid.At(z, x)) {
        if (item.index < 0 || static_cast<size_t>(item.index) >= entries.size()) continue;
        switch (entries[static_cast<size_t>(item.index)].kind) {
          // With column 10, a UFO portal at x 3 and a cube portal at x 7 give a cube. A portal at
          // x 10 is left out, since the run has yet to meet it.
          case ItemKind::CubePortal: state.shape = kCube; break;
          case ItemKind::RocketPortal: state.shape = kRocket; break;
          case ItemKind::WavePortal: state.shape = kWave; break;
          case ItemKind::HedronPortal: state.shape = kHedron; break;
          case ItemKind::UfoPortal: state.shape = kUfo; break;
          case ItemKind::SmallPortal: state.mini = true; break;
          case ItemKind::NormalSizePortal: state.mini = false; break;
          case ItemKind::GravityFlipPortal: state.upsideDown = true; break;
          case ItemKind::GravityNormalPortal: state.upsideDown = false; break;
          default:
            if (const auto s = SongTimeline::PortalSpeed(item.index)) state.speed = *s;
            break;
        }
      }
    }
  }
  return state;
}

}  // namespace beatpath
