// Drawing helpers shared by the widgets: the fonts (DejaVu Sans and Sans
// Bold baked at a few pixel sizes into one atlas, shared by every UI system
// of the process), text layout, and a context that turns canvas units into
// screen pixels on an ImGui draw list. Internal to engine/ui.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"

namespace bp {

class UIFonts {
 public:
  // The process's atlas, built on first use.
  static UIFonts& Shared();
  ImFontAtlas* atlas() { return &atlas_; }
  // The baked font that reads best at a pixel size.
  ImFont* Pick(float pixelSize, bool bold) const;
  // False when the DejaVu files were missing and ImGui's own font stands in.
  bool usingDejaVu() const { return dejaVu_; }

 private:
  UIFonts();
  ImFontAtlas atlas_;
  std::vector<std::pair<float, ImFont*>> regular_, bold_;
  bool dejaVu_ = false;
};

struct TextLine {
  const char* begin;
  const char* end;
  float width;  // pixels
};

// Breaks UTF-8 text into lines at "\n" and, with wrapWidth > 0, at word
// boundaries to fit wrapWidth pixels.
std::vector<TextLine> LayoutTextLines(ImFont* font, float pixelSize, std::string_view text, float wrapWidth);

struct UIDrawContext {
  ImDrawList* list = nullptr;
  float scale = 1;          // screen pixels per canvas unit
  float screenHeight = 0;   // pixels
  float alpha = 1;          // the widget's group alpha
  // Pictures drawn this frame, kept alive until the lists are drawn.
  std::vector<std::shared_ptr<Texture>>* textures = nullptr;

  ImVec2 ToScreen(Vector2 canvasPoint) const {
    return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale};
  }
  ImU32 ToImColor(Color c) const;
  void FillRect(const UIRect& rect, Color color, float cornerRadius = 0) const;
  void StrokeRect(const UIRect& rect, Color color, float width, float cornerRadius = 0) const;
  void FillCircle(Vector2 center, float radius, Color color) const;
  void Line(Vector2 a, Vector2 b, Color color, float width) const;
  // A picture (a plain rectangle of colour when null). The draw list holds the
  // Texture's address as its ImTextureID; the overlay renderer swaps in the
  // GL texture.
  void Picture(const UIRect& rect, const std::shared_ptr<Texture>& sprite, Color color,
               float cornerRadius = 0) const;
  // Text inside rect, aligned; sizes in canvas units.
  void DrawText(const UIRect& rect, std::string_view text, float fontSize, Color color, TextAnchor alignment,
                bool bold, bool wrap, float lineSpacing = 1.0f) const;
  // Width of one line of text in canvas units.
  float TextWidth(std::string_view text, float fontSize, bool bold) const;
  void PushClip(const UIRect& rect) const;
  void PopClip() const;
};

}  // namespace bp
