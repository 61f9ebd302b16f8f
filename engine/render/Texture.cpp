/*
 * Stores pictures as tightly packed RGBA bytes, either painted pixel by pixel from float colours
 * or copied whole from a decoded file. The generated shapes are white and carry their form in
 * alpha alone. Pixel writes do not raise the version, so code that edits a texture already drawn
 * must call Apply() afterwards.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace bp {
namespace {
// Clamping first keeps the product within 0..255, so the cast cannot wrap; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, fill);
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::SoftCircle(int size) {
  auto t = std::make_shared<Texture>(size, size, Color::clear());
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
      float d = std::sqrt(dx * dx + dy * dy);
      // Opacity falls from centre to rim along a smoothstep curve: in a 4-pixel disc, pixel (1,1)
      // has d = 0.354 and a = 0.646, and ends at about 0.71.
      float a = Mathf::Clamp01(1.0f - d);
      t->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  return t;
}

std::shared_ptr<Texture> Texture::RoundedSquare(int size, int radius) {
  auto t = std::make_shared<Texture>(size, size, Color::clear());
  radius = std::clamp(radius, 0, size / 2);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance outside the inner square whose corners are the circle centres.
      float cx = std::clamp(x + 0.5f, float(radius), float(size - radius));
      float cy = std::clamp(y + 0.5f, float(radius), float(size - radius));
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The half pixel softens the corner: with size 8 and radius 2, pixel (0,0) lies 2.12 from
      // (2,2) and gets 0.38.
      float a = Mathf::Clamp01(radius + 0.5f - d);
      // A zero radius makes d zero everywhere, which would leave the whole square at 0.5.
      if (radius == 0) a = 1;
      t->SetPixel(x, y, {1, 1, 1, a});
    }
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
  int w = 0, h = 0, n = 0;
  // Decoded rows normally start at the top; the flip gives the bottom-up order kept here.
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Write("Cannot read picture " + path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h, Color::clear());
  // The decoder was asked for 4 channels whatever the file holds, so the byte count matches
  // pixels_ exactly.
  std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
  stbi_image_free(data);
  return t;
}

}  // namespace bp
