// Draws the UI's ImGui draw lists with OpenGL through ImGui's OpenGL 3
// backend, and keeps the GL copies of the Textures that Images show
// (uploaded when first drawn and again after the Texture's Apply()).
// Internal to engine/ui; needs the window's GL context to be current.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct ImDrawData;

namespace bp {

class Texture;

class UIOverlayRenderer {
 public:
  // Null (and a log line) when the backend cannot start.
  static std::unique_ptr<UIOverlayRenderer> Create(bool gles);
  ~UIOverlayRenderer();
  UIOverlayRenderer(const UIOverlayRenderer&) = delete;
  UIOverlayRenderer& operator=(const UIOverlayRenderer&) = delete;

  void Render(ImDrawData* data);
  // The GL context is gone: forget the GL objects without touching GL.
  void Abandon() { contextAlive_ = false; }

 private:
  UIOverlayRenderer() = default;
  unsigned TextureFor(Texture* texture);

  struct CachedTexture {
    std::weak_ptr<Texture> owner;
    unsigned name = 0;
    uint64_t version = 0;
    uint64_t lastUsedFrame = 0;
  };
  std::unordered_map<const Texture*, CachedTexture> textures_;
  uint64_t frame_ = 0;
  bool contextAlive_ = true;

 public:
  // Textures drawn this frame (their owners), set by the UI system.
  void SetFrameTextures(const std::vector<std::shared_ptr<Texture>>* textures) { frameTextures_ = textures; }

 private:
  const std::vector<std::shared_ptr<Texture>>* frameTextures_ = nullptr;
};

}  // namespace bp
