// The songs of the built-in levels as a player hears them: at the device's
// rate with their top octave, on their level's beat, with real chords, and
// each going its own way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioTestUtil.h"
#include "engine/audio/BeatAnalysis.h"
#include "engine/audio/synth/SongCache.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "game/common/GameWords.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/content/songs/SongArranger.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/scenes/levels/BuiltinLevelScene.h"

namespace beatpath {
namespace {

namespace synth = bp::synth;

// Tests the songs as rendered clips, as scores and as plans of sections. A level's entry supplies
// the tempo and swing, and its scene name finds the arrangement, the score and the number of bars.
// PadChords and BarMask reduce a score to chords and bit patterns, from which SignatureOf builds
// what the pairwise test compares. The last two tests need no sound: they check what the cache key
// depends on and how the text of a figure is read.
TEST(BuiltinSongs, EachPlaysAt48kHzForItsWholeLevelWithHatsAbove11kHz) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    SCOPED_TRACE(info.sceneName);
    const auto clip = BuiltinSong(info);
    // Fatal, because the checks below dereference the clip.
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->format(), bp::SampleFormat::Int16) << "kept in half the memory of floats";
    EXPECT_GT(clip->length(), BuiltinLevelSeconds(info, BuiltinTableOfSave(info.saveNumber)));
    // A song rendered at 22,050 Hz has nothing at all above 11 kHz.
    const double bright = bp::test::EnergyShareAbove(bp::test::MonoOf(*clip), 48000, 11000.0, 48000);
    // The threshold is a share of the clip's energy, 0.02 %, so it does not depend on how loud the
    // song is.
    EXPECT_GT(bright, 2e-4) << "hats and snares reach above 11 kHz";
  }
}

TEST(BuiltinSongs, EachKeepsItsLevelsTempoAndSwingOnTheBeat) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    SCOPED_TRACE(info.sceneName);
    const auto clip = BuiltinSong(info);
    ASSERT_TRUE(clip);
    const auto onsets = bp::test::Onsets(bp::test::MonoOf(*clip), clip->frequency());
    const bp::test::GridFit fit = bp::test::FitToGrid(onsets, info.bpm, info.swing, 0.004);
    // Without enough onsets, a good share on the grid would prove little.
    EXPECT_GT(fit.onsets, 200u);
    EXPECT_GE(fit.onGridShare, 0.9) << "sounds start on the quarter-beats, swing included";
    // The tolerance is tight because a tempo error adds up: at 120 bpm, 0.004 bpm too much shifts
    // the beat by 4 ms after two minutes.
    EXPECT_NEAR(fit.bpm, info.bpm, 0.004);
  }
}

// The pad's notes at each step where it plays, lowest first.
std::map<int64_t, std::vector<float>> PadChords(const synth::Song& song) {
  // Ordered by step, so begin() is the song's first chord and upper_bound can find the one held at
  // a given step.
  std::map<int64_t, std::vector<float>> chords;
  for (const synth::ScoreNote& n : song.NotesOf("pad")) chords[n.step].push_back(n.midiNote);
  // Sorting makes neighbours comparable as intervals and puts the chord's lowest note in front,
  // which SignatureOf takes as the root.
  for (auto& [step, notes] : chords) std::sort(notes.begin(), notes.end());
  return chords;
}

TEST(BuiltinSongs, ThePadPlaysRootThirdAndFifth) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    SCOPED_TRACE(info.sceneName);
    const SongArrangement& arrangement = *BuiltinSongArrangement(info.sceneName);
    const auto chords = PadChords(*BuiltinSongScore(info.sceneName));
    // Keeps the loop below from passing on a score with hardly any chords.
    ASSERT_GT(chords.size(), 8u);
    for (const auto& [step, notes] : chords) {
      ASSERT_EQ(notes.size(), arrangement.sevenths ? 4u : 3u) << "at step " << step;
      // Stacked thirds: root, third and fifth (and the seventh), each a minor or major third over the last.
      for (size_t i = 1; i < notes.size(); ++i) {
        // The exact comparison needs notes on whole semitones. A minor triad such as 57, 60, 64
        // gives 3 and then 4.
        const float third = notes[i] - notes[i - 1];
        EXPECT_TRUE(third == 3 || third == 4) << "at step " << step << ", note " << i << " is " << third
                                              << " semitones over the one below";
      }
    }
  }
}

TEST(BuiltinSongs, APadChordSoundsItsThreePitches) {
  const auto chords = PadChords(*BuiltinSongScore(scene::kDelightfulDance));
  const std::vector<float> chord = chords.begin()->second;
  ASSERT_EQ(chord.size(), 3u);
  synth::Song song("chord", 120);
  const int pad = song.AddTrack("pad", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pad()));
  // All notes start together on step 0 and last 24 steps, 3 s at 120 bpm with four steps to a
  // beat.
  for (float note : chord) song.AddNote(pad, 0, note, 24);
  const auto clip = song.Render(48000);
  const std::vector<float> mono = bp::test::MonoOf(*clip);
  constexpr size_t kWindow = 65536;  // 0.73 Hz a bin
  // Starts 0.5 s in, after the notes' onset, and covers about 1.4 s, so it ends while the chord is
  // still held.
  const auto power = bp::test::PowerSpectrum(std::span<const float>(mono).subspan(24000, kWindow));
  auto near = [&](double hz) {
    // 440 Hz falls at 600.7 and rounds to bin 601. The loudest of that bin and its two neighbours
    // is taken, since a pitch rarely sits exactly on a bin.
    const size_t bin = static_cast<size_t>(std::lround(hz * kWindow / 48000.0));
    return *std::max_element(power.begin() + static_cast<long>(bin) - 1, power.begin() + static_cast<long>(bin) + 2);
  };
  for (float note : chord) {
    // A quarter-tone up from 440 Hz is about 453 Hz, some 17 bins away, so the two three-bin
    // readings do not overlap.
    const double hz = synth::MidiToFrequency(note);
    // Each chord note stands far above the quarter-tones either side of it.
    EXPECT_GT(near(hz), 20 * near(hz * std::exp2(0.5 / 12))) << note;
    EXPECT_GT(near(hz), 20 * near(hz * std::exp2(-0.5 / 12))) << note;
  }
}

// What sets a song apart, read from its score.
struct SongSignature {
  // A vector, so the order of the sections counts as well as their lengths.
  std::vector<std::tuple<int, int>> plan;        // sections and their bars
  // A set, so only the distinct bars count, not how often or where they occur.
  std::set<std::tuple<int, int, int>> drumBars;  // kick, snare and hat of each bar, one bit a step
  std::set<int> bassBars;                        // where the bass starts notes in a bar
  // Held in semitones from the first chord, so the same progression in another key would count as
  // equal.
  std::vector<int> chordLoop;                    // the pad's root over 16 bars, from the first
};

// Marks where notes start and ignores how long they last. Starts on steps 0, 4, 8 and 12 give 1 +
// 16 + 256 + 4096 = 4369; a bar without notes gives 0.
int BarMask(const std::vector<synth::ScoreNote>& notes, int64_t bar) {
  int mask = 0;
  for (const synth::ScoreNote& n : notes)
    if (n.step / 16 == bar) mask |= 1 << (n.step % 16);
  return mask;
}

SongSignature SignatureOf(const BuiltinLevelInfo& info) {
  SongSignature s;
  const synth::Song song = *BuiltinSongScore(info.sceneName);
  const int bars = BuiltinSongBars(info.sceneName);
  for (const SectionSpan& span :
       SongArranger(*BuiltinSongArrangement(info.sceneName), info.bpm, info.swing).Plan(bars))
    s.plan.emplace_back(static_cast<int>(span.section), span.bars);
  // Fetched once, since BarMask goes through the whole list again for each bar.
  const auto kick = song.NotesOf("kick"), snare = song.NotesOf("snare"), hat = song.NotesOf("hat"),
             bass = song.NotesOf("bass");
  for (int bar = 0; bar < bars; ++bar) {
    s.drumBars.emplace(BarMask(kick, bar), BarMask(snare, bar), BarMask(hat, bar));
    s.bassBars.insert(BarMask(bass, bar));
  }
  // The loop below steps back from the first chord after the bar's start, so the pad must play by
  // step 0. With chords at steps 0 and 32, bar 1 asks for 16, finds 32 and steps back to 0.
  const auto chords = PadChords(song);
  // The chord sounding at each bar's start (struck there or held from before).
  for (int bar = 0; bar < 16; ++bar)
    s.chordLoop.push_back(
        static_cast<int>(std::prev(chords.upper_bound(bar * 16))->second.front() - chords.begin()->second.front()));
  return s;
}

TEST(BuiltinSongs, TheTenArrangementsArePairwiseDifferent) {
  std::vector<std::pair<std::string, SongSignature>> songs;
  for (const BuiltinLevelInfo& info : BuiltinLevels()) songs.emplace_back(info.sceneName, SignatureOf(info));
  // Starting b after a compares each pair once and no song with itself; ten songs make 45 pairs.
  for (size_t a = 0; a < songs.size(); ++a)
    for (size_t b = a + 1; b < songs.size(); ++b) {
      SCOPED_TRACE(songs[a].first + " and " + songs[b].first);
      // The four checks are separate, so a pair must differ in every respect, not just in one.
      EXPECT_NE(songs[a].second.plan, songs[b].second.plan) << "sections";
      EXPECT_NE(songs[a].second.drumBars, songs[b].second.drumBars) << "drums";
      EXPECT_NE(songs[a].second.bassBars, songs[b].second.bassBars) << "bass";
      EXPECT_NE(songs[a].second.chordLoop, songs[b].second.chordLoop) << "chords";
    }
}

TEST(BuiltinSongs, ThePlanFillsTheSongAndEndsWithTheOutro) {
  for (const BuiltinLevelInfo& info : BuiltinLevels()) {
    SCOPED_TRACE(info.sceneName);
    const SongArrangement& arrangement = *BuiltinSongArrangement(info.sceneName);
    const int bars = BuiltinSongBars(info.sceneName);
    // Besides the real length, a very short plan and one that is no multiple of four bars must
    // also come out exact.
    for (int length : {bars, 3, 17}) {
      const auto plan = SongArranger(arrangement, info.bpm, info.swing).Plan(length);
      int total = 0;
      for (const SectionSpan& span : plan) {
        EXPECT_GT(span.bars, 0);
        total += span.bars;
      }
      EXPECT_EQ(total, length);
      EXPECT_EQ(plan.back().section, SongSection::Outro);
    }
    // The score must fill the same bars as the plan, at 16 steps a bar.
    EXPECT_EQ(synth::Song(*BuiltinSongScore(info.sceneName)).lengthSteps(), 16 * bars);
  }
}

TEST(BuiltinSongs, TheCacheKeyFollowsTheLevelsTempoSwingAndTheSampleFormat) {
  const BuiltinLevelInfo& info = *FindBuiltinLevel(scene::kOverworld);
  const SongArrangement& arrangement = *BuiltinSongArrangement(info.sceneName);
  const int bars = BuiltinSongBars(info.sceneName);
  // Arranges the song afresh on each call, so the key can depend only on what is passed in.
  auto key = [&](float bpm, float swing, bp::SampleFormat format) {
    return *synth::SongCache::Key(SongArranger(arrangement, bpm, swing).Arrange(bars), kBuiltinSongRate, format);
  };
  const uint64_t kept = key(info.bpm, info.swing, bp::SampleFormat::Int16);
  // The stored score and a fresh arrangement must share one key, or the same song would be cached
  // twice.
  EXPECT_EQ(*synth::SongCache::Key(*BuiltinSongScore(info.sceneName), kBuiltinSongRate, bp::SampleFormat::Int16),
            kept);
  // From here each check changes one input and keeps the others, so a failure names the input the
  // key misses.
  EXPECT_NE(key(info.bpm + 1, info.swing, bp::SampleFormat::Int16), kept) << "tempo";
  EXPECT_NE(key(info.bpm, info.swing + 0.05f, bp::SampleFormat::Int16), kept) << "swing";
  EXPECT_NE(key(info.bpm, info.swing, bp::SampleFormat::Float32), kept) << "sample format";
  EXPECT_NE(*synth::SongCache::Key(*BuiltinSongScore(info.sceneName), 22050, bp::SampleFormat::Int16), kept)
      << "rate";
}

TEST(BuiltinSongs, AFigureReadsStepsHoldsRestsAndLogsWhatItCannot) {
  // Must exist before ReadFigure runs, or the message would not be caught.
  bp::test::LogCatcher log;
  // The bar line takes no step, while the rest and the unreadable q take one each, which makes 8.
  // The hold after q does not lengthen the 7, whose length stays 1.
  const auto figure = SongArranger::ReadFigure("0 - 4! . -2 | 7 q -", "Test Song");
  EXPECT_EQ(figure.steps, 8);
  ASSERT_EQ(figure.notes.size(), 4u);
  // Each entry is the start step, the scale step and the length; the first note lasts 2 because of
  // the hold after it.
  const std::vector<std::tuple<int, int, int>> want = {{0, 0, 2}, {2, 4, 1}, {4, -2, 1}, {5, 7, 1}};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::make_tuple(figure.notes[i].step, figure.notes[i].scaleStep, figure.notes[i].lengthSteps), want[i]);
  EXPECT_FLOAT_EQ(figure.notes[1].velocity, 1.0f) << "accented";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains("\"q\"") && log.Contains("Test Song")) << log.lines[0];
}

}  // namespace
}  // namespace beatpath
