// The practice loop plays at the tempo of the level being practised and goes
// round in time.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/BeatAnalysis.h"
#include "game/common/GameWords.h"
#include "game/content/songs/PracticeMusic.h"

namespace beatpath {
namespace {

TEST(PracticeMusic, LoopsWholeBarsAtEachLevelsTempo) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    SCOPED_TRACE(info.sceneName);
    const auto clip = PracticeMusic(info.bpm);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 48000);
    const double bars = kPracticeLoopBars * 4 * 60.0 / info.bpm;
    EXPECT_NEAR(static_cast<double>(clip->samples()), bars * 48000, 1.0) << "exactly the loop, no tail";
    // Three times round, as it is heard: the beat runs on across the joins.
    std::vector<float> mono = bp::test::MonoOf(*clip);
    const size_t once = mono.size();
    for (int r = 0; r < 2; ++r) mono.insert(mono.end(), mono.begin(), mono.begin() + static_cast<long>(once));
    const auto fit = bp::test::FitToGrid(bp::test::Onsets(mono, 48000), info.bpm, 0.0, 0.004);
    EXPECT_GT(fit.onsets, 50u);
    EXPECT_GE(fit.onGridShare, 0.9);
    EXPECT_NEAR(fit.bpm, info.bpm, 0.004);
  }
}

TEST(PracticeMusic, ATempoThatIsNotPositivePlaysTheDefault) {
  for (float bad : {0.0f, -30.0f, std::nanf("")})
    EXPECT_FLOAT_EQ(PracticeMusicScore(bad).bpm(), kPracticeDefaultTempo) << bad;
  EXPECT_FLOAT_EQ(PracticeMusicScore(150).bpm(), 150.0f);
}

}  // namespace
}  // namespace beatpath
