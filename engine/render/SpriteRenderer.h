// A flat picture: a quad in the object's xy plane, facing a camera that
// looks along +z (the flat editor's camera). Drawn unlit and blended, after
// the opaque scene, in sortingOrder.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace bp {

class SpriteRenderer final : public Renderer {
  BP_COMPONENT(SpriteRenderer)

 public:
  SpriteRenderer() = default;

  Color color = Color::white();
  // The picture; a plain square of `color` when null.
  std::shared_ptr<Texture> sprite;
  // Size in world units before the object's scale.
  Vector2 size{1, 1};
  bool flipX = false;
  bool flipY = false;

  Kind kind() const override { return Kind::Sprite; }
};

}  // namespace bp
