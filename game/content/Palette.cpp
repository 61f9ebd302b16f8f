#include "game/content/Palette.h"

namespace beatpath::Palette {

std::shared_ptr<bp::Material> Lit(const char* name, bp::Color color, float emission) {
  auto m = bp::Material::Create(bp::ShaderKind::Lit, color, name);
  m->emission = emission;
  return m;
}

std::shared_ptr<bp::Material> Glow(const char* name, bp::Color color) {
  return bp::Material::Create(bp::ShaderKind::Unlit, color, name);
}

}  // namespace beatpath::Palette
