/*
 * Fills one EditorContent from the table of built-in levels, newly made materials and pictures
 * painted pixel by pixel. The song lists grow together in one loop, and the difficulty pictures
 * and names in another, so one index picks matching entries from each. Song clips come from
 * BuiltinSong, which keeps one clip per scene, while the materials and textures are made anew on
 * each call. A caller may therefore tint its own copy without touching another scene's.
 */
#include "game/content/EditorContent.h"

#include <algorithm>
#include <cmath>

#include "game/content/songs/BuiltinSongs.h"
#include "game/common/GameWords.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {

namespace {

// A rounded face in the difficulty's colour with one pip per step.
std::shared_ptr<bp::Texture> DifficultyPicture(int level, bp::Color color) {
  constexpr int kSize = 96;
  auto texture = std::make_shared<bp::Texture>(kSize, kSize, bp::Color::clear());
  const float radius = 18.0f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance past the arc centres, which lie 18 pixels in from the sides; zero between them,
      // so the cut affects just the corners. At (0, 0) both are 18 and 648 > 324 leaves the pixel
      // clear; at (0, 48) the sum is exactly 324 and the pixel is drawn.
      const float dx = std::max({radius - x, 0.0f, x - (kSize - 1 - radius)});
      const float dy = std::max({radius - y, 0.0f, y - (kSize - 1 - radius)});
      if (dx * dx + dy * dy > radius * radius) continue;
      const bool edge = x < 5 || y < 5 || x >= kSize - 5 || y >= kSize - 5;
      bp::Color shade = edge ? color * 0.55f : color;
      // Set outright so that the darkened rim stays opaque whatever the scaling did to alpha.
      shade.a = 1.0f;
      texture->SetPixel(x, y, shade);
    }
  }
  // Pips in a row across the lower third, white on the face.
  const int pips = level + 1;
  // The row keeps 12 pixels free on either side. One pip gets all 72 pixels and sits at x = 48;
  // six get 12 each, at 18, 30 and so on to 78, and their radius shrinks from 7 to 4.56 so they
  // don't touch.
  const float spacing = static_cast<float>(kSize - 24) / static_cast<float>(pips);
  for (int p = 0; p < pips; ++p) {
    const float cx = 12.0f + spacing * (static_cast<float>(p) + 0.5f);
    const float cy = 30.0f;
    const float r = std::min(7.0f, spacing * 0.38f);
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) texture->SetPixel(x, y, bp::Color::white());
  }
  texture->Apply();
  return texture;
}

}  // namespace

EditorContent MakeEditorContent() {
  EditorContent c;
  // The editor offers the built-in levels' songs, in the order of the play page.
  for (const BuiltinLevelInfo& level : BuiltinLevels()) {
    c.songs.push_back(BuiltinSong(level.sceneName));
    c.songNames.emplace_back(BuiltinSongTitle(level.sceneName));
    c.songAuthors.emplace_back("Beatpath");
    c.songTempos.push_back(level.bpm);
  }

  auto plain = bp::Material::Create(bp::ShaderKind::Lit, bp::Color::white(), "Editor Floor 0");
  auto glowing = bp::Material::Create(bp::ShaderKind::Lit, bp::Color::white(), "Editor Floor 1");
  glowing->emission = 0.35f;
  glowing->edgeDarkening = 0.15f;
  auto flat = bp::Material::Create(bp::ShaderKind::Unlit, bp::Color::white(), "Editor Floor 2");
  auto edged = bp::Material::Create(bp::ShaderKind::Lit, bp::Color::white(), "Editor Floor 3");
  edged->edgeDarkening = 0.8f;
  c.floors = {plain, glowing, flat, edged};

  auto day = bp::Material::Create(bp::ShaderKind::Sky, bp::Color::white(), "Editor Sky 0");
  auto dusk = bp::Material::Create(bp::ShaderKind::Sky, bp::Color{0.55f, 0.5f, 0.75f, 1}, "Editor Sky 1");
  // The sky that keeps its own colour whatever the level colour.
  auto night = bp::Material::Create(bp::ShaderKind::Sky, bp::Color{0.10f, 0.08f, 0.22f, 1}, "Editor Sky 2");
  c.backgrounds = {day, dusk, night};
  c.stars = bp::Material::Create(bp::ShaderKind::Stars, bp::Color::white(), "Editor Stars");

  const bp::Color colors[] = {{0.35f, 0.85f, 1.0f, 1}, {0.35f, 1.0f, 0.45f, 1}, {1.0f, 0.9f, 0.25f, 1},
                              {1.0f, 0.55f, 0.15f, 1}, {1.0f, 0.25f, 0.35f, 1}, {0.75f, 0.35f, 1.0f, 1}};
  const char* names[] = {"Easy", "Normal", "Hard", "Harder", "Insane", "Demon"};
  // The index is colour, name and pip count less one at once, so the two arrays must keep the same
  // order, easiest first.
  for (int i = 0; i < 6; ++i) {
    c.difficultySprites.push_back(DifficultyPicture(i, colors[i]));
    c.difficultyNames.emplace_back(TranslatorManager::GetString(names[i]));
  }
  return c;
}

}  // namespace beatpath
