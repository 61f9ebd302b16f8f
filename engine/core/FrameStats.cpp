/*
 * Keeps a ring of recent frame times beside running totals, so percentiles come from stored frames
 * while whole-run shares come from sums that outlast the ring. The loop records a frame first, and
 * a later GPU report amends that newest frame and the totals together. Summarise walks the ring
 * back from the newest frame. All callers of Get share one instance, and no lock guards it.
 */
#include "engine/core/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace bp {

FrameStats& FrameStats::Get() {
  static FrameStats stats;
  return stats;
}

void FrameStats::Reset() { *this = FrameStats(); }

void FrameStats::RecordFrame(double simulationSeconds, double renderSeconds, double otherSeconds) {
  // Other time enters only the sum, so the simulation, render and GPU shares need not add up to 1.
  const Frame f{static_cast<float>(simulationSeconds + renderSeconds + otherSeconds),
                static_cast<float>(simulationSeconds), static_cast<float>(renderSeconds), 0.0f, 0};
  if (frames_.size() < kKept) {
    frames_.push_back(f);
  } else {
    frames_[next_] = f;
  }
  next_ = (next_ + 1) % kKept;
  ++count_;
  totalSeconds_ += f.seconds;
  totalSimulation_ += simulationSeconds;
  totalRender_ += renderSeconds;
}

void FrameStats::AddGpu(double seconds, int drawCalls) { AddGpuToLastFrame(seconds, false, drawCalls); }

void FrameStats::MoveRenderToGpu(double seconds, int drawCalls) { AddGpuToLastFrame(seconds, true, drawCalls); }

void FrameStats::AddGpuToLastFrame(double seconds, bool insideRender, int drawCalls) {
  if (frames_.empty()) return;
  // next_ is the slot to write next, so the newest frame is one behind it; adding kKept first
  // keeps the unsigned index from underflowing when next_ is 0.
  Frame& f = frames_[(next_ + kKept - 1) % kKept];
  // A wait inside the render time moves from it, never more than it holds.
  if (insideRender) seconds = std::min(seconds, static_cast<double>(f.render));
  // With 4 ms of render and a 6 ms wait inside it, 4 ms move to the GPU and the frame's length
  // stays put; a wait outside render lengthens the frame.
  const double fromRender = insideRender ? seconds : 0.0;
  const double added = seconds - fromRender;
  f.seconds += static_cast<float>(added);
  f.render -= static_cast<float>(fromRender);
  f.gpu += static_cast<float>(seconds);
  f.drawCalls += drawCalls;
  totalSeconds_ += added;
  totalRender_ -= fromRender;
  totalGpu_ += seconds;
  totalDrawCalls_ += drawCalls;
}

FrameSummary FrameStats::Summarise(size_t recentFrames) const {
  FrameSummary s;
  s.peakMemoryMB = static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0);
  const size_t kept = frames_.size();
  const size_t n = recentFrames == 0 ? kept : std::min(recentFrames, kept);
  if (n == 0) return s;
  std::vector<float> times;
  times.reserve(n);
  double total = 0, simulation = 0, render = 0, gpu = 0, draws = 0;
  for (size_t i = 0; i < n; ++i) {
    const Frame& f = frames_[(next_ + kKept - 1 - i) % kKept];
    times.push_back(f.seconds);
    total += f.seconds;
    simulation += f.simulation;
    render += f.render;
    gpu += f.gpu;
    draws += f.drawCalls;
  }
  if (recentFrames == 0) {
    // Shares and draw calls over the whole run, not only the kept frames.
    s.frames = count_;
    total = totalSeconds_;
    simulation = totalSimulation_;
    render = totalRender_;
    gpu = totalGpu_;
    // n cancels in the division by n below, leaving total draw calls over count_, even after old
    // frames left the ring.
    draws = static_cast<double>(totalDrawCalls_) * static_cast<double>(n) / static_cast<double>(count_);
  } else {
    s.frames = static_cast<int64_t>(n);
  }
  auto at = [&](double q) {
    // Nearest rank: for n = 5 the median picks index 2 (2.5 cut down) and p99 index 4 (4.46 cut
    // down). Each call selects afresh, so the reordering does not matter.
    const size_t k = std::min(n - 1, static_cast<size_t>(q * static_cast<double>(n - 1) + 0.5));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(k), times.end());
    return 1000.0 * times[k];
  };
  s.medianMs = at(0.5);
  s.p99Ms = at(0.99);
  if (total > 0) {
    s.simulationShare = simulation / total;
    s.renderShare = render / total;
    s.gpuShare = gpu / total;
  }
  s.drawCallsPerFrame = draws / static_cast<double>(n);
  return s;
}

std::string FrameStats::Format(const FrameSummary& s) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "frames %lld  median %.3f ms  p99 %.3f ms\n"
                "simulation %.0f%%  render %.0f%%  GPU %.0f%%\n"
                "draw calls %.0f a frame  peak memory %.1f MB",
                static_cast<long long>(s.frames), s.medianMs, s.p99Ms, 100.0 * s.simulationShare,
                100.0 * s.renderShare, 100.0 * s.gpuShare, s.drawCallsPerFrame, s.peakMemoryMB);
  return buf;
}

size_t FrameStats::PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<size_t>(usage.ru_maxrss) * 1024;  // Linux reports kilobytes
}

}  // namespace bp
