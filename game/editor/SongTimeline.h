// The song timeline's run along the grid, as plain arithmetic: which objects
// are speed portals and what speed each sets, the speed the timeline takes
// at a column, and where in the song playback starts for the view's left
// edge (the avatar's run simulated up to it in steps of 0.06 s).
#pragma once

#include <cstdint>
#include <optional>

#include "game/levels/FlatGrid.h"

namespace beatpath {

class SongTimeline {
 public:
  static constexpr float kStartSpeed = 10.4f;  // the speed at the start of a level
  static constexpr float kSimulationStep = 0.06f;
  // The timeline stops once it reaches this column.
  static constexpr int kLastColumn = 1998;

  // The speed a speed portal of the editor catalogue sets, or nothing for
  // any other object.
  static std::optional<float> PortalSpeed(int32_t index);

  // The speed after the timeline enters `column` (clipped to the grid): the
  // last speed portal found there, scanning layers -4..4 and each cell in
  // order, or `speed` when there is none.
  static float SpeedAtColumn(const FlatGrid& grid, int column, float speed);

  struct Start {
    float playX = 0;
    float speed = kStartSpeed;
    float songTime = 0;  // seconds into the song
  };
  // Simulates the run from x = 0 at songStartTimeMs until x reaches
  // `leftSide`, with the speed portals that lie before leftSide + 3.
  static Start FindStart(const FlatGrid& grid, float leftSide, int32_t songStartTimeMs);
};

}  // namespace beatpath
