/*
 * Stores a material's named colours and numbers in two lists that are searched in order, with
 * "_Color" routed to the public color field instead. Setters overwrite an entry or append it, so a
 * name occurs at most once per list, and EffectiveColor folds the tints into the main colour.
 */
#include "engine/render/Material.h"

#include "engine/core/App.h"

namespace bp {
namespace {
constexpr std::string_view kMainColor = "_Color";
}

Material::Material(ShaderKind shader_, Color color_, std::string name_)
    : name(std::move(name_)), shader(shader_), color(color_) {
  // Present from the start so that GetColor finds the tint without logging.
  if (shader == ShaderKind::Sky) colors_.emplace_back("_Tint", Color::white());
  if (shader == ShaderKind::Stars) colors_.emplace_back("_TintColor", Color::white());
}

std::shared_ptr<Material> Material::Create(ShaderKind shader, Color color, std::string name) {
  return std::make_shared<Material>(shader, color, std::move(name));
}

void Material::SetColor(std::string_view property, Color value) {
  // Never stored in colors_, so the property and the field cannot drift apart.
  if (property == kMainColor) {
    color = value;
    return;
  }
  for (auto& [key, c] : colors_)
    if (key == property) {
      c = value;
      return;
    }
  colors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (property == kMainColor) return color;
  for (const auto& [key, c] : colors_)
    if (key == property) return c;
  Log::Write("Material \"" + name + "\" has no colour \"" + std::string(property) + "\"");
  return Color::black();
}

bool Material::HasProperty(std::string_view property) const {
  if (property == kMainColor) return true;
  for (const auto& entry : colors_)
    if (entry.first == property) return true;
  // A name held only as a number counts too, so true does not promise that GetColor will find it.
  for (const auto& entry : floats_)
    if (entry.first == property) return true;
  return false;
}

void Material::SetFloat(std::string_view property, float value) {
  for (auto& [key, v] : floats_)
    if (key == property) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  for (const auto& [key, v] : floats_)
    if (key == property) return v;
  Log::Write("Material \"" + name + "\" has no number \"" + std::string(property) + "\"");
  return 0.0f;
}

Color Material::EffectiveColor() const {
  Color c = color;
  // The shader kind is not checked: a "_Tint" set on a Lit material counts as well, and if both
  // tints exist both are multiplied in.
  for (const auto& [key, tint] : colors_)
    if (key == "_Tint" || key == "_TintColor") c = c * tint;
  return c;
}

namespace DefaultMaterials {
std::shared_ptr<Material> Lit() {
  // One object serves all callers, so recolouring it recolours everything that fell back on it.
  static auto m = Material::Create(ShaderKind::Lit, Color::white(), "Default-Lit");
  return m;
}
std::shared_ptr<Material> Line() {
  static auto m = Material::Create(ShaderKind::Transparent, Color::white(), "Default-Line");
  return m;
}
std::shared_ptr<Material> Particle() {
  static auto m = Material::Create(ShaderKind::Additive, Color::white(), "Default-Particle");
  return m;
}
std::shared_ptr<Material> Sprite() {
  static auto m = Material::Create(ShaderKind::Transparent, Color::white(), "Default-Sprite");
  return m;
}
}  // namespace DefaultMaterials

}  // namespace bp
