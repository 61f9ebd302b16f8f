/*
 * Draws an item's icon by testing each pixel against a shape, a function that says whether a point
 * lies inside. The small builders return such functions, and Paint turns one into a texture,
 * asking a second function for the colour of the points inside. Plain, Block and Hazard wrap Paint
 * with a flat colour, a light border or a warning rim. MakeItemIcon picks the shape and colours
 * for a kind and keeps nothing between calls.
 */
#include "game/content/ItemIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/content/Palette.h"

namespace beatpath {

namespace {

using bp::Color;
// A shape as a test of a point in -1..1 (y up); the colour may vary with the point.
using Shape = std::function<bool(float, float)>;

// Pixels outside the shape are never written and stay clear from the texture's first fill; the
// colour function is asked about inside points alone.
std::shared_ptr<bp::Texture> Paint(const Shape& inside, const std::function<Color(float, float)>& colour) {
  auto texture = std::make_shared<bp::Texture>(kItemIconSize, kItemIconSize, Color::clear());
  for (int py = 0; py < kItemIconSize; ++py)
    for (int px = 0; px < kItemIconSize; ++px) {
      // Samples the pixel's centre, so the picture is symmetric about zero: with 48 pixels, column
      // 0 gives about -0.98 and column 47 about 0.98.
      const float x = (static_cast<float>(px) + 0.5f) / kItemIconSize * 2 - 1;
      const float y = (static_cast<float>(py) + 0.5f) / kItemIconSize * 2 - 1;
      if (inside(x, y)) texture->SetPixel(px, py, colour(x, y));
    }
  texture->Apply();
  return texture;
}

std::shared_ptr<bp::Texture> Plain(const Shape& inside, Color c) {
  return Paint(inside, [c](float, float) { return c; });
}

Shape Box(float halfW, float halfH, float cy = 0) {
  // Captures by value, here and in the other builders, because the returned function outlives the
  // call's parameters.
  return [=](float x, float y) { return std::abs(x) <= halfW && std::abs(y - cy) <= halfH; };
}
Shape Outlined(float halfW, float halfH, float cy = 0) {  // a box with a light edge
  // Gives the silhouette alone; the light edge comes from Edge, which Block passes to Paint as the
  // colour.
  return Box(halfW, halfH, cy);
}
Shape Triangle(float height) {
  return [=](float x, float y) {
    const float base = -0.85f;
    // The half width falls evenly from 0.85 at the base to zero at the tip. Height 1.6 puts the
    // tip at y = 0.75, height 0.8 at -0.05, so both spikes stand on the same ground line.
    return y >= base && y <= base + height && std::abs(x) <= 0.85f * (1 - (y - base) / height);
  };
}
Shape Disc(float r, float cy = 0) {
  return [=](float x, float y) { return x * x + (y - cy) * (y - cy) <= r * r; };
}
Shape Ring(float rx, float ry, float thickness) {
  return [=](float x, float y) {
    // The distance is scaled so that the ellipse's rim is at 1, which makes the thickness a share
    // of the radius. A 0.45 by 0.95 portal with 0.3 has a band 0.135 wide at the sides and 0.285
    // at top and bottom.
    const float d = std::sqrt((x * x) / (rx * rx) + (y * y) / (ry * ry));
    return d <= 1 && d >= 1 - thickness;
  };
}
Shape Saw(float r) {
  return [=](float x, float y) {
    const float a = std::atan2(y, x);
    // The absolute sine of four times the angle peaks eight times a turn, giving eight teeth
    // between 0.82 r and r. The test below also leaves a round hole of radius 0.12 in the middle.
    const float teeth = r * (0.82f + 0.18f * std::abs(std::sin(a * 4)));
    return x * x + y * y <= teeth * teeth && x * x + y * y >= 0.12f * 0.12f;
  };
}
Shape Arrows(int count) {
  return [=](float x, float y) {
    for (int i = 0; i < count; ++i) {
      // Centres the row on zero with 0.5 between arrows: two stand at -0.25 and 0.25, three at
      // -0.5, 0 and 0.5.
      const float cx = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 0.5f;
      const float dx = x - cx;
      // A chevron pointing right: its arms meet at dx = 0.2, y = 0 and spread as dx falls. The
      // last test cuts them off level at 0.6.
      if (dx >= -0.2f && dx <= 0.2f && std::abs(std::abs(y) - (0.2f - dx) * 1.6f) < 0.18f && std::abs(y) < 0.6f)
        return true;
    }
    return false;
  };
}

Color Edge(Color body, float x, float y, float halfW, float halfH, float cy = 0) {
  // The border is 0.12 wide and measured inwards, so the half sizes must be those of the box being
  // painted.
  const bool edge = std::abs(x) > halfW - 0.12f || std::abs(y - cy) > halfH - 0.12f;
  return edge ? Palette::kBlockEdge : body;
}

// A hazard's icon: the light body with a warning-red rim, as in the level.
std::shared_ptr<bp::Texture> Hazard(const Shape& inside) {
  return Paint(inside, [inside](float x, float y) {
    const float r = 0.13f;
    // Probes a circle of radius 0.13 in steps of 45 degrees; one probe outside the shape makes the
    // point part of the rim. This needs no knowledge of the outline, so a saw's centre hole gets a
    // rim too.
    for (float a = 0; a < 6.2831853f; a += 0.7853982f)
      if (!inside(x + r * std::cos(a), y + r * std::sin(a))) return Palette::kHazardGlow;
    return Palette::kHazardBody;
  });
}

// A spoked wheel and a many-sided gem: the decorations' shapes.
Shape Wheel(float r) {
  return [=](float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    if (d > r) return false;
    if (d > r * 0.82f) return true;
    // Three lines through the centre, 60 degrees apart, make six spokes. The expression below is
    // the point's distance from such a line, so a spoke is 0.12 wide.
    for (float a : {0.0f, 1.0471976f, 2.0943951f})
      if (std::abs(-std::sin(a) * x + std::cos(a) * y) < 0.06f) return true;
    return false;
  };
}
Shape Gem(float r, int sides = 10) {
  return [=](float x, float y) {
    const float step = 6.2831853f / static_cast<float>(sides);
    // The added full turn keeps the angle from going negative, since fmod keeps the sign of its
    // input. The result is the angle from the middle of the nearest side: with ten sides, -18 to
    // 18 degrees.
    const float a = std::fmod(std::atan2(y, x) + 6.2831853f, step) - step * 0.5f;
    // Projects the point onto that side's normal and compares it with the side's distance from the
    // centre, so r is the radius to the corners.
    return std::sqrt(x * x + y * y) * std::cos(a) <= r * std::cos(step * 0.5f);
  };
}

std::shared_ptr<bp::Texture> Block(float halfW, float halfH) {
  return Paint(Outlined(halfW, halfH), [=](float x, float y) { return Edge(Palette::kBlockBody, x, y, halfW, halfH); });
}

}  // namespace

std::shared_ptr<bp::Texture> MakeItemIcon(ItemKind kind) {
  using K = ItemKind;
  switch (kind) {
    case K::Block: return Block(0.75f, 0.75f);
    case K::Slab: return Block(0.75f, 0.38f);
    case K::LongBlock: return Block(0.95f, 0.45f);
    case K::TallWall: return Block(0.4f, 0.95f);
    case K::Spike: return Hazard(Triangle(1.6f));
    case K::SmallSpike: return Hazard(Triangle(0.8f));
    case K::Sawblade: return Hazard(Saw(0.9f));
    case K::SpikeBall: return Hazard(Saw(0.7f));
    // The pad reaches from y = -0.85 to -0.55, resting on the same line as the spikes' base.
    case K::Pad: return Plain(Box(0.8f, 0.15f, -0.7f), Palette::kJump);
    case K::SmallPad: return Plain(Box(0.6f, 0.12f, -0.75f), Palette::kSmallJump);
    case K::GravityPad: return Plain(Box(0.8f, 0.15f, -0.7f), Palette::kGravity);
    case K::Orb: return Plain(Ring(0.7f, 0.7f, 0.35f), Palette::kJump);
    case K::SmallOrb: return Plain(Ring(0.5f, 0.5f, 0.4f), Palette::kSmallJump);
    case K::GravityOrb: return Plain(Ring(0.7f, 0.7f, 0.35f), Palette::kGravity);
    case K::ReverseOrb: return Plain(Ring(0.7f, 0.7f, 0.35f), Palette::kReverse);
    case K::SlamOrb: return Plain(Ring(0.7f, 0.7f, 0.35f), Palette::kSlam);
    case K::CubePortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kShape[0]);
    case K::RocketPortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kShape[1]);
    case K::WavePortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kShape[2]);
    case K::HedronPortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kShape[3]);
    case K::UfoPortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kShape[4]);
    case K::SmallPortal: return Plain(Ring(0.35f, 0.6f, 0.35f), Palette::kSizeSmall);
    case K::NormalSizePortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kSizeNormal);
    case K::GravityFlipPortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kGravityFlip);
    case K::GravityNormalPortal: return Plain(Ring(0.45f, 0.95f, 0.3f), Palette::kGravityNormal);
    case K::SpeedSlow: return Plain(Arrows(1), Palette::kSpeed);
    case K::SpeedNormal: return Plain(Arrows(2), Palette::kSpeed);
    case K::SpeedFast: return Plain(Arrows(3), Palette::kSpeed);
    case K::Finish:
      return Paint(Box(0.8f, 0.9f), [](float x, float y) {
        // Cells are 0.4 wide: x = -0.7 falls in column 0 and x = 0.7 in column 4. Cells whose
        // column and row add up to an odd number are light.
        const bool light = (static_cast<int>(std::floor((x + 1) * 2.5f)) + static_cast<int>(std::floor((y + 1) * 2.5f))) % 2;
        return light ? Palette::kFinish : Palette::kBlockBody;
      });
    case K::ColorChanger:
    case K::ColorChangerEditor:
      return Paint(Disc(0.85f), [](float x, float y) {
        // Maps the angle from -half to half a turn onto hue 0 to 1. The ends meet on the left,
        // where 0 and 1 are the same red, so no seam shows.
        const float hue = std::atan2(y, x) / 6.2831853f + 0.5f;
        return bp::HSVToRGB(hue, 0.7f, 1.0f);
      });
    case K::DecoSawblade: return Plain(Wheel(0.8f), Palette::kDecoration);
    case K::DecoSpikeBall: return Plain(Gem(0.6f), Palette::kDecoration);
    case K::Pulser:
      return Plain([](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        // A dot inside two thin rings.
        return d < 0.25f || (d > 0.5f && d < 0.62f) || (d > 0.82f && d < 0.92f);
      }, Palette::kBlockEdge);
  }
  // Reached just by a kind that has no case above, which then shows as a white square.
  return Plain(Box(0.5f, 0.5f), Color::white());
}

}  // namespace beatpath
