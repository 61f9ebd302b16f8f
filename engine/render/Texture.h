// An RGBA picture kept in memory (8 bits a channel, rows from the bottom up,
// as OpenGL takes them). The renderer copies it to the GPU when first drawn
// and again after Apply().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/RenderId.h"

namespace bp {

enum class FilterMode : uint8_t { Point, Bilinear };

class Texture {
 public:
  Texture(int width, int height, Color fill = Color::white());

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;

  void SetPixel(int x, int y, Color c);  // outside the picture: ignored
  Color GetPixel(int x, int y) const;    // outside the picture: clear
  // Marks the pixels as changed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_.value(); }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // A soft white disc on a clear background (particles, glows, round sprites).
  static std::shared_ptr<Texture> SoftCircle(int size);
  // A white square with rounded corners (panels, buttons, editor cells).
  static std::shared_ptr<Texture> RoundedSquare(int size, int radius);
  // A PNG (or other format stb_image reads); nullptr and a log line when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path);

 private:
  RenderId id_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace bp
