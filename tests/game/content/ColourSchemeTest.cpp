// The colour-blind-safe scheme keeps hazards and solid blocks apart for
// every common colour-vision deficiency: each colour is passed through
// Machado, Oliveira and Fernandes' (2009) simulation matrices at full
// severity (in linear RGB) and the simulated colours must stay a clear
// CIELAB distance apart. The materials follow a switch of the scheme.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "game/content/Palette.h"

namespace beatpath {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;

const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                          {0.004733, 0.691367, 0.303900}}};

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb Simulate(const bp::Color& c, const Matrix& m) {
  const Rgb lin{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
  Rgb out{};
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  return out;
}

// Linear sRGB to CIELAB under D65.
Rgb Lab(const Rgb& lin) {
  const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
  const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
  const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const bp::Color& a, const bp::Color& b, const Matrix& vision) {
  const Rgb la = Lab(Simulate(a, vision)), lb = Lab(Simulate(b, vision));
  return std::sqrt(std::pow(la[0] - lb[0], 2) + std::pow(la[1] - lb[1], 2) + std::pow(la[2] - lb[2], 2));
}

// Well past "clearly different" (about 10) for colours seen at a glance.
constexpr double kClearlyApart = 25;

TEST(ColourScheme, HazardsAndBlocksStayApartUnderEveryColourVision) {
  const Palette::HazardScheme& s = Palette::ColourBlindScheme();
  const struct {
    const char* name;
    const Matrix* vision;
  } visions[] = {{"normal", &kNormal},
                 {"protanopia", &kProtanopia},
                 {"deuteranopia", &kDeuteranopia},
                 {"tritanopia", &kTritanopia}};
  const struct {
    const char* name;
    bp::Color hazard, block;
  } pairs[] = {{"glow against edge", s.hazardGlow, s.blockEdge},
               {"body against edge", s.hazardBody, s.blockEdge},
               {"glow against body", s.hazardGlow, s.blockBody},
               {"body against body", s.hazardBody, s.blockBody}};
  for (const auto& v : visions)
    for (const auto& p : pairs)
      EXPECT_GT(DeltaE(p.hazard, p.block, *v.vision), kClearlyApart) << v.name << ", " << p.name;
}

TEST(ColourScheme, TheSimulationTellsTheStandardRedFromTheEdgesLessWell) {
  // The check has teeth: a red glow and a green edge, which the deficiencies
  // confuse, fall under the bar for protanopia and deuteranopia.
  const bp::Color red{0.80f, 0.30f, 0.20f, 1}, green{0.50f, 0.50f, 0.20f, 1};
  EXPECT_GT(DeltaE(red, green, kNormal), kClearlyApart);
  EXPECT_LT(DeltaE(red, green, kProtanopia), kClearlyApart);
  EXPECT_LT(DeltaE(red, green, kDeuteranopia), kClearlyApart);
}

TEST(ColourScheme, SchemeMaterialsFollowTheSwitch) {
  auto glow = Palette::SchemeMaterial(Palette::SchemeRole::HazardGlow, "Hazard Glow");
  auto edge = Palette::SchemeMaterial(Palette::SchemeRole::BlockEdge, "Block Edge");
  Palette::UseColourBlindScheme(true);
  EXPECT_EQ(glow->color, Palette::ColourBlindScheme().hazardGlow);
  EXPECT_EQ(edge->color, Palette::ColourBlindScheme().blockEdge);
  auto later = Palette::SchemeMaterial(Palette::SchemeRole::HazardBody, "Hazard");
  EXPECT_EQ(later->color, Palette::ColourBlindScheme().hazardBody) << "made while the scheme is on";
  Palette::UseColourBlindScheme(false);
  EXPECT_EQ(glow->color, Palette::StandardScheme().hazardGlow);
  EXPECT_EQ(later->color, Palette::StandardScheme().hazardBody);
}

}  // namespace
}  // namespace beatpath
