// The two object catalogues: ordered lists of object templates that a level
// grid's column 0 indexes. The built-in levels use the built-in catalogue;
// workspace levels and the flat editor use the editor catalogue with its
// display names. Each catalogue's indices and the editor's display names
// are named in game/common/GameWords.h (BuiltinItem, EditorItem).
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/common/GameWords.h"

namespace beatpath {

using TemplateList = std::vector<bp::Ref<bp::GameObject>>;

// The kinds of object both catalogues are made of.
enum class ItemKind {
  Block, Slab, LongBlock, TallWall,
  Spike, SmallSpike, Sawblade, SpikeBall,
  Pad, SmallPad, GravityPad,
  Orb, SmallOrb, GravityOrb, ReverseOrb, SlamOrb,
  CubePortal, RocketPortal, WavePortal, HedronPortal, UfoPortal,
  SmallPortal, NormalSizePortal, GravityFlipPortal, GravityNormalPortal,
  SpeedSlow, SpeedNormal, SpeedFast,
  Finish, ColorChanger, ColorChangerEditor,
  DecoSawblade, DecoSpikeBall, Pulser,
};

struct CatalogueEntry {
  ItemKind kind;
  const char* displayName;
};

// The kinds in catalogue order.
const std::vector<CatalogueEntry>& BuiltinCatalogueEntries();
const std::vector<CatalogueEntry>& EditorCatalogueEntries();

// The templates, made once per world and kept across scene loads (rebuilt
// if the world lost them).
const TemplateList& BuiltinCatalogue();
const TemplateList& EditorCatalogue();
// The editor catalogue's display names, by index.
std::vector<std::string> EditorItemNames();

// One template of a kind (a fresh template each call).
bp::GameObject* MakeItemTemplate(ItemKind kind);
// The shrinking sphere that shape portals leave where they fire.
bp::GameObject* EffectSphereTemplate();

// The speeds that the speed portals carry.
inline constexpr float kSpeedSlow = kPortalSpeeds[0];
inline constexpr float kSpeedNormal = kPortalSpeeds[1];
inline constexpr float kSpeedFast = kPortalSpeeds[2];

}  // namespace beatpath
