// A built-in level being laid out: rows placed on the song's beat grid at a
// cursor that moves forward section by section, with the avatar's mode, size,
// gravity and speed as the sections leave them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/common/GameWords.h"
#include "game/levels/builtin/BeatClock.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/LevelRhythm.h"

namespace designer {

using enum ::beatpath::BuiltinItem;  // kBlock, kSpike ... the built-in catalogue's indices

enum class Mode { Cube, Rocket, Wave, Hedron, Ufo };

struct Row {
  int32_t index, x, y, z, angle;
  int order = 0;  // among rows of equal distance: lower first
};

class LevelLayout {
 public:
  LevelLayout(const beatpath::BuiltinLevelInfo& info, uint32_t seed, double pace = 1.0);

  const beatpath::BuiltinLevelInfo& info() const { return info_; }
  int difficulty() const { return info_.difficulty; }
  const beatpath::BeatClock& clock() const { return clock_; }

  // One beat in units at the current speed.
  double BeatUnits() const { return speed * 60.0 / info_.bpm; }
  // The whole distance on the song's quarter-beat grid nearest to `beats`
  // after the cursor.
  int32_t At(double beats) const;
  // The first whole distance on the grid at or after `distance`.
  int32_t OnGridFrom(double distance) const;
  // Whether a whole distance lies on a quarter-beat, with room to spare.
  bool OnGrid(int32_t x) const;
  // The first whole distance on the grid that leaves the level's shortest
  // gap between two actions after `x`.
  int32_t Next(double x) const { return OnGridFrom(x + MinGapSeconds() * speed); }
  // The shortest time between two actions this level asks for, falling from
  // level to level; each lands on the next grid step its song offers.
  double MinGapSeconds() const {
    static constexpr double kByDifficulty[10] = {0.45, 0.42, 0.38, 0.37, 0.36, 0.28, 0.23, 0.225, 0.22, 0.15};
    return kByDifficulty[std::clamp(info_.difficulty, 1, 10) - 1];
  }
  // Where a section's first object goes: `beats` after the cursor, and no
  // nearer to the last object placed than the level's shortest gap.
  int32_t Start(double beats) const { return std::max(At(beats), Next(lastPlaced)); }
  void Advance(double beats);
  void AdvanceTo(double distance) { if (distance > cursor) cursor = distance; }
  void AdvanceSeconds(double seconds);

  void Add(int32_t index, int32_t x, int32_t y = 0, int32_t z = 0, int32_t angle = 0, int order = 0);
  // A colour changer fading the level to hue h (turns) and value v.
  void AddColour(int32_t x, double hue, double value, int order = 0);
  // A speed portal; the layout's speed follows from its distance on.
  void AddSpeed(int32_t x, int portal);

  int Random(int lo, int hi);  // inclusive
  double Uniform(double lo, double hi);
  bool Chance(double p);

  // How much faster than its difficulty's rule the level asks for actions.
  double pace = 1.0;
  double cursor = 0;
  double lastPlaced = -1000;  // the distance of the last obstacle, pad, orb or portal
  double speed;
  Mode mode = Mode::Cube;
  std::vector<Row> rows;
  // Stretches with a ceiling or a tunnel (first, last distance): decorations
  // keep above them.
  std::vector<std::pair<int, int>> enclosed;
  double hue;     // the colour the level has faded to
  double value;

 private:
  beatpath::BuiltinLevelInfo info_;
  beatpath::BeatClock clock_;
  std::mt19937 rng_;
};

// Writes rows sorted into a table: ascending distance, then order, then the
// order they were added; checks every fixed property and returns a list of
// faults (empty when the table is sound).
std::vector<std::string> CheckTable(const beatpath::BuiltinLevelInfo& info, const std::vector<Row>& sorted);

// The rows as a level grid, sentinel included.
beatpath::Grid TableGrid(const std::vector<Row>& sorted);

// Faults of a level's rhythm: actions off the beat, long stretches without
// one, and a pace that does not rise over the level before (`before` empty
// for the first level).
std::vector<std::string> CheckRhythm(const beatpath::BuiltinLevelInfo& info, const beatpath::RhythmFigures& figures,
                                     const beatpath::RhythmFigures& before);

}  // namespace designer
