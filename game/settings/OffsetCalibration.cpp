/*
 * Collects how far taps fall from the beat of a click track and turns their median into an audio
 * offset in milliseconds.
 */
#include "game/settings/OffsetCalibration.h"

#include <algorithm>
#include <cmath>

#include "game/settings/Settings.h"

namespace beatpath {

// A zero, negative or NaN beat becomes 0.5 seconds, which keeps AddTap from dividing by zero.
OffsetCalibration::OffsetCalibration(double beatSeconds) : beat_(beatSeconds > 0 ? beatSeconds : 0.5) {}

void OffsetCalibration::AddTap(double seconds) {
  // A NaN would break the ordering std::sort needs later.
  if (!std::isfinite(seconds)) return;
  // Distance to the nearest click: within half a beat either way.
  errors_.push_back(seconds - beat_ * std::round(seconds / beat_));
}

std::optional<int> OffsetCalibration::ProposedOffsetMs() const {
  if (tapCount() < kFewestTaps) return std::nullopt;
  std::vector<double> sorted = errors_;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  // An even count averages the middle two: errors of 10, 20, 40 and 90 ms give 30.
  const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
  const int ms = static_cast<int>(std::lround(median * 1000.0));
  return std::clamp(ms, -Settings::kMaxOffsetMs, Settings::kMaxOffsetMs);
}

}  // namespace beatpath
