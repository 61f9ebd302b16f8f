// A built-in level being laid out: rows placed on the song's beat grid at a
// cursor that moves forward section by section, with the avatar's mode, size,
// gravity and speed as the sections leave them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/common/GameWords.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"

namespace designer {

using enum ::beatpath::BuiltinItem;  // kBlock, kSpike ... the built-in catalogue's indices

enum class Mode { Cube, Rocket, Wave, Hedron, Ufo };

struct Row {
  int32_t index, x, y, z, angle;
  int order = 0;  // among rows of equal distance: lower first
};

class LevelLayout {
 public:
  LevelLayout(const beatpath::BuiltinLevelInfo& info, uint32_t seed);

  const beatpath::BuiltinLevelInfo& info() const { return info_; }
  int difficulty() const { return info_.difficulty; }

  // The beat grid at the current speed.
  double BeatUnits() const { return speed * 60.0 / info_.bpm; }
  // The whole distance `beats` after the cursor.
  int32_t At(double beats) const;
  void Advance(double beats) { cursor += beats * BeatUnits(); }
  void AdvanceTo(double distance) { if (distance > cursor) cursor = distance; }

  void Add(int32_t index, int32_t x, int32_t y = 0, int32_t z = 0, int32_t angle = 0, int order = 0);
  // A colour changer fading the level to hue h (turns) and value v.
  void AddColour(int32_t x, double hue, double value, int order = 0);
  // A speed portal; the layout's speed follows from its distance on.
  void AddSpeed(int32_t x, int portal);

  int Random(int lo, int hi);  // inclusive
  double Uniform(double lo, double hi);
  bool Chance(double p);

  double cursor = 0;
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
  std::mt19937 rng_;
};

// Writes rows sorted into a table: ascending distance, then order, then the
// order they were added; checks every fixed property and returns a list of
// faults (empty when the table is sound).
std::vector<std::string> CheckTable(const beatpath::BuiltinLevelInfo& info, const std::vector<Row>& sorted);

}  // namespace designer
