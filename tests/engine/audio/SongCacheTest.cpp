/*
 * Checks that a song's rendered samples can be kept in a file and served again without a single
 * sample changing. Most tests render a small song directly as the reference, ask SongCache for the
 * same song, and compare the samples and the reported source: Rendered on a miss, Cache on a hit.
 * The fixture supplies a folder that is absent at first, so the first request for a song has to
 * render it. Other tests vary the song to see its key change, damage a kept file to see it
 * rebuilt, or put a plain file where the folder should be.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioTestUtil.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Song.h"
#include "engine/audio/synth/SongCache.h"
#include "engine/audio/synth/SynthInstrument.h"

namespace bp::synth {
namespace {

namespace fs = std::filesystem;

// Two bars of drums and bass: short to render, every kind of voice in it.
Song SmallSong(const char* bass = "A1 - . A1 . C2 - . E2 - . A1 . C2 - .", SynthPatch patch = SynthPatch::Bass(),
               int repeats = 2) {
  // The patterns are 16 steps of 60 / 140 / 4 = 0.107 s, so one pass takes 1.71 s: two repeats
  // make 3.4 s of notes and eight make 13.7 s. Bass line, patch and repeats are parameters so that
  // a test can change one of them and leave the rest of the song equal.
  Song song("Cache Test", 140);
  const int kick = song.AddTrack("kick", std::make_shared<Drum>(DrumKind::Kick));
  const int hat = song.AddTrack("hat", std::make_shared<Drum>(DrumKind::HiHat), {.gain = 0.4f, .pan = 0.3f});
  const int synth = song.AddTrack("bass", std::make_shared<SynthInstrument>(patch), {.gain = 0.7f, .echoSteps = 3});
  song.Place(kick, "x... x... x... x...", song.Bar(0), {.repeats = repeats});
  song.Place(hat, "..x. ..x. ..x. ..x.", song.Bar(0), {.repeats = repeats});
  song.Place(synth, bass, song.Bar(0), {.repeats = repeats});
  return song;
}

// Declared ahead because the 16-bit test damages a file before the definition further down.
void Overwrite(const fs::path& file, std::streamoff at, const std::string& bytes);

class SongCacheTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's files, and
  // remove_all clears what an earlier process with the same id may have left. The folder is not
  // created here: the cache has to make it when it first writes.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bp-song-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A null clip becomes an empty vector, so a failed render shows up as unequal samples and not as
  // a crash. This copies the float samples; the 16-bit tests compare data16() instead.
  static std::vector<float> Samples(const std::shared_ptr<AudioClip>& clip) {
    return clip ? std::vector<float>(clip->data().begin(), clip->data().end()) : std::vector<float>{};
  }

  fs::path dir_;
};

// The direct render is the reference for both requests. The order matters: the first request must
// miss and leave the file, so that the second can hit it. Samples are compared for exact equality,
// with no tolerance for the trip through the file.
TEST_F(SongCacheTest, AKeptSongIsReadBackSampleForSample) {
  const Song song = SmallSong();
  const auto fresh = song.Render(8000);
  SongCache::Source source;
  const auto first = SongCache::Render(song, 8000, dir_, &source);
  EXPECT_EQ(source, SongCache::Source::Rendered);
  ASSERT_TRUE(fs::exists(SongCache::FileFor(dir_, *song.Fingerprint(8000))));
  const auto second = SongCache::Render(song, 8000, dir_, &source);
  EXPECT_EQ(source, SongCache::Source::Cache);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name(), "Cache Test");
  EXPECT_EQ(second->channels(), fresh->channels());
  EXPECT_EQ(second->frequency(), 8000);
  EXPECT_EQ(Samples(first), Samples(fresh));
  EXPECT_EQ(Samples(second), Samples(fresh));
}

TEST_F(SongCacheTest, SixteenBitSongsAreKeptApartAndReadBackSampleForSample) {
  const Song song = SmallSong();
  const auto fresh = song.Render(8000, SampleFormat::Int16);
  SongCache::Source source;
  const auto first = SongCache::Render(song, 8000, SampleFormat::Int16, dir_, &source);
  EXPECT_EQ(source, SongCache::Source::Rendered);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->format(), SampleFormat::Int16);
  // The format is part of the key. Without it, a request for floats could be handed the 16-bit
  // file of the same song and rate.
  const uint64_t key = *SongCache::Key(song, 8000, SampleFormat::Int16);
  EXPECT_NE(key, *SongCache::Key(song, 8000)) << "floats and 16 bits are different files";
  // The file is 40 bytes longer than its samples, which are stored at two bytes each.
  EXPECT_EQ(fs::file_size(SongCache::FileFor(dir_, key)), 40 + fresh->data16().size_bytes());
  const auto second = SongCache::Render(song, 8000, SampleFormat::Int16, dir_, &source);
  EXPECT_EQ(source, SongCache::Source::Cache);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->format(), SampleFormat::Int16);
  EXPECT_EQ(second->name(), "Cache Test");
  EXPECT_TRUE(std::ranges::equal(second->data16(), fresh->data16()));
  EXPECT_TRUE(std::ranges::equal(first->data16(), fresh->data16()));
  // The float file is made and read on its own.
  SongCache::Render(song, 8000, dir_, &source);
  EXPECT_EQ(source, SongCache::Source::Rendered);
  EXPECT_EQ(SongCache::Render(song, 8000, dir_)->format(), SampleFormat::Float32);
  // A damaged 16-bit file is refused and written again.
  Overwrite(SongCache::FileFor(dir_, key), 48, "\x12\x34");
  // Offset 48 is 8 bytes into the samples, so the two bytes written above replace the fifth 16-bit
  // value while the file keeps its length. The contents have to give the damage away.
  test::LogCatcher log;
  EXPECT_TRUE(std::ranges::equal(SongCache::Render(song, 8000, SampleFormat::Int16, dir_, &source)->data16(),
                                 fresh->data16()));
  EXPECT_EQ(source, SongCache::Source::Rendered);
  EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(SongCacheTest, ASongPlayedFromItsFileReadsTheSameAfterItsMemoryIsLetGo) {
  // Long enough (eight bars, 13.7 s) for several stretches to be let go as it plays.
  const Song song = SmallSong("A1 - . A1 . C2 - . E2 - . A1 . C2 - .", SynthPatch::Bass(), 8);
  const int rate = 48000;
  const auto fresh = song.Render(rate, SampleFormat::Int16);
  SongCache::Render(song, rate, SampleFormat::Int16, dir_);
  SongCache::Source source;
  const auto kept = SongCache::Render(song, rate, SampleFormat::Int16, dir_, &source);
  ASSERT_EQ(source, SongCache::Source::Cache);
  ASSERT_TRUE(kept);
  // samples() counts frames, not single values: 13.7 s at 48000 Hz is about 658,000 of them, well
  // past the 480,000 required here.
  const int64_t frames = kept->samples();
  ASSERT_GT(frames, rate * 10);
  // Read forward in mixer-sized buffers (letting go behind), then from the
  // start again as a restart does, then once more forward.
  std::vector<float> buffer(512 * 2), expected(buffer.size());
  // After ReleaseBefore(at + 512) the frames already played may leave memory. The second pass
  // begins at frame 0 again, so whatever the first pass let go must come back with the same
  // values. The loop stops before the last buffer's worth of frames; the comparison of the whole
  // clip below covers them.
  for (int pass = 0; pass < 2; ++pass)
    for (int64_t at = 0; at + 512 < frames; at += 512) {
      ASSERT_TRUE(kept->GetData(buffer, at));
      ASSERT_TRUE(fresh->GetData(expected, at));
      ASSERT_EQ(buffer, expected) << "pass " << pass << " at frame " << at;
      kept->ReleaseBefore(at + 512);
    }
  EXPECT_TRUE(std::ranges::equal(kept->data16(), fresh->data16()));
  // Writing the file again (as another game would) leaves the playing clip whole.
  ASSERT_TRUE(SongCache::Write(SongCache::FileFor(dir_, *SongCache::Key(song, rate, SampleFormat::Int16)),
                               *SongCache::Key(song, rate, SampleFormat::Int16), *fresh));
  EXPECT_TRUE(std::ranges::equal(kept->data16(), fresh->data16()));
}

TEST_F(SongCacheTest, ADeferredSongHasTheRenderedLengthAndTheSameSamples) {
  const Song song = SmallSong();
  const auto fresh = song.Render(8000);
  EXPECT_EQ(song.RenderedFrames(8000), fresh->samples());
  // Made from a second, equal song, so the file looked for at the end is found by the song's
  // content and not by the object.
  const auto deferred = SongCache::Deferred(SmallSong(), 8000, SampleFormat::Float32, dir_);
  ASSERT_TRUE(deferred);
  // Length, channels, rate and name must be known while the samples are not there yet.
  // Samples(deferred) below is the first call that asks for data and so brings them about; moved
  // up here, it would make this check fail.
  EXPECT_FALSE(deferred->samplesReady());
  EXPECT_EQ(deferred->samples(), fresh->samples());
  EXPECT_EQ(deferred->channels(), fresh->channels());
  EXPECT_EQ(deferred->frequency(), 8000);
  EXPECT_EQ(deferred->name(), "Cache Test");
  EXPECT_EQ(Samples(deferred), Samples(fresh));
  EXPECT_TRUE(fs::exists(SongCache::FileFor(dir_, *song.Fingerprint(8000)))) << "made through the cache";
}

// Each variant differs from the base song in one respect. A difference the key missed would let
// the cache serve the old file for the changed song.
TEST_F(SongCacheTest, TheKeyFollowsEverythingThatMakesTheSong) {
  const uint64_t base = *SmallSong().Fingerprint(8000);
  EXPECT_EQ(*SmallSong().Fingerprint(8000), base) << "the same song, the same key";
  EXPECT_NE(*SmallSong().Fingerprint(8001), base) << "rate";
  EXPECT_NE(*SmallSong("A1 - . A1 . C2 - . E2 - . A1 . D2 - .").Fingerprint(8000), base) << "a note";
  Song swung = SmallSong();
  swung.SetSwing(0.1f);
  EXPECT_NE(*swung.Fingerprint(8000), base) << "swing";
  Song longer = SmallSong();
  longer.SetLengthBars(4);
  EXPECT_NE(*longer.Fingerprint(8000), base) << "length";
  SynthPatch brighter = SynthPatch::Bass();
  brighter.cutoffHz += 100;
  EXPECT_NE(*SmallSong("A1 - . A1 . C2 - . E2 - . A1 . C2 - .", brighter).Fingerprint(8000), base) << "a patch";
  Song moreTracks = SmallSong();
  // The new track has no notes, so the key must follow the list of tracks and not just the notes.
  moreTracks.AddTrack("clap", std::make_shared<Drum>(DrumKind::Clap));
  EXPECT_NE(*moreTracks.Fingerprint(8000), base) << "tracks";
}

// A voice the cache cannot describe: its songs are rendered every time.
class Undescribed : public Instrument {
 public:
  float SoundingSeconds(const NoteEvent& n) const override { return n.heldSeconds; }
  // Adds to what is already in out, so that overlapping notes sum.
  void Render(const NoteEvent& n, int, std::span<float> out) const override {
    for (float& s : out) s += 0.25f * n.velocity;
  }
};

// With no fingerprint there is no key to file the song under, so the request renders it and writes
// nothing. SetUp leaves the folder absent, hence both an absent and an empty folder pass.
TEST_F(SongCacheTest, SongsWithAnUndescribedInstrumentAreNeverKept) {
  Song song("Own Voice", 120);
  song.Place(song.AddTrack("own", std::make_shared<Undescribed>()), "C4 - . .", 0);
  EXPECT_FALSE(song.Fingerprint(8000));
  SongCache::Source source;
  EXPECT_TRUE(SongCache::Render(song, 8000, dir_, &source));
  EXPECT_EQ(source, SongCache::Source::Rendered);
  EXPECT_FALSE(fs::exists(dir_) && !fs::is_empty(dir_));
}

// One way to spoil a kept file, with the complaint it must cause.
struct Damage {
  const char* name;
  // A part of the expected log line, so a case passes only if the file is refused for the right
  // reason.
  const char* logged;
  // Spoils the first file in place. The second is a good file of a different song, which the stale
  // case copies over the first.
  std::function<void(const fs::path& file, const fs::path& otherSongFile)> apply;
};

// Opening for reading and writing keeps the existing contents, where writing alone would empty the
// file. Bytes that end inside the file leave its length as it was.
void Overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(SongCacheTest, ABadOrStaleFileIsRebuiltAndTheSongIsTheSame) {
  // The cases go from length to content. Cutting to 20 bytes leaves half of the 40-byte header;
  // cutting 6 bytes removes one and a half floats; "tail" adds exactly one float's worth. The
  // raised count is built with an explicit length of 8 because its last two bytes are zero and
  // would otherwise end the string early.
  const std::vector<Damage> cases = {
      {"empty file", "too short", [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::trunc); }},
      {"cut in the header", "too short", [](const fs::path& f, const fs::path&) { fs::resize_file(f, 20); }},
      {"cut in the samples", "wrong length",
       [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) - 6); }},
      {"bytes added", "wrong length",
       [](const fs::path& f, const fs::path&) { std::ofstream(f, std::ios::app | std::ios::binary) << "tail"; }},
      {"a sample changed", "damaged",
       [](const fs::path& f, const fs::path&) { Overwrite(f, static_cast<std::streamoff>(fs::file_size(f) / 2), "\x7f\x7f"); }},
      {"another file kind", "not a song cache",
       [](const fs::path& f, const fs::path&) { Overwrite(f, 0, "RIFF"); }},
      {"the sample count raised", "wrong length",
       [](const fs::path& f, const fs::path&) { Overwrite(f, 24, std::string("\xff\xff\xff\xff\xff\xff\x00\x00", 8)); }},
      {"stale: another song's file under this name", "another song",
       [](const fs::path& f, const fs::path& other) { fs::copy_file(other, f, fs::copy_options::overwrite_existing); }},
  };
  const Song song = SmallSong();
  const Song other = SmallSong("E1 - . E1 . G1 - . B1 - . E1 . G1 - .");
  const std::vector<float> fresh = Samples(song.Render(8000));
  const fs::path file = SongCache::FileFor(dir_, *song.Fingerprint(8000));
  const fs::path otherFile = SongCache::FileFor(dir_, *other.Fingerprint(8000));
  // The other song's file must exist before the loop, since the stale case copies it. It is also
  // one of the two files counted at the end.
  ASSERT_TRUE(SongCache::Render(other, 8000, dir_));
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Makes sure a good file is in place before it is spoiled, so each case starts from the same
    // state.
    ASSERT_TRUE(SongCache::Render(song, 8000, dir_));
    d.apply(file, otherFile);
    test::LogCatcher log;
    SongCache::Source source;
    EXPECT_EQ(Samples(SongCache::Render(song, 8000, dir_, &source)), fresh);
    EXPECT_EQ(source, SongCache::Source::Rendered);
    EXPECT_TRUE(log.Contains(d.logged)) << (log.lines.empty() ? "no log line" : log.lines.front());
    // The file was written again and now serves the song.
    EXPECT_EQ(Samples(SongCache::Render(song, 8000, dir_, &source)), fresh);
    EXPECT_EQ(source, SongCache::Source::Cache);
  }
  // Two files remain, one per song, although the first was rewritten after each case.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no temporary files left";
}

TEST_F(SongCacheTest, AnUnwritableFolderStillGivesTheSong) {
  const Song song = SmallSong();
  fs::create_directories(dir_.parent_path());
  // A plain file now stands at the folder's path, so the "cache" folder below it cannot be
  // created. The song must still come back, with a log line as the only sign of trouble.
  std::ofstream(dir_) << "a file where the folder should be";
  test::LogCatcher log;
  SongCache::Source source;
  EXPECT_EQ(Samples(SongCache::Render(song, 8000, dir_ / "cache", &source)), Samples(song.Render(8000)));
  EXPECT_EQ(source, SongCache::Source::Rendered);
  EXPECT_TRUE(log.Contains("Cannot write the song cache"));
  fs::remove(dir_);
}

}  // namespace
}  // namespace bp::synth
