#include "game/common/GameWords.h"

namespace beatpath {

const std::array<BuiltinLevelInfo, kBuiltinLevelCount>& BuiltinLevels() {
  using namespace scene;
  // name, save, rows, index, x, y, z, angle, bpm, speed, render, hue, value, difficulty, deletion, floor, swing
  // The tempos put whole-unit distances on the quarter-beats at the speeds each
  // level runs: 10.4 units/s at 156 BPM is one unit a quarter-beat, at 104 BPM
  // 1.5 units (a swing of a third brings the off ones to whole units), and so on.
  static const std::array<BuiltinLevelInfo, kBuiltinLevelCount> levels = {{
      {kDelightfulDance, 1, 1479, {0, 31}, {10, 931}, {0, 17}, {0, 0}, {-540, 0}, 124.8, 10.4f, 45, 0.55f, 0.85f, 1, 50, 14, 0.0f},
      {kOverworld, 2, 1993, {0, 31}, {11, 1198}, {0, 17}, {-2, 0}, {-315, 180}, 104, 10.4f, 45, 0.33f, 0.8f, 2, 50, 14, 1.0f / 3.0f},
      {kBlipStream, 3, 3814, {0, 31}, {15, 1031}, {0, 17}, {-2, 2}, {-180, 900}, 156, 10.4f, 48, 0.5f, 0.9f, 3, 50, 14, 0.0f},
      {kAircraft, 4, 4291, {0, 31}, {11, 935}, {0, 17}, {-2, 2}, {-540, 540}, 78, 10.4f, 48, 0.08f, 0.85f, 4, 50, 14, 0.0f},
      {kElectrobrawl, 5, 3540, {0, 31}, {6, 944}, {0, 17}, {-2, 2}, {-720, 315}, 117, 10.4f, 50, 0.78f, 0.9f, 5, 50, 14, 0.0f},
      {kShadowSiege, 6, 7095, {0, 31}, {10, 1185}, {0, 17}, {-2, 2}, {-720, 900}, 62.4, 10.4f, 42, 0.72f, 0.55f, 6, 75, 14, 0.2f},
      {kSusConfusion, 7, 2526, {0, 31}, {12, 751}, {0, 17}, {-2, 2}, {-540, 0}, 129, 10.4f, 48, 0.95f, 0.8f, 7, 50, 14, 1.0f / 3.0f},
      {kAmpItUp, 8, 2232, {0, 32}, {13, 1015}, {0, 17}, {-2, 2}, {-1080, 360}, 193.5, 12.9f, 55, 0.13f, 0.9f, 8, 50, 14, 0.0f},
      {kMoonRaiders, 9, 4574, {0, 32}, {12, 849}, {-5, 12}, {-2, 2}, {-450, 1260}, 77.4, 10.4f, 48, 0.62f, 0.6f, 9, 50, 3.2f, 0.2f},
      {kCosmicGrowl, 0, 3307, {0, 32}, {7, 1078}, {0, 17}, {-2, 2}, {-540, 630}, 96.75, 12.9f, 60, 0.85f, 0.75f, 10, 70, 14, 0.0f},
  }};
  return levels;
}

const BuiltinLevelInfo* FindBuiltinLevel(std::string_view sceneName) {
  for (const BuiltinLevelInfo& level : BuiltinLevels())
    if (sceneName == level.sceneName) return &level;
  return nullptr;
}

}  // namespace beatpath
