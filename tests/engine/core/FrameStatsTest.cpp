#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"

namespace bp {
namespace {

TEST(FrameStats, MedianPercentileAndSharesOfTheRecordedFrames) {
  FrameStats stats;
  // 98 frames of 1 ms (0.6 simulation, 0.3 rendering) and two slow ones of 100 ms.
  for (int i = 0; i < 98; ++i) stats.RecordFrame(0.0006, 0.0003, 0.0001);
  stats.RecordFrame(0.05, 0.05, 0.0);
  stats.RecordFrame(0.05, 0.05, 0.0);
  FrameSummary s = stats.Summarise();
  EXPECT_EQ(s.frames, 100);
  EXPECT_NEAR(s.medianMs, 1.0, 1e-4);
  EXPECT_NEAR(s.p99Ms, 100.0, 1e-3) << "two slow frames in a hundred reach the 99th percentile";
  const double total = 98 * 0.001 + 0.2;
  EXPECT_NEAR(s.simulationShare, (98 * 0.0006 + 0.1) / total, 1e-6);
  EXPECT_NEAR(s.renderShare, (98 * 0.0003 + 0.1) / total, 1e-6);
  EXPECT_EQ(s.gpuShare, 0.0);
  EXPECT_GT(s.peakMemoryMB, 1.0);
}

TEST(FrameStats, TheGpuWaitAndDrawCallsJoinTheLastFrame) {
  FrameStats stats;
  stats.AddGpu(1.0, 5);  // before any frame: nothing to add to
  stats.RecordFrame(0.001, 0.001, 0.0);
  stats.AddGpu(0.002, 40);
  stats.RecordFrame(0.001, 0.001, 0.0);
  stats.AddGpu(0.002, 20);
  const FrameSummary s = stats.Summarise();
  EXPECT_EQ(s.frames, 2);
  EXPECT_NEAR(s.medianMs, 4.0, 1e-4);
  EXPECT_NEAR(s.gpuShare, 0.5, 1e-6);
  EXPECT_NEAR(s.drawCallsPerFrame, 30.0, 1e-9);
}

// A present made late happens inside the next frame's drawing: its wait
// moves from the render share to the GPU's without lengthening the frame.
TEST(FrameStats, ALatePresentMovesFromRenderToTheGpuShare) {
  FrameStats stats;
  stats.MoveRenderToGpu(1.0, 5);  // before any frame: nothing to move
  stats.RecordFrame(0.001, 0.004, 0.0);
  stats.MoveRenderToGpu(0.003, 16);
  stats.RecordFrame(0.001, 0.001, 0.0);
  stats.MoveRenderToGpu(0.5, 4);  // more than the frame rendered: only what it had
  for (const FrameSummary& s : {stats.Summarise(), stats.Summarise(2)}) {
    EXPECT_EQ(s.frames, 2);
    EXPECT_NEAR(s.p99Ms, 5.0, 1e-4) << "the frame keeps its length";
    EXPECT_NEAR(s.simulationShare, 0.002 / 0.007, 1e-6);
    EXPECT_NEAR(s.renderShare, 0.001 / 0.007, 1e-6);
    EXPECT_NEAR(s.gpuShare, 0.004 / 0.007, 1e-6);
    EXPECT_NEAR(s.drawCallsPerFrame, 10.0, 1e-9);
  }
}

TEST(FrameStats, RecentFramesAreSummarisedOnTheirOwn) {
  FrameStats stats;
  for (int i = 0; i < 50; ++i) stats.RecordFrame(0.010, 0.0, 0.0);
  for (int i = 0; i < 10; ++i) stats.RecordFrame(0.002, 0.0, 0.0);
  EXPECT_NEAR(stats.Summarise(10).medianMs, 2.0, 1e-4);
  EXPECT_EQ(stats.Summarise(10).frames, 10);
  EXPECT_NEAR(stats.Summarise().medianMs, 10.0, 1e-4);
}

TEST(FrameStats, TheEngineRecordsEveryFrameFromANewStart) {
  {
    Engine engine;
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(FrameStats::Get().Summarise().frames, 5);
  }
  Engine again;
  EXPECT_EQ(FrameStats::Get().Summarise().frames, 0) << "a new engine starts the count again";
  again.RunFrame(1.0f / 60.0f);
  const std::string text = FrameStats::Format(FrameStats::Get().Summarise());
  for (const char* part : {"frames 1", "median", "p99", "simulation", "render", "GPU", "draw calls", "peak memory"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace bp
