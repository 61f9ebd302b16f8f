/*
 * Turns catalogue entries into text that can be read and looked up by number. The listing walks
 * the entries in order and asks for the kind word of each, so a line's number is the index a level
 * grid stores. Kinds that differ only in size or effect can share a word, while speed portals also
 * state their speed.
 */
#include "game/content/CatalogueKinds.h"

#include <cstdio>

namespace beatpath {

std::string CatalogueKindText(ItemKind kind) {
  using K = ItemKind;
  const auto speed = [](float s) {
    char buf[32];
    // One decimal matches the speeds in the built-in names, such as 12.9. A text too long for the
    // buffer would be cut short, not written past its end.
    std::snprintf(buf, sizeof buf, "speed portal %.1f", static_cast<double>(s));
    return std::string(buf);
  };
  switch (kind) {
    case K::Block: case K::Slab: case K::LongBlock: case K::TallWall: return "wall";
    case K::Spike: case K::SmallSpike: case K::Sawblade: case K::SpikeBall: return "hazard";
    case K::Pad: case K::SmallPad: return "jump pad";
    case K::GravityPad: return "gravity pad";
    case K::Orb: case K::SmallOrb: case K::GravityOrb: case K::ReverseOrb: case K::SlamOrb: return "orb";
    case K::CubePortal: case K::RocketPortal: case K::WavePortal: case K::HedronPortal: case K::UfoPortal:
      return "shape portal";
    case K::SmallPortal: case K::NormalSizePortal: return "size portal";
    case K::GravityFlipPortal: case K::GravityNormalPortal: return "gravity portal";
    case K::SpeedSlow: return speed(kSpeedSlow);
    case K::SpeedNormal: return speed(kSpeedNormal);
    case K::SpeedFast: return speed(kSpeedFast);
    case K::Finish: return "finish";
    case K::ColorChanger: case K::ColorChangerEditor: return "colour changer";
    case K::DecoSawblade: case K::DecoSpikeBall: case K::Pulser: return "decoration";
  }
  // Reached only by a value outside the enum, since each kind returns above.
  return "decoration";
}

std::vector<std::string> CatalogueListing(const std::vector<CatalogueEntry>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    lines.push_back(std::to_string(i) + "\t" + entries[i].displayName + "\t" + CatalogueKindText(entries[i].kind));
  return lines;
}

}  // namespace beatpath
