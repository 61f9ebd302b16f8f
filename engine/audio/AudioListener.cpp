/*
 * Holds one process-wide atomic gain, which the mixer reads once per buffer; relaxed order is
 * enough because no other data is published along with it.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/App.h"

namespace bp {
namespace {
std::atomic<float> masterVolume{1.0f};
}

float AudioListener::volume() { return masterVolume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float value) {
  if (std::isnan(value)) {
    Log::Write("Master volume: not a number, kept at " + std::to_string(volume()));
    return;
  }
  masterVolume.store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
}

}  // namespace bp
