// Names for the built-in catalogue's indices (column 0 of a built-in level
// grid), for the code that writes tables: the Sandbox scene and the level
// designer. The order is BuiltinCatalogueEntries()'s.
#pragma once

#include <cstdint>

namespace beatpath {

enum BuiltinItem : int32_t {
  kBlock = 0, kSpike = 1, kSlab = 2, kSmallSpike = 3, kLongBlock = 4, kSaw = 5, kSpikeBall = 6,
  kOrb = 7, kSmallOrb = 8, kGravityOrb = 9, kPad = 10, kGravityPad = 11, kSmallPad = 12,
  kReverseOrb = 13, kSlamOrb = 14, kCubePortal = 15, kRocketPortal = 16, kWavePortal = 17,
  kHedronPortal = 18, kUfoPortal = 19, kSmallPortal = 20, kNormalSizePortal = 21,
  kGravityFlipPortal = 22, kGravityNormalPortal = 23, kPulser = 24, kSpeed1 = 25, kSpeed2 = 26,
  kSpeed3 = 27, kDecoSaw = 28, kDecoBall = 29, kFinish = 30, kColorChanger = 31, kTallWall = 32,
};

}  // namespace beatpath
