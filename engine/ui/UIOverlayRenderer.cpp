#include "engine/ui/UIOverlayRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <string>

#include "engine/core/App.h"
#include "engine/render/Texture.h"

// ImGui's OpenGL 3 backend, compiled into this module (ImGuiOpenGL3.cpp).
bool ImGui_ImplOpenGL3_Init(const char* glsl_version);
void ImGui_ImplOpenGL3_Shutdown();
void ImGui_ImplOpenGL3_NewFrame();
void ImGui_ImplOpenGL3_RenderDrawData(ImDrawData* draw_data);

namespace bp {

std::unique_ptr<UIOverlayRenderer> UIOverlayRenderer::Create(bool gles) {
  // The backend is built for desktop OpenGL (it sets the polygon mode, which
  // OpenGL ES lacks); on an ES context the UI is laid out and works but is
  // not drawn, rather than stopping the game.
  if (gles) {
    Log::Write("UI overlay: OpenGL ES contexts are not supported; the UI is not drawn");
    return nullptr;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Write("UI overlay: the OpenGL backend did not start");
    return nullptr;
  }
  return std::unique_ptr<UIOverlayRenderer>(new UIOverlayRenderer());
}

UIOverlayRenderer::~UIOverlayRenderer() {
  if (!contextAlive_) return;
  for (auto& [key, cached] : textures_) glDeleteTextures(1, &cached.name);
  ImGui_ImplOpenGL3_Shutdown();
}

unsigned UIOverlayRenderer::TextureFor(Texture* texture) {
  std::shared_ptr<Texture> owner;
  if (frameTextures_)
    for (const auto& t : *frameTextures_)
      if (t.get() == texture) { owner = t; break; }
  if (!owner) return 0;
  CachedTexture& cached = textures_[texture];
  // A new Texture at the address of a freed one is a different picture.
  if (cached.owner.lock() != owner) cached.version = 0;
  if (cached.name == 0) glGenTextures(1, &cached.name);
  glBindTexture(GL_TEXTURE_2D, cached.name);
  if (cached.version != owner->version()) {
    const GLint filter = owner->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, owner->width(), owner->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 owner->pixels().data());
    cached.version = owner->version();
    cached.owner = owner;
  }
  cached.lastUsedFrame = frame_;
  return cached.name;
}

void UIOverlayRenderer::Render(ImDrawData* data) {
  if (!data || !contextAlive_) return;
  ++frame_;
  ImGui_ImplOpenGL3_NewFrame();  // makes the font texture on first use
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  // Once the GPU holds the atlas its pixels are not needed here (tens of
  // megabytes); the glyph metrics stay, and a later window bakes them again.
  if (atlas->TexPixelsAlpha8 || atlas->TexPixelsRGBA32) atlas->ClearTexData();
  const ImTextureID fontTexture = atlas->TexID;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
      if (cmd.UserCallback || cmd.TextureId == fontTexture) continue;
      // Lists built before the font texture existed name the atlas as null.
      if (!cmd.TextureId) {
        cmd.TextureId = fontTexture;
        continue;
      }
      const unsigned name = TextureFor(static_cast<Texture*>(cmd.TextureId));
      cmd.TextureId = name ? reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)) : fontTexture;
    }
  }
  ImGui_ImplOpenGL3_RenderDrawData(data);
  // Drop the GL copies of pictures not shown for a while.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsedFrame > 600 || it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bp
