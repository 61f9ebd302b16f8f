// Listening to a rendered clip in tests: where its sounds start, how well
// those starts sit on a tempo's grid of quarter-beats, the pitch of a tone
// and how much of the sound lies above a frequency.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace bp::test {

// The channels of a clip averaged, as floats.
inline std::vector<float> MonoOf(const AudioClip& clip) {
  const std::vector<float> all = clip.Samples();
  const size_t channels = static_cast<size_t>(clip.channels());
  std::vector<float> mono(all.size() / channels);
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (size_t c = 0; c < channels; ++c) sum += all[i * channels + c];
    mono[i] = sum / static_cast<float>(channels);
  }
  return mono;
}

// Onset times in seconds: the 1 ms hops where the energy of the third
// difference of the samples (which keeps the attacks of drums and drops the
// low, held tones) jumps to four times the most it had in any hop of the
// 20 ms before (so the edges of a low square wave, sharp but regular, are
// not taken for new sounds), at most one onset in 30 ms.
inline std::vector<double> Onsets(const std::vector<float>& mono, int rate) {
  const size_t hop = static_cast<size_t>(rate / 1000);
  std::vector<double> energy(mono.size() / hop, 0.0);
  for (size_t k = 0; k < energy.size(); ++k)
    for (size_t i = std::max<size_t>(3, k * hop); i < (k + 1) * hop; ++i) {
      const double d = static_cast<double>(mono[i]) - 3.0 * mono[i - 1] + 3.0 * mono[i - 2] - mono[i - 3];
      energy[k] += d * d;
    }
  std::vector<double> onsets;
  constexpr size_t kBefore = 20, kQuiet = 30;
  double lastOnset = -1;
  for (size_t k = kBefore; k < energy.size(); ++k) {
    const double before = *std::max_element(energy.begin() + static_cast<long>(k - kBefore),
                                            energy.begin() + static_cast<long>(k));
    const double t = static_cast<double>(k * hop) / rate;
    if (energy[k] > 4.0 * before && energy[k] > 1e-5 && (lastOnset < 0 || t - lastOnset > kQuiet / 1000.0)) {
      onsets.push_back(t);
      lastOnset = t;
    }
  }
  return onsets;
}

struct GridFit {
  size_t onsets = 0;
  double onGridShare = 0;  // of the onsets, within the tolerance of a grid point
  double bpm = 0;          // the tempo the onsets on the grid keep, by least squares
};

// Lays onsets on the grid of quarter-beats at `bpm`, every second one late
// by `swing` of a quarter-beat. The detector's own constant delay (the
// median distance to the grid) is taken off first.
inline GridFit FitToGrid(const std::vector<double>& onsets, double bpm, double swing, double tolerance) {
  GridFit fit;
  fit.onsets = onsets.size();
  if (onsets.size() < 8) return fit;
  const double step = 60.0 / (bpm * 4.0);
  auto gridTime = [&](long n) { return n * step + (n % 2 != 0 ? swing * step : 0.0); };
  std::vector<long> steps;
  std::vector<double> residuals;
  for (double t : onsets) {
    long best = 0;
    double bestDistance = 1e9;
    for (long n = static_cast<long>(std::floor(t / step)) - 1; n <= static_cast<long>(t / step) + 1; ++n) {
      if (n < 0) continue;
      const double d = t - gridTime(n);
      if (std::fabs(d) < std::fabs(bestDistance)) {
        bestDistance = d;
        best = n;
      }
    }
    steps.push_back(best);
    residuals.push_back(bestDistance);
  }
  std::vector<double> sorted = residuals;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double delay = sorted[sorted.size() / 2];
  double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  for (size_t i = 0; i < onsets.size(); ++i) {
    if (std::fabs(residuals[i] - delay) > tolerance) continue;
    const double x = static_cast<double>(steps[i]);
    const double y = onsets[i] - (steps[i] % 2 != 0 ? swing * step : 0.0);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    n += 1;
  }
  fit.onGridShare = n / static_cast<double>(onsets.size());
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  fit.bpm = 60.0 / (4.0 * slope);
  return fit;
}

// The frequency of a steady tone, from its rising zero crossings.
inline double ToneFrequency(std::span<const float> tone, int rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < tone.size(); ++i)
    if (tone[i - 1] < 0 && tone[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// The power spectrum of a window of 2^k samples (Hann-weighted): bin i is
// at i * rate / size Hz.
inline std::vector<double> PowerSpectrum(std::span<const float> window) {
  const size_t n = window.size();
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = window[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto a = x[i + k], b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (size_t i = 0; i < n / 2; ++i) power[i] = std::norm(x[i]);
  return power;
}

// The share of the sound's energy above `hz`, over windows of 4096 samples
// every `every` samples.
inline double EnergyShareAbove(const std::vector<float>& mono, int rate, double hz, size_t every) {
  constexpr size_t kWindow = 4096;
  double above = 0, all = 0;
  for (size_t at = 0; at + kWindow <= mono.size(); at += every) {
    const auto power = PowerSpectrum(std::span<const float>(mono).subspan(at, kWindow));
    for (size_t i = 1; i < power.size(); ++i) {
      all += power[i];
      if (static_cast<double>(i) * rate / kWindow > hz) above += power[i];
    }
  }
  return all > 0 ? above / all : 0.0;
}

}  // namespace bp::test
