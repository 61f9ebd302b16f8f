/*
 * Restores the default scene look and turns a distance into a fog share, from 0 for clear to 1 for
 * fully fogged.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

namespace bp {

void RenderSettings::Reset() {
  fog = false;
  fogMode = FogMode::ExponentialSquared;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  skybox.reset();
  starLayer.reset();
  ambientLight = {0.45f, 0.45f, 0.5f, 1.0f};
  sunDirection = {0.35f, -0.8f, 0.45f};
  sunColor = {0.75f, 0.72f, 0.68f, 1.0f};
}

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 0.0f;
  float visible = 1.0f;
  switch (fogMode) {
    case FogMode::Linear: {
      float span = fogEndDistance - fogStartDistance;
      // From 0 to 300, distance 75 leaves 0.75 visible, a factor of 0.25; an empty or reversed
      // span becomes a hard step at fogEndDistance.
      visible = span > 0 ? (fogEndDistance - distance) / span : (distance < fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential:
      visible = std::exp(-fogDensity * distance);
      break;
    case FogMode::ExponentialSquared: {
      // At density 0.01 and distance 100, d is 1 and the factor about 0.63.
      float d = fogDensity * distance;
      visible = std::exp(-d * d);
      break;
    }
  }
  return 1.0f - Mathf::Clamp01(visible);
}

}  // namespace bp
