/*
 * Creates the level objects' materials and keeps the block and hazard ones in step with the chosen
 * colour scheme. SchemeMaterial notes each material it makes together with its role, and
 * UseColourBlindScheme walks those notes to repaint the materials still alive. Both colour through
 * Paint, which reads the current scheme. Each call to Lit, Glow or SchemeMaterial makes a new
 * material, so sharing one is up to the caller.
 */
#include "game/content/Palette.h"

#include <utility>
#include <vector>

namespace beatpath::Palette {

std::shared_ptr<bp::Material> Lit(const char* name, bp::Color color, float emission) {
  auto m = bp::Material::Create(bp::ShaderKind::Lit, color, name);
  m->emission = emission;
  return m;
}

std::shared_ptr<bp::Material> Glow(const char* name, bp::Color color) {
  return bp::Material::Create(bp::ShaderKind::Unlit, color, name);
}

namespace {

bool gColourBlind = false;

// The weak pointer lets a material go when its last user does; the list never keeps one alive.
struct Tracked {
  SchemeRole role;
  std::weak_ptr<bp::Material> material;
};
std::vector<Tracked>& TrackedMaterials() {
  // Built on first use, so a material made during static initialisation elsewhere still finds the
  // list ready.
  static std::vector<Tracked> list;
  return list;
}

// Unlit glows keep their look; only the colour moves.
bp::ShaderKind ShaderFor(SchemeRole role) {
  switch (role) {
    case SchemeRole::BlockBody:
    case SchemeRole::HazardBody: return bp::ShaderKind::Lit;
    case SchemeRole::BlockEdge:
    case SchemeRole::HazardGlow: break;
  }
  return bp::ShaderKind::Unlit;
}

}  // namespace

const HazardScheme& StandardScheme() {
  static const HazardScheme scheme{kBlockBody, kBlockEdge, kHazardBody, kHazardGlow};
  return scheme;
}

const HazardScheme& ColourBlindScheme() {
  // Okabe and Ito's vermilion and blue, far apart in lightness as well as
  // hue; the hazards' orange stays clear of the jump pads' yellow.
  static const HazardScheme scheme{{0.06f, 0.07f, 0.12f, 1},
                                   {0.20f, 0.55f, 1.00f, 1},
                                   {0.95f, 0.45f, 0.10f, 1},
                                   {0.85f, 0.30f, 0.00f, 1}};
  return scheme;
}

bp::Color SchemeColour(const HazardScheme& scheme, SchemeRole role) {
  switch (role) {
    case SchemeRole::BlockBody: return scheme.blockBody;
    case SchemeRole::BlockEdge: return scheme.blockEdge;
    case SchemeRole::HazardBody: return scheme.hazardBody;
    case SchemeRole::HazardGlow: break;
  }
  return scheme.hazardGlow;
}

// The reference stays valid for the whole run but names one fixed scheme; ask again after a
// switch.
const HazardScheme& CurrentScheme() { return gColourBlind ? ColourBlindScheme() : StandardScheme(); }
bool colourBlindSchemeInUse() { return gColourBlind; }

namespace {

// A block body draws its edge lines in the scheme's block edge colour.
void Paint(bp::Material& m, SchemeRole role) {
  m.color = SchemeColour(CurrentScheme(), role);
  if (role == SchemeRole::BlockBody) m.edgeLineColor = SchemeColour(CurrentScheme(), SchemeRole::BlockEdge);
}

}  // namespace

std::shared_ptr<bp::Material> SchemeMaterial(SchemeRole role, const char* name) {
  // White is just a start value, which Paint replaces at once.
  auto m = bp::Material::Create(ShaderFor(role), bp::Color::white(), name);
  Paint(*m, role);
  // Set once here, as Paint leaves emission alone and a switch of scheme keeps it.
  if (role == SchemeRole::HazardBody) m->emission = 0.2f;
  auto& list = TrackedMaterials();
  // Drops dead entries before each addition, so the list doesn't grow with every scene's discarded
  // materials.
  std::erase_if(list, [](const Tracked& t) { return t.material.expired(); });
  list.push_back({role, m});
  return m;
}

void UseColourBlindScheme(bool on) {
  // Must come before the loop, because Paint takes its colours from the scheme this flag selects.
  gColourBlind = on;
  for (const Tracked& t : TrackedMaterials())
    if (auto m = t.material.lock()) Paint(*m, t.role);
}

}  // namespace beatpath::Palette
