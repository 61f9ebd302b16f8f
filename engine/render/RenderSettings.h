// The look of the whole scene: sky, stars, fog and light. A scene builder
// sets these; RenderSettings::Reset() goes back to the defaults (the render
// system calls it when a scene unloads).
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace bp {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  // Distance fog towards fogColor.
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline float fogDensity = 0.01f;        // exponential modes
  static inline float fogStartDistance = 0.0f;   // linear mode
  static inline float fogEndDistance = 300.0f;   // linear mode

  // Sky drawn behind everything by cameras that clear to the skybox: a
  // material with ShaderKind::Sky, tinted by its "_Tint". Null: cameras clear
  // to their background colour.
  static inline std::shared_ptr<Material> skybox;
  // Star layer over the sky: a material with ShaderKind::Stars, tinted by
  // "_TintColor". Null: no stars.
  static inline std::shared_ptr<Material> starLayer;

  // Light: ambient plus one directional sun (the direction the light travels).
  static inline Color ambientLight{0.45f, 0.45f, 0.5f, 1.0f};
  static inline Vector3 sunDirection{0.35f, -0.8f, 0.45f};
  static inline Color sunColor{0.75f, 0.72f, 0.68f, 1.0f};

  static void Reset();

  // Fog amount 0..1 at a distance from the camera (0 when fog is off).
  static float FogFactor(float distance);
};

}  // namespace bp
