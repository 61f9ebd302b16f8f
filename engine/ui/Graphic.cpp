/*
 * Draws panels, pictures and labels through a UIDrawContext, and finds the font size at which a
 * label fits its box. Each Draw() multiplies the widget's colour by its state tint first. For
 * text, FittedFontSize() tries sizes with FitsAt(), and Draw() and FitsItsRect() both use its
 * result, so the check judges the size that is really drawn.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cfloat>

#include "engine/ui/UIDraw.h"

namespace bp {

Color Graphic::DrawnColor(float groupAlpha) const {
  const Color tint = stateTint();
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

void Image::Draw(UIDrawContext& context) {
  UIRect r = rect();
  if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && r.width > 0 && r.height > 0) {
    const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    // The box is wider than the picture, so the height decides and the spare width is split. A
    // square picture in a 200x100 box becomes 100x100, moved 50 to the right.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    } else {
      const float h = r.width / aspect;
      r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
  }
  const float fill = Mathf::Clamp01(fillAmount);
  // At zero fill nothing is drawn, the outline included.
  if (fill <= 0) return;
  const Color drawn = {color.r * stateTint().r, color.g * stateTint().g, color.b * stateTint().b,
                       color.a * stateTint().a};
  if (fill < 1) {
    // Clipping the full-size picture, not narrowing its rectangle, keeps it from being squeezed as
    // the fill changes.
    context.PushClip({r.x, r.y, r.width * fill, r.height});
    context.Picture(r, sprite, drawn, cornerRadius);
    context.PopClip();
  } else {
    context.Picture(r, sprite, drawn, cornerRadius);
  }
  if (outlineWidth > 0) context.StrokeRect(r, outlineColor, outlineWidth, cornerRadius);
}

void Text::Draw(UIDrawContext& context) {
  const Color drawn = {color.r * stateTint().r, color.g * stateTint().g, color.b * stateTint().b,
                       color.a * stateTint().a};
  context.DrawText(rect(), text, FittedFontSize(), drawn, alignment, bold, wrap, lineSpacing);
}

bool Text::FitsAt(float size, const UIRect& box) const {
  ImFont* font = UIFonts::Shared().Pick(size, bold);
  // No word may be wider than the box: wrapping would break it mid-word.
  // A hyphen ends a piece, as lines may break after it.
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find_first_of(" \n-", from);
    if (to != std::string::npos && text[to] == '-') ++to;
    if (to == std::string::npos) to = text.size();
    if (to > from && font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + from, text.data() + to).x > box.width + 0.5f)
      return false;
    from = to < text.size() && text[to - 1] == '-' ? to : to + 1;
  }
  // A wrap width of 0 stands for no wrapping, so a wrapped box is kept at 1 or more.
  const auto lines = LayoutTextLines(font, size, text, wrap ? std::max(1.0f, box.width) : 0.0f);
  float width = 0;
  for (const TextLine& line : lines) width = std::max(width, line.width);
  // Line spacing counts between lines only: three lines at size 20 and spacing 1.5 need 20 * 1.5 *
  // 2 + 20 = 80.
  const float height = size * lineSpacing * static_cast<float>(lines.size() - 1) + size;
  return width <= box.width + 0.5f && height <= box.height + 0.5f;
}

float Text::FittedFontSize() const {
  if (minFontSize <= 0 || minFontSize >= fontSize || text.empty()) return fontSize;
  const UIRect box = rect();
  if (box.width <= 0 || box.height <= 0) return fontSize;
  if (fittedText_ == text && fittedFor_[0] == fontSize && fittedFor_[1] == box.width && fittedFor_[2] == box.height)
    return fittedSize_;
  // Shrinks by 6% a step, 40 to 37.6 to 35.3 and so on, and stops at minFontSize even if the text
  // still does not fit there.
  float size = fontSize;
  while (size > minFontSize && !FitsAt(size, box)) size = std::max(minFontSize, size * 0.94f);
  fittedText_ = text;
  fittedFor_[0] = fontSize;
  fittedFor_[1] = box.width;
  fittedFor_[2] = box.height;
  fittedSize_ = size;
  return size;
}

// False means that even the smallest allowed size is too big for the rectangle.
bool Text::FitsItsRect() const { return text.empty() || FitsAt(FittedFontSize(), rect()); }

Vector2 Text::PreferredSize(float maxWidth) const {
  if (text.empty() || fontSize <= 0) return {0, 0};
  ImFont* font = UIFonts::Shared().Pick(fontSize, bold);
  // Measures at the full fontSize; the shrinking allowed by minFontSize plays no part here.
  const auto lines = LayoutTextLines(font, fontSize, text, wrap ? maxWidth : 0.0f);
  float width = 0;
  for (const TextLine& line : lines) width = std::max(width, line.width);
  const float height = fontSize * lineSpacing * static_cast<float>(lines.size() - 1) + fontSize;
  return {width, height};
}

}  // namespace bp
