// The base of everything drawn, and the mesh renderer.
//
// Renderers are behaviours: enabled() / SetEnabled() switch the drawing, and
// the ones that change over time (trails, particles) run in LateUpdate and
// Update, so they also work headless. Every live renderer is listed in
// Renderer::All(), which the renderer walks instead of searching the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace bp {

class Renderer : public Behaviour {
 public:
  Renderer();
  Renderer(const Renderer& other);
  ~Renderer() override;

  // Draw order among transparent things and sprites (higher is drawn later, on top).
  int sortingOrder = 0;

  // True when it should be drawn: enabled, active, not a template.
  bool isVisible() const;

  // Every renderer alive (templates included; check isVisible()).
  static const std::vector<Renderer*>& All();

  enum class Kind : uint8_t { Mesh, Line, Trail, Particles, Sprite };
  virtual Kind kind() const = 0;

 private:
  void Register();
  size_t registryIndex_ = 0;
};

class MeshRenderer final : public Renderer {
  BP_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

  std::shared_ptr<Mesh> mesh;

  // The material shared with every other renderer that holds it.
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }
  // This renderer's own material: on first use the shared one is copied and
  // the copy replaces it, so changing it leaves the other renderers alone.
  std::shared_ptr<Material> material();
  // Replaces the material (shared or not) and forgets any private copy.
  void SetMaterial(std::shared_ptr<Material> material);

  Kind kind() const override { return Kind::Mesh; }

 private:
  std::shared_ptr<Material> sharedMaterial_;
  bool ownsMaterial_ = false;
};

}  // namespace bp
