/*
 * Turns widget shapes and text, given in canvas units, into ImGui draw-list commands in screen
 * pixels. The drawing calls of UIDrawContext scale their input, flip the y axis and fold the group
 * alpha into the colour; those that take a colour add nothing when the resulting alpha is zero.
 * Text takes a longer path: a font is picked from the shared atlas by final pixel size, the string
 * is split into measured lines, and each line is placed by its anchor. The atlas is built once, on
 * first use, and holds either the DejaVu sizes or a single fallback font.
 */
#include "engine/ui/UIDraw.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include <imgui_internal.h>

#include "engine/core/App.h"

namespace bp {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Pixel sizes baked into the atlas: small print, body text and titles. Text
// in between is drawn from the next larger size, scaled down, so it stays sharp.
constexpr float kBakedSizes[] = {24, 44, 80};
// Latin with its extensions, Greek, Cyrillic, general punctuation, the euro
// sign, arrows and the play/stop shapes.
const ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x2027,
                                0x2030, 0x203A, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x25A0, 0x25A0,
                                0x25B6, 0x25B6, 0x25C0, 0x25C0, 0};

// A break the wrapper chose inside a word ("10.|4", "Schwerkraft|portal")
// moves to after the word's last hyphen before it, else to the start of the
// word when the word can go to the next line whole.
const char* BetterBreak(const char* lineStart, const char* cut, const char* lineEnd) {
  // At lineStart the caller must force progress itself, at lineEnd everything fits, and beside a
  // space the cut is already between words.
  if (cut <= lineStart || cut >= lineEnd || *cut == ' ' || cut[-1] == ' ') return cut;
  const char* wordStart = cut;
  while (wordStart > lineStart && wordStart[-1] != ' ') --wordStart;
  // With "well-known" cut after "well-kn", the scan stops behind the hyphen and "well-" stays on
  // this line.
  for (const char* p = cut - 1; p > wordStart; --p)
    if (p[-1] == '-') return p;
  // A word that begins the line has nowhere to go, so it is split at the cut; moving it would
  // leave an empty line and no progress.
  return wordStart > lineStart ? wordStart : cut;
}

}  // namespace

UIFonts& UIFonts::Shared() {
  static UIFonts fonts;
  return fonts;
}

UIFonts::UIFonts() {
  namespace fs = std::filesystem;
  // The error_code overloads report a failed lookup as false instead of throwing.
  std::error_code ec;
  dejaVu_ = fs::exists(kRegularFont, ec) && fs::exists(kBoldFont, ec);
  if (dejaVu_) {
    // Pick takes the first size that is large enough, so kBakedSizes must stay in ascending order.
    for (float size : kBakedSizes) {
      ImFontConfig config;
      config.OversampleH = size < 40 ? 2 : 1;
      config.OversampleV = 1;
      config.PixelSnapH = true;
      regular_.emplace_back(size, atlas_.AddFontFromFileTTF(kRegularFont, size, &config, kGlyphRanges));
      bold_.emplace_back(size, atlas_.AddFontFromFileTTF(kBoldFont, size, &config, kGlyphRanges));
    }
    dejaVu_ = std::all_of(regular_.begin(), regular_.end(), [](auto& f) { return f.second; }) &&
              std::all_of(bold_.begin(), bold_.end(), [](auto& f) { return f.second; });
  }
  if (!dejaVu_) {
    Log::Write("UI font not found: " + std::string(kRegularFont) + "; using the built-in font");
    // Clear destroys any fonts already added, so the pointers to them in both lists must go too.
    // Both lists then get the same font, which keeps Pick from ever seeing an empty one.
    atlas_.Clear();
    regular_.clear();
    bold_.clear();
    ImFont* fallback = atlas_.AddFontDefault();
    regular_.emplace_back(13.0f, fallback);
    bold_.emplace_back(13.0f, fallback);
  }
  atlas_.Build();
}

ImFont* UIFonts::Pick(float pixelSize, bool bold) const {
  const auto& fonts = bold ? bold_ : regular_;
  // The 5% slack lets a font be enlarged slightly: 25 px asks for 23.75 and gets the 24 font, 26
  // px asks for 24.7 and gets 44. Beyond the last size, the largest font is scaled up.
  for (const auto& [size, font] : fonts)
    if (size >= pixelSize * 0.95f) return font;
  return fonts.back().second;
}

// The returned lines point into text, so its buffer must outlive them. The result is never empty:
// empty text gives one empty line.
std::vector<TextLine> LayoutTextLines(ImFont* font, float pixelSize, std::string_view text, float wrapWidth) {
  std::vector<TextLine> lines;
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  const float fontScale = pixelSize / font->FontSize;
  auto measure = [&](const char* b, const char* e) {
    return font->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, b, e).x;
  };
  while (true) {
    const char* lineEnd = std::find(p, end, '\n');
    // Wrap the paragraph [p, lineEnd).
    const char* q = p;
    // The body runs at least once, so a blank paragraph still takes up a line.
    do {
      const char* cut = lineEnd;
      if (wrapWidth > 0 && q < lineEnd) {
        cut = font->CalcWordWrapPositionA(fontScale, q, lineEnd, wrapWidth);
        cut = BetterBreak(q, cut, lineEnd);
        if (cut == q) {  // a single glyph wider than the box: take it anyway
          unsigned int c;
          // Steps over a whole UTF-8 character, and at least one byte so that the loop always
          // advances.
          cut = q + std::max(1, ImTextCharFromUtf8(&c, q, lineEnd));
        }
      }
      const char* visibleEnd = cut;
      // Spaces before a wrap are left out of the width, or centred and right-aligned lines would
      // sit too far left. Spaces that end a paragraph are kept.
      if (cut < lineEnd)
        while (visibleEnd > q && visibleEnd[-1] == ' ') --visibleEnd;
      lines.push_back({q, visibleEnd, measure(q, visibleEnd)});
      q = cut;
      if (q < lineEnd)
        while (q < lineEnd && *q == ' ') ++q;
    } while (q < lineEnd);
    // Text ending in "\n" does not stop here; p becomes end and the next round adds a final empty
    // line.
    if (lineEnd == end) break;
    p = lineEnd + 1;
  }
  return lines;
}

ImU32 UIDrawContext::ToImColor(Color c) const {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a * alpha)));
}

void UIDrawContext::FillRect(const UIRect& rect, Color color, float cornerRadius) const {
  if (color.a * alpha <= 0) return;
  // Canvas y grows upwards and screen y downwards, so yMax gives the top-left corner ImGui expects
  // first. At scale 0.5 on a 540 px screen, y 100 to 300 becomes 490 to 390.
  const ImVec2 a = ToScreen({rect.x, rect.yMax()}), b = ToScreen({rect.xMax(), rect.y});
  list->AddRectFilled(a, b, ToImColor(color), cornerRadius * scale,
                      cornerRadius > 0 ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone);
}

void UIDrawContext::StrokeRect(const UIRect& rect, Color color, float width, float cornerRadius) const {
  if (color.a * alpha <= 0 || width <= 0) return;
  // ImGui centres a stroke on its path, so moving the path in by half the width keeps the outer
  // edge on rect. Width 4 with radius 16 draws at inset 2 with radius 14.
  const float inset = width * 0.5f;
  const UIRect r{rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
  const ImVec2 a = ToScreen({r.x, r.yMax()}), b = ToScreen({r.xMax(), r.y});
  list->AddRect(a, b, ToImColor(color), std::max(0.0f, cornerRadius - inset) * scale,
                cornerRadius > 0 ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone, width * scale);
}

void UIDrawContext::FillCircle(Vector2 center, float radius, Color color) const {
  if (color.a * alpha <= 0) return;
  list->AddCircleFilled(ToScreen(center), radius * scale, ToImColor(color), 0);
}

void UIDrawContext::Line(Vector2 a, Vector2 b, Color color, float width) const {
  if (color.a * alpha <= 0) return;
  list->AddLine(ToScreen(a), ToScreen(b), ToImColor(color), width * scale);
}

void UIDrawContext::Picture(const UIRect& rect, const std::shared_ptr<Texture>& sprite, Color color,
                            float cornerRadius) const {
  if (!sprite) {
    FillRect(rect, color, cornerRadius);
    return;
  }
  if (color.a * alpha <= 0) return;
  const ImVec2 a = ToScreen({rect.x, rect.yMax()}), b = ToScreen({rect.xMax(), rect.y});
  // The draw list stores only the raw address, so this shared pointer keeps the texture alive
  // until the list is rendered.
  if (textures) textures->push_back(sprite);
  // Rows are stored bottom-up, so the top of the rectangle samples v = 1.
  list->AddImageRounded(static_cast<ImTextureID>(sprite.get()), a, b, ImVec2(0, 1), ImVec2(1, 0),
                        ToImColor(color), cornerRadius * scale,
                        cornerRadius > 0 ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone);
}

void UIDrawContext::DrawText(const UIRect& rect, std::string_view text, float fontSize, Color color,
                             TextAnchor alignment, bool bold, bool wrap, float lineSpacing) const {
  if (text.empty() || color.a * alpha <= 0 || fontSize <= 0) return;
  const float px = fontSize * scale;
  ImFont* font = UIFonts::Shared().Pick(px, bold);
  const float boxWidth = rect.width * scale;
  // A wrap width of 0 means no wrapping, so a collapsed box passes 1 pixel instead.
  const auto lines = LayoutTextLines(font, px, text, wrap ? std::max(1.0f, boxWidth) : 0.0f);
  const float lineHeight = px * lineSpacing;
  // The last line counts its glyph height without spacing: three lines at 40 px and spacing 1.5
  // make 2 * 60 + 40 = 160.
  const float total = lineHeight * static_cast<float>(lines.size() - 1) + px;
  // Anchors are numbered row by row, three to a row: 5 gives column 2 and row 1, right-aligned and
  // vertically centred.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  const ImVec2 topLeft = ToScreen({rect.x, rect.yMax()});
  const float boxHeight = rect.height * scale;
  float y = topLeft.y;
  // Text taller than the box makes this offset negative and spills equally above and below.
  if (row == 1) y += (boxHeight - total) * 0.5f;
  if (row == 2) y += boxHeight - total;
  const ImU32 col = ToImColor(color);
  for (const TextLine& line : lines) {
    float x = topLeft.x;
    if (column == 1) x += (boxWidth - line.width) * 0.5f;
    if (column == 2) x += boxWidth - line.width;
    // Whole-pixel positions keep the glyphs sharp. An empty line draws nothing but still moves y
    // down.
    if (line.end > line.begin) list->AddText(font, px, ImVec2(std::floor(x), std::floor(y)), col, line.begin, line.end);
    y += lineHeight;
  }
}

float UIDrawContext::TextWidth(std::string_view text, float fontSize, bool bold) const {
  const float px = fontSize * scale;
  ImFont* font = UIFonts::Shared().Pick(px, bold);
  // Measures with the font and pixel size DrawText would use, then converts back, so scale must
  // not be zero.
  return font->CalcTextSizeA(px, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x / scale;
}

void UIDrawContext::PushClip(const UIRect& rect) const {
  const ImVec2 a = ToScreen({rect.x, rect.yMax()}), b = ToScreen({rect.xMax(), rect.y});
  // Passing true intersects with the current clip, so a nested clip can only shrink the area. Each
  // push needs a PopClip on the same list.
  list->PushClipRect(a, b, true);
}

void UIDrawContext::PopClip() const { list->PopClipRect(); }

}  // namespace bp
