// The shared materials of the level objects, made once per run. Objects
// read at a glance on any level colour: hazards white with red glow, blocks
// dark with bright edges, jump things yellow, small jumps pink, gravity blue,
// reverse and slam green, portals in one hue per change.
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace beatpath::Palette {

std::shared_ptr<bp::Material> Lit(const char* name, bp::Color color, float emission = 0.0f);
std::shared_ptr<bp::Material> Glow(const char* name, bp::Color color);

// The colours that tell a hazard from a solid block. The shapes say it first
// (hazards are spiked or toothed and ringed by a glow, blocks are flat-faced
// boxes with bright edges); the colours say it again. The colour-blind-safe
// scheme makes hazards orange and block edges blue, which stay apart under
// protanopia, deuteranopia and tritanopia alike.
struct HazardScheme {
  bp::Color blockBody, blockEdge, hazardBody, hazardGlow;
};
const HazardScheme& StandardScheme();
const HazardScheme& ColourBlindScheme();

enum class SchemeRole { BlockBody, BlockEdge, HazardBody, HazardGlow };
bp::Color SchemeColour(const HazardScheme& scheme, SchemeRole role);
// A shared material whose colour follows the scheme in use: the blocks' and
// hazards' materials are made here, so switching the scheme recolours every
// level object at once.
std::shared_ptr<bp::Material> SchemeMaterial(SchemeRole role, const char* name);
void UseColourBlindScheme(bool on);
bool colourBlindSchemeInUse();
const HazardScheme& CurrentScheme();

inline constexpr bp::Color kBlockBody{0.08f, 0.09f, 0.14f, 1};
inline constexpr bp::Color kBlockEdge{0.80f, 0.90f, 1.00f, 1};
inline constexpr bp::Color kHazardBody{0.93f, 0.93f, 0.95f, 1};
inline constexpr bp::Color kHazardGlow{1.00f, 0.12f, 0.10f, 1};
// Decorations: dim and unsaturated, so they read as scenery behind the track.
inline constexpr bp::Color kDecoration{0.36f, 0.40f, 0.50f, 1};
inline constexpr bp::Color kJump{1.00f, 0.86f, 0.10f, 1};
inline constexpr bp::Color kSmallJump{1.00f, 0.40f, 0.80f, 1};
inline constexpr bp::Color kGravity{0.15f, 0.80f, 1.00f, 1};
inline constexpr bp::Color kReverse{0.25f, 1.00f, 0.35f, 1};
inline constexpr bp::Color kSlam{0.10f, 0.65f, 0.25f, 1};
inline constexpr bp::Color kSizeSmall{0.30f, 1.00f, 0.30f, 1};
inline constexpr bp::Color kSizeNormal{1.00f, 0.20f, 1.00f, 1};
inline constexpr bp::Color kGravityFlip{0.20f, 0.45f, 1.00f, 1};
inline constexpr bp::Color kGravityNormal{1.00f, 0.90f, 0.20f, 1};
inline constexpr bp::Color kSpeed{0.95f, 0.95f, 1.00f, 1};
inline constexpr bp::Color kFinish{1.00f, 1.00f, 0.85f, 1};
// One hue per avatar shape: cube, rocket, wave, hedron, UFO. Each is light
// enough (relative luminance above 0.41) to stand 3:1 against any level
// colour too dark for the avatar's near-black outline to show against.
inline constexpr bp::Color kShape[5] = {
    {0.20f, 1.00f, 0.60f, 1}, {1.00f, 0.64f, 0.26f, 1}, {0.30f, 0.85f, 1.00f, 1},
    {0.84f, 0.64f, 1.00f, 1}, {1.00f, 0.95f, 0.30f, 1}};
// The avatar's outline, and how thick it is in world units.
inline constexpr bp::Color kOutline{0.02f, 0.02f, 0.04f, 1};
inline constexpr float kOutlineThickness = 0.07f;

}  // namespace beatpath::Palette
