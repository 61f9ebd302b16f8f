// What frames cost: the engine records every frame's wall time split into
// simulation (fixed steps, updates, routines) and rendering, and the window
// adds the time it waits for the GPU and the frame's draw calls. Read at the
// end of a run (--stats) or live (the F3 overlay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bp {

struct FrameSummary {
  int64_t frames = 0;
  double medianMs = 0;
  double p99Ms = 0;
  double simulationShare = 0;  // of all frame time, 0..1
  double renderShare = 0;
  double gpuShare = 0;
  double drawCallsPerFrame = 0;
  double peakMemoryMB = 0;  // the process's peak resident size
};

class FrameStats {
 public:
  static FrameStats& Get();

  void Reset();
  // One frame as the engine loop ran it.
  void RecordFrame(double simulationSeconds, double renderSeconds, double otherSeconds);
  // Added to the last recorded frame by whoever draws and presents it.
  void AddGpu(double seconds, int drawCalls);
  // The same for a wait already inside the frame's render time (a present
  // made late, during the next frame's drawing): it moves to the GPU share.
  void MoveRenderToGpu(double seconds, int drawCalls);

  // Over the whole run, or over the last `recentFrames` frames.
  FrameSummary Summarise(size_t recentFrames = 0) const;
  // "frames 6336  median 0.061 ms  p99 0.120 ms ..." on a few lines.
  static std::string Format(const FrameSummary& summary);

  // The largest resident set the process has had, in bytes.
  static size_t PeakResidentBytes();

 private:
  // `seconds` of GPU wait on the last frame, already in its render time when `insideRender`.
  void AddGpuToLastFrame(double seconds, bool insideRender, int drawCalls);
  struct Frame {
    float seconds;  // wall time, GPU wait included
    float simulation;
    float render;
    float gpu;
    int drawCalls;
  };
  // The most recent frames, for percentiles; totals cover every frame.
  static constexpr size_t kKept = 1 << 17;
  std::vector<Frame> frames_;
  size_t next_ = 0;
  int64_t count_ = 0;
  double totalSeconds_ = 0, totalSimulation_ = 0, totalRender_ = 0, totalGpu_ = 0;
  int64_t totalDrawCalls_ = 0;
};

}  // namespace bp
