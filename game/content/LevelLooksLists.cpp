/*
 * Makes the looks that a level's difficulty, floor and sky indices select. The badges are painted
 * on first request and then handed out by reference, so callers share the textures and must not
 * repaint them. Floors and skies are built anew on each call, so their colours can be changed
 * freely. The order within each list is its meaning: moving an entry changes what stored indices
 * show.
 */
#include "game/content/LevelLooksLists.h"

#include <cmath>

namespace beatpath {

namespace {

constexpr int kDifficulties = 6;
constexpr int kSize = 128;

std::shared_ptr<bp::Texture> DifficultyBadge(int step) {
  auto picture = bp::Texture::RoundedSquare(kSize, 28);
  // Dividing by one less than the count makes the last step reach exactly 1, where the hue is 0
  // (red); step 0 gives 0.33 (green).
  const float t = static_cast<float>(step) / (kDifficulties - 1);
  const bp::Color plate = bp::HSVToRGB(0.33f * (1.0f - t), 0.8f, 0.9f);
  const bp::Color bar{1, 1, 1, 1};
  // Bars rise from left to right, one per step above the easiest.
  const int bars = step + 1;
  const float barWidth = 12, gap = 5;
  // The gaps lie between bars only. Six bars take 6 * 12 + 5 * 5 = 97 pixels and start at 15.5; a
  // single bar takes 12 and starts at 58.
  const float total = bars * barWidth + (bars - 1) * gap;
  const float left = (kSize - total) * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bp::Color c = picture->GetPixel(x, y);
      if (c.a <= 0) continue;
      // Keeps the rounded square's own alpha, so soft corner pixels stay soft after recolouring.
      bp::Color out{plate.r, plate.g, plate.b, c.a};
      const float fx = x - left;
      if (fx >= 0 && fx < total) {
        const int index = static_cast<int>(fx / (barWidth + gap));
        const bool inBar = std::fmod(fx, barWidth + gap) < barWidth;
        // The last bar is 90 pixels tall whatever the count; six bars measure 40, 50 and so on to
        // 90.
        const int top = 30 + (index + 1) * 60 / bars;
        if (inBar && y >= 24 && y < 24 + top) out = {bar.r, bar.g, bar.b, c.a};
      }
      picture->SetPixel(x, y, out);
    }
  picture->Apply();
  return picture;
}

}  // namespace

const std::vector<std::shared_ptr<bp::Texture>>& DifficultyPictures() {
  static const std::vector<std::shared_ptr<bp::Texture>> pictures = [] {
    std::vector<std::shared_ptr<bp::Texture>> list;
    for (int i = 0; i < kDifficulties; ++i) list.push_back(DifficultyBadge(i));
    return list;
  }();
  return pictures;
}

std::vector<std::shared_ptr<bp::Material>> FloorMaterials() {
  return {bp::Material::Create(bp::ShaderKind::Lit, bp::Color::white(), "Floor Plain"),
          bp::Material::Create(bp::ShaderKind::Unlit, bp::Color::white(), "Floor Glow")};
}

std::vector<std::shared_ptr<bp::Material>> SkyMaterials() {
  auto day = bp::Material::Create(bp::ShaderKind::Sky, bp::Color::white(), "Sky Gradient");
  auto dusk = bp::Material::Create(bp::ShaderKind::Sky, bp::Color::white(), "Sky Dusk");
  auto night = bp::Material::Create(bp::ShaderKind::Sky, bp::Color::white(), "Sky Night");
  night->SetColor("_Tint", bp::Color{0.10f, 0.06f, 0.22f, 1});  // never tinted by the level
  return {day, dusk, night};
}

}  // namespace beatpath
