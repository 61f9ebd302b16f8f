// A material: how a surface is shaded plus named colour properties. Materials
// are shared objects (std::shared_ptr<Material>): every renderer holding the
// same pointer draws with the same colours, so tinting one material tints all
// of them. MeshRenderer::material() hands out a private copy instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace bp {

// What the shader does with the colours.
enum class ShaderKind : uint8_t {
  Lit,          // lit by the sun and ambient light, edges darkened; opaque
  Unlit,        // flat colour, full brightness (glowing things); opaque
  Transparent,  // flat colour blended by alpha, drawn after opaque things
  Additive,     // flat colour added to what is behind (glows, flashes)
  Sky,          // only for RenderSettings::skybox: a gradient tinted by "_Tint"
  Stars,        // only for RenderSettings::starLayer: stars tinted by "_TintColor"
};

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, Color color = Color::white(),
                    std::string name = "Material");
  static std::shared_ptr<Material> Create(ShaderKind shader, Color color = Color::white(),
                                          std::string name = "Material");

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  // The main colour; the same value as the property "_Color".
  Color color = Color::white();
  // Lit only: how much the silhouette edges are darkened (0 none, 1 black).
  float edgeDarkening = 0.45f;
  // Added light in units of the colour (0 none, 1 doubles it); makes lit things glow.
  float emission = 0.0f;
  // Lit, on a box (the unit cube, scaled as it likes): unlit lines of this
  // colour along its twelve edges, `edgeLineWidth` wide on each face in world
  // units and never thinner than a pixel; 0 draws none. The shader draws them
  // on the faces, so a lined box costs no more triangles than a plain one.
  Color edgeLineColor = Color::white();
  float edgeLineWidth = 0.0f;
  bool HasEdgeLines() const { return shader == ShaderKind::Lit && edgeLineWidth > 0.0f; }

  // Named colours. "_Color" is the main colour. Sky materials start with
  // "_Tint", star materials with "_TintColor" (both white). SetColor adds a
  // property that is missing; GetColor of a missing one logs and gives black.
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  // Named numbers, same rules (a missing one reads 0).
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;

  // The colour a renderer draws with: the main colour times "_Tint" and
  // "_TintColor" where the material has them.
  Color EffectiveColor() const;
  bool IsTransparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Additive; }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

// Materials used when a renderer is given none.
namespace DefaultMaterials {
std::shared_ptr<Material> Lit();        // white, lit
std::shared_ptr<Material> Line();       // white, transparent (lines and trails)
std::shared_ptr<Material> Particle();   // white, additive
std::shared_ptr<Material> Sprite();     // white, transparent
}  // namespace DefaultMaterials

}  // namespace bp
