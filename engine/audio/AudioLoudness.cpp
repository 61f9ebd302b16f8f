/*
 * Reduces a run of samples to one number, summing in double so that long runs lose little
 * precision.
 */
#include "engine/audio/AudioLoudness.h"

#include <cmath>

namespace bp {

float AudioLoudness::MeanAbsolute(std::span<const float> samples) {
  if (samples.empty()) return 0.0f;
  double sum = 0;
  for (float s : samples) sum += std::fabs(s);
  return static_cast<float>(sum / static_cast<double>(samples.size()));
}

float AudioLoudness::Rms(std::span<const float> samples) {
  // An empty run would otherwise divide zero by zero.
  if (samples.empty()) return 0.0f;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace bp
