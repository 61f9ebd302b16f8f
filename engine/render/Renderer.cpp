#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"

namespace bp {
namespace {
// Never destroyed, so renderers that outlive static destruction still unregister safely.
std::vector<Renderer*>& Registry() {
  static auto* renderers = new std::vector<Renderer*>();
  return *renderers;
}
}  // namespace

Renderer::Renderer() { Register(); }
Renderer::Renderer(const Renderer& other) : Behaviour(other), sortingOrder(other.sortingOrder) { Register(); }

Renderer::~Renderer() {
  // Swap-remove: the last renderer takes this one's slot.
  auto& r = Registry();
  Renderer* last = r.back();
  r[registryIndex_] = last;
  last->registryIndex_ = registryIndex_;
  r.pop_back();
}

void Renderer::Register() {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

bool Renderer::isVisible() const {
  const GameObject* go = gameObject();
  return go && enabled() && go->activeInHierarchy() && !go->isTemplate();
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
    : mesh(std::move(mesh_)), sharedMaterial_(std::move(material_)) {}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Renderer(other), mesh(other.mesh), sharedMaterial_(other.sharedMaterial_), ownsMaterial_(false) {}

std::shared_ptr<Material> MeshRenderer::material() {
  if (!ownsMaterial_) {
    // The copy is made before the shared one is let go: this renderer may have been its last holder.
    const Material& source = sharedMaterial_ ? *sharedMaterial_ : *DefaultMaterials::Lit();
    auto own = std::make_shared<Material>(source);
    own->name = source.name + " (Instance)";
    sharedMaterial_ = std::move(own);
    ownsMaterial_ = true;
  }
  return sharedMaterial_;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material_) {
  sharedMaterial_ = std::move(material_);
  ownsMaterial_ = false;
}

}  // namespace bp
