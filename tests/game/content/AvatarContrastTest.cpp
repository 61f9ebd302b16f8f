// The avatar stands out on every level colour: each shape wears a near-black
// outline, and the contrast figure (the larger of the body's and the
// outline's luminance contrast with the level colour, as in WCAG 2) is at
// least 3:1 at every step of every built-in level, through every colour the
// colour changers fade through, and on any colour a player-made level picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/common/GameWords.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/content/Palette.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/ColorChanger.h"

namespace beatpath {
namespace {

// Relative luminance of a displayed colour (components clamped to what the
// screen shows).
double Luminance(bp::Color c) {
  auto linear = [](float v) {
    const double x = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(bp::Color a, bp::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The avatar in `shape` against the level colour: its body or its outline,
// whichever stands out more.
double Figure(int shape, bp::Color level) {
  return std::max(Contrast(Palette::kShape[shape], level), Contrast(Palette::kOutline, level));
}

double LeastFigure(bp::Color level) {
  double least = 1e9;
  for (int shape = 0; shape < 5; ++shape) least = std::min(least, Figure(shape, level));
  return least;
}

TEST(AvatarContrast, TheFigureReadsAsWcagDoes) {
  EXPECT_NEAR(Contrast(bp::Color::white(), bp::Color::black()), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(bp::Color{0.5f, 0.5f, 0.5f, 1}, bp::Color{0.5f, 0.5f, 0.5f, 1}), 1.0, 1e-9);
  // The old look the players could not see: a mint cube without an outline on a green level.
  EXPECT_LT(Contrast(bp::Color{0.2f, 1.0f, 0.6f, 1}, bp::HSVToRGB(0.33f, 0.7f, 0.9f)), 1.9);
}

// Every step of the level: the level colour the floor and sky fade towards
// moves 5 % of the way each fixed step, changers set it as the avatar passes
// them, and speed portals change how fast it passes them.
TEST(AvatarContrast, AtLeastThreeToOneAtEveryStepOfEveryBuiltinLevel) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    const Grid table = BuiltinTableOfSave(info.saveNumber);
    bp::Color target = bp::HSVToRGB(info.startHue, 0.7f, info.startValue);
    bp::Material floor(bp::ShaderKind::Lit, target);
    float distance = 0, speed = info.startSpeed;
    double least = 1e9;
    float leastAt = 0;
    int row = 0, steps = 0;
    while (row + 1 < table.rows && table.at(row, 0) != kFinish) {
      distance += speed * 0.02f;
      for (; row + 1 < table.rows && table.at(row, 1) < distance; ++row) {
        const int index = table.at(row, 0);
        if (index == kColorChanger)
          target = ColorChanger::ColorAtValues(static_cast<float>(table.at(row, 2)), static_cast<float>(table.at(row, 4)));
        if (index == kSpeed1) speed = kSpeedSlow;
        if (index == kSpeed2) speed = kSpeedNormal;
        if (index == kSpeed3) speed = kSpeedFast;
        if (index == kFinish) break;
      }
      LevelColorFade::Step(target, 1.0f, &floor, nullptr, nullptr, false);
      const double figure = LeastFigure(floor.color);
      if (figure < least) {
        least = figure;
        leastAt = distance;
      }
      ++steps;
    }
    ASSERT_GT(steps, 1000) << info.sceneName;
    std::printf("%s: contrast at least %.2f:1 (at %.0f units)\n", info.sceneName, least, leastAt);
    EXPECT_GE(least, 3.0) << info.sceneName << " at " << leastAt;
  }
}

// A player-made level may fade through any colour at all.
TEST(AvatarContrast, AtLeastThreeToOneOnAnyColour) {
  for (int r = 0; r <= 40; ++r)
    for (int g = 0; g <= 40; ++g)
      for (int b = 0; b <= 40; ++b) {
        const bp::Color level{r / 40.0f, g / 40.0f, b / 40.0f, 1};
        ASSERT_GE(LeastFigure(level), 3.0) << level.r << " " << level.g << " " << level.b;
      }
}

TEST(AvatarContrast, EveryShapeWearsItsColourAndTheOutline) {
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  AvatarRig rig = BuildAvatarRig({.withCamera = false});
  for (int shape = 0; shape < 5; ++shape) {
    SCOPED_TRACE(shape);
    bp::Transform* root = rig.player->shapes[static_cast<size_t>(shape)]->transform();
    bp::Transform* body = root->Find("Mesh");
    bp::Transform* outline = root->Find("Mesh/Outline");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(outline, nullptr);
    auto* bodyLook = body->gameObject()->GetComponent<bp::MeshRenderer>();
    auto* outlineLook = outline->gameObject()->GetComponent<bp::MeshRenderer>();
    EXPECT_EQ(bodyLook->sharedMaterial()->color, Palette::kShape[shape]);
    EXPECT_EQ(outlineLook->sharedMaterial()->color, Palette::kOutline);
    // Drawn with the body (it spins and scales with it), grown by the thickness on every side.
    EXPECT_EQ(outline->localScale(), (bp::Vector3{1, 1, 1}));
    const bp::Vector3 scale = body->localScale();
    const bp::Bounds& inner = bodyLook->mesh->bounds();
    const bp::Bounds& outer = outlineLook->mesh->bounds();
    const float t = Palette::kOutlineThickness;
    EXPECT_NEAR((outer.extents.x - inner.extents.x) * scale.x, t, t * 0.75f);
    EXPECT_NEAR((outer.extents.y - inner.extents.y) * scale.y, t, t * 0.75f);
    EXPECT_NEAR((outer.extents.z - inner.extents.z) * scale.z, t, t * 0.75f);
    // Turned inside out: seen from outside, only its far side is drawn.
    EXPECT_EQ(outlineLook->mesh->triangles.size(), bodyLook->mesh->triangles.size());
    EXPECT_EQ(outlineLook->mesh->triangles[1], bodyLook->mesh->triangles[2]);
  }
}

}  // namespace
}  // namespace beatpath
