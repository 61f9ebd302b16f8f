// Loudness of a run of samples (any channel layout).
#pragma once

#include <span>

namespace bp {

struct AudioLoudness {
  // Mean of the absolute values; 0 for no samples.
  static float MeanAbsolute(std::span<const float> samples);
  // Root mean square; 0 for no samples.
  static float Rms(std::span<const float> samples);
};

}  // namespace bp
