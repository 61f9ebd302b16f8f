/*
 * Checks the path from written patterns to finished clips: note names and pattern text become
 * notes on steps, Song places them on tracks, and rendering turns them into samples. Many tests
 * use Gate, an instrument with a constant level, so that an expected sample can be worked out from
 * velocity, gain, pan and echo. Times are turned into positions through the step length, a quarter
 * of a beat, and positions are doubled because the clips are stereo. ExampleSong, with real drums
 * and synth voices, serves the checks on 16-bit rendering, loudness and repeatability.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioLoudness.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/BeatAnalysis.h"
#include "engine/audio/AudioTestUtil.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Pattern.h"
#include "engine/audio/synth/Song.h"
#include "engine/audio/synth/SynthInstrument.h"

namespace bp::synth {
namespace {

// A test instrument: a constant level for exactly the held time.
class Gate : public Instrument {
 public:
  // No release is added, so a clip ends exactly with its last step unless an echo follows.
  float SoundingSeconds(const NoteEvent& n) const override { return n.heldSeconds; }
  // The level is half the velocity: a plain note at 0.8 gives 0.4 and an accented one at 1.0 gives
  // 0.5. The expected values below rest on these two numbers.
  void Render(const NoteEvent& n, int, std::span<float> out) const override {
    for (float& s : out) s += 0.5f * n.velocity;
  }
};

TEST(SynthPattern, NoteNamesMapToMidiNumbers) {
  struct Case {
    const char* name;
    int note;
  };
  // A number is 12 * (octave + 1) plus the semitone, so Eb3 is 48 + 3 = 51. B#3 climbs into the
  // next octave and equals C4. C-1 and G9 are the two ends of the range, 0 and 127.
  const Case good[] = {{"C4", 60}, {"A4", 69}, {"Eb3", 51}, {"D#3", 51}, {"F#2", 42}, {"c4", 60}, {"C-1", 0}, {"G9", 127}, {"B#3", 60}};
  for (const Case& c : good) EXPECT_EQ(NoteNumber(c.name), c.note) << c.name;
  // Some of these are well formed but out of range: Ab9 would be 128, one past the top, A10 would
  // be 141, and Cb-2 lies below 0. The others lack an octave, use an unknown letter or carry extra
  // text.
  for (const char* bad : {"", "C", "H4", "C#", "Cb-2", "A10", "C4x", "Ab9"})
    EXPECT_FALSE(NoteNumber(bad).has_value()) << bad;
}

TEST(SynthPattern, ParsesNotesHoldsRestsChordsAndRuns) {
  // The bar line takes no step and a run such as x.X. takes one step per character, which makes 15
  // steps in total. An exclamation mark or a capital X raises the velocity to 1.0, and o lowers it
  // to 0.45.
  auto p = Pattern::Parse("C3 - - . | Eb3! . G3+Bb3 - x.X. o- 62");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->lengthSteps, 15);
  struct Want {
    int step;
    float note;
    float velocity;
    int length;
  };
  // The chord on step 6 becomes two notes with the same step, and the hold after it lengthens
  // both. Hits written as x, X or o get note 60, while a bare number such as 62 is taken as the
  // note itself.
  const Want want[] = {{0, 48, 0.8f, 3}, {4, 51, 1.0f, 1}, {6, 55, 0.8f, 2}, {6, 58, 0.8f, 2},
                       {8, 60, 0.8f, 1}, {10, 60, 1.0f, 1}, {12, 60, 0.45f, 2}, {14, 62, 0.8f, 1}};
  ASSERT_EQ(p->notes.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(p->notes[i].step, want[i].step) << i;
    EXPECT_EQ(p->notes[i].midiNote, want[i].note) << i;
    EXPECT_FLOAT_EQ(p->notes[i].velocity, want[i].velocity) << i;
    EXPECT_EQ(p->notes[i].lengthSteps, want[i].length) << i;
  }
}

// The stray hold still takes up step 2, so D4 lands on step 3, and C4 keeps its length of one
// step.
TEST(SynthPattern, HoldAfterARestHoldsNothing) {
  auto p = Pattern::Parse("C4 . - D4");
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->notes.size(), 2u);
  EXPECT_EQ(p->notes[0].lengthSteps, 1);
  EXPECT_EQ(p->notes[1].step, 3);
}

TEST(SynthPattern, RejectsUnknownTokensNamingThemAndTheirStep) {
  for (const char* bad : {"C4 H4", "x.x. q", "C4+", "C4 +E4", "200", "x..y"}) {
    std::string error;
    EXPECT_FALSE(Pattern::Parse(bad, &error).has_value()) << bad;
    EXPECT_NE(error.find("at step"), std::string::npos) << error;
  }
}

TEST(SynthSong, NotesStartOnTheirStepsAtTheTempo) {
  Song song("grid", 120, 4);  // a step is 0.125 s
  EXPECT_DOUBLE_EQ(song.secondsPerStep(), 0.125);
  EXPECT_EQ(song.Bar(2), 32);
  const int t = song.AddTrack("gate", std::make_shared<Gate>());
  // The pattern starts at step 16, which is 2.0 s. Its first hit, on step 2, sounds from 2.25 to
  // 2.375 s, and the second, on step 6 with a hold, from 2.75 to 3.0 s.
  ASSERT_TRUE(song.Place(t, ". . x . . . x -", song.Bar(1)));
  auto clip = song.Render(48000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(song.lengthSteps(), 16 + 8);
  EXPECT_EQ(clip->samples(), 24 * 6000);
  // Reads the left channel at a time in seconds. The times below sit about 1 ms to either side of
  // an edge, so a note that starts or stops a little off its step is noticed.
  auto level = [&](double seconds) { return clip->data()[2 * static_cast<size_t>(seconds * 48000)]; };
  EXPECT_EQ(level(2.0 + 0.249), 0.0f);
  EXPECT_FLOAT_EQ(level(2.0 + 0.251), 0.4f);
  EXPECT_EQ(level(2.0 + 0.376), 0.0f);
  EXPECT_FLOAT_EQ(level(2.0 + 0.751), 0.4f);
  EXPECT_FLOAT_EQ(level(2.0 + 0.999), 0.4f) << "the held hit lasts two steps";
}

TEST(SynthSong, RepeatsTransposeSwingAndLength) {
  // Two beats to the bar make a bar of 8 steps, so the four bars set below are 32 steps.
  Song song("r", 150, 2);
  const int t = song.AddTrack("gate", std::make_shared<Gate>());
  // Three repeats of three steps from step 4 end at step 13. The rest at the end of the pattern
  // counts, or the repeats would drift together and the song would end a step early.
  ASSERT_TRUE(song.Place(t, "C4 D4 .", 4, {.repeats = 3, .transpose = 7, .velocity = 0.5f}));
  EXPECT_EQ(song.lengthSteps(), 4 + 9) << "a pattern's closing rest belongs to the song";
  song.SetLengthBars(4);
  EXPECT_EQ(song.lengthSteps(), 32);
  song.SetSwing(0.25f);
  EXPECT_DOUBLE_EQ(song.StepTime(2), 2 * song.secondsPerStep());
  // Swing delays the odd steps by its share of a step, so step 3 moves to 3.25 while step 2 stays
  // put.
  EXPECT_DOUBLE_EQ(song.StepTime(3), 3.25 * song.secondsPerStep());
  auto clip = song.Render(1000);
  EXPECT_NEAR(clip->length(), 32 * song.secondsPerStep(), 1e-3);
}

TEST(SynthSong, PanPlacesATrackInOneChannel) {
  Song song("pan", 120);
  const int left = song.AddTrack("left", std::make_shared<Gate>(), {.pan = -1});
  const int right = song.AddTrack("right", std::make_shared<Gate>(), {.gain = 0.5f, .pan = 1});
  song.Place(left, "x", 0);
  song.Place(right, ". x", 0);
  auto clip = song.Render(8000);
  const auto d = clip->data();
  // A hard pan raises the side it goes to by the square root of 2: 0.4 becomes 0.566. The right
  // track has half the gain and so reaches 0.283. A centred track plays at its plain level in both
  // channels, as the other tests rely on.
  EXPECT_NEAR(d[0], 0.4f * std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(d[1], 0.0f, 1e-6);
  const size_t second = 2 * 1000 + 2 * 10;  // into the second step
  EXPECT_NEAR(d[second], 0.0f, 1e-6);
  EXPECT_NEAR(d[second + 1], 0.2f * std::sqrt(2.0f), 1e-5);
}

TEST(SynthSong, EchoRepeatsATrackLaterAndQuieter) {
  Song song("echo", 120);
  // The echo comes back every 4 steps. The first return is scaled by the mix, 0.4 * 0.5 = 0.2, and
  // the next once more by the feedback, giving 0.1. Step 2, between the note and its first return,
  // must be silent.
  const int t = song.AddTrack("gate", std::make_shared<Gate>(), {.echoSteps = 4, .echoFeedback = 0.5f, .echoMix = 0.5f});
  song.Place(t, "x", 0);
  auto clip = song.Render(8000);
  const auto d = clip->data();
  const size_t stepFrames = 1000;
  EXPECT_FLOAT_EQ(d[0], 0.4f);
  EXPECT_FLOAT_EQ(d[2 * (4 * stepFrames + 10)], 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(d[2 * (8 * stepFrames + 10)], 0.4f * 0.5f * 0.5f);
  EXPECT_EQ(d[2 * (2 * stepFrames)], 0.0f);
}

TEST(SynthSong, BadInputIsLoggedAndLeftOut) {
  test::LogCatcher log;
  Song song("Faulty", 128);
  const int t = song.AddTrack("bass", std::make_shared<Gate>());
  // C4 is a good note, yet the whole pattern is refused because of Q4: the length is still 0
  // further down. The log line must name song, track and token so the mistake can be found in a
  // long score.
  EXPECT_FALSE(song.Place(t, "C4 Q4", 0));
  EXPECT_TRUE(log.Contains("\"Faulty\"") && log.Contains("\"bass\"") && log.Contains("Q4"));
  // The calls fail in turn for a track that does not exist, a start before step 0 and a note of no
  // length.
  EXPECT_FALSE(song.Place(7, "C4", 0));
  EXPECT_FALSE(song.Place(t, "C4", -1));
  EXPECT_FALSE(song.AddNote(t, 0, 60, 0));
  EXPECT_EQ(song.lengthSteps(), 0);
  EXPECT_TRUE(song.Place(t, "C4", 0));
  EXPECT_EQ(song.lengthSteps(), 1);
}

TEST(SynthSong, LoudMixIsScaledBelowFullScale) {
  Song song("loud", 120);
  // Six tracks at 0.5 add up to 3.0. The mix is scaled as a whole so that its peak comes to 0.98.
  for (int i = 0; i < 6; ++i) {
    const int t = song.AddTrack("gate", std::make_shared<Gate>(), {.gain = 1});
    song.Place(t, "X", 0);
  }
  auto clip = song.Render(8000);
  float peak = 0;
  for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, 0.98f);
}

// Declared ahead for the 16-bit test; the definition stands further down, next to its main test.
Song ExampleSong();

TEST(SynthSong, ANoteKeepsItsPitchAtEveryRateThroughSixteenBitsAndTheMixer) {
  SynthPatch sine;
  sine.wave = Waveform::Sine;
  sine.cutoffHz = 20000;
  sine.amp = {0.001f, 0.01f, 1.0f, 0.05f};
  // The mixer runs at 48000 Hz, so clips at the other two rates must be resampled. Played sample
  // for sample, the 44100 Hz clip would sound at 440 * 48000 / 44100 = 479 Hz.
  for (int rate : {48000, 44100, 22050}) {
    Song song("A440", 120);
    song.AddNote(song.AddTrack("tone", std::make_shared<SynthInstrument>(sine)), 0, 69, 8);  // a second
    auto clip = AudioClip::ToInt16(*song.Render(rate));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frequency(), rate);
    AudioMixer mixer(48000);
    auto voice = mixer.CreateVoice();
    mixer.SetClip(*voice, clip);
    mixer.SetParameters(*voice, 1, 1, false);
    mixer.Play(*voice);
    std::vector<float> out(2 * 48000);
    mixer.Mix(out.data(), 48000);
    std::vector<float> left;
    // Takes the left channel from 0.1 to 0.9 s, away from the attack and the end of the note. Some
    // 352 periods fit in there, so counting crossings to the nearest sample errs by far less than
    // the 0.2 Hz allowed.
    for (size_t i = 2 * 4800; i < 2 * 43200; i += 2) left.push_back(out[i]);
    EXPECT_NEAR(test::ToneFrequency(left, 48000), 440.0, 0.2) << rate << " Hz";
  }
}

TEST(SynthSong, ALoopIsExactlyTheSongLongWithItsTailAtTheStart) {
  Song song("loop", 120, 4);  // a step is 0.125 s
  const int t = song.AddTrack("gate", std::make_shared<Gate>(), {.echoSteps = 2, .echoFeedback = 0, .echoMix = 0.5f});
  // At 8000 Hz a step is 1000 frames. The hit fills frames 3000 to 4000 and its echo would fill
  // 5000 to 6000; folded back by the loop's 4000 frames, the echo lands on 1000 to 2000 at half
  // the level. Zero feedback keeps it to a single echo.
  song.Place(t, ". . . x", 0);  // the last step's echo comes two steps past the end
  ASSERT_EQ(song.lengthSteps(), 4);
  EXPECT_GT(song.Render(8000)->samples(), 4 * 1000) << "the plain render keeps the echo";
  auto loop = song.RenderLoop(8000);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->samples(), 4 * 1000);
  const auto d = loop->data();
  EXPECT_FLOAT_EQ(d[2 * 3500], 0.4f);
  EXPECT_FLOAT_EQ(d[2 * 1500], 0.2f) << "the echo past the end sounds at the start";
  EXPECT_FLOAT_EQ(d[2 * 500], 0.0f);
  EXPECT_FLOAT_EQ(d[2 * 2500], 0.0f);
}

TEST(SynthSong, SixteenBitRenderIsTheFloatRenderRounded) {
  // A song louder than full scale (scaled down), one far louder (past the
  // 16-bit render's headroom), and one within it.
  for (int tracks : {1, 3, 7}) {
    Song song = ExampleSong();
    // Each added track puts another 0.5 on the opening steps, so seven add 3.5 to what the song
    // already has there.
    for (int i = 0; i < tracks; ++i) song.Place(song.AddTrack("gate", std::make_shared<Gate>()), "X - . X", 0);
    const auto floats = song.Render(16000);
    const auto compact = song.Render(16000, SampleFormat::Int16);
    ASSERT_TRUE(floats && compact);
    EXPECT_EQ(compact->format(), SampleFormat::Int16);
    EXPECT_EQ(compact->samples(), floats->samples());
    // The clip is held in a variable because data16() is a view into its samples.
    const auto roundedClip = AudioClip::ToInt16(*floats);
    const auto rounded = roundedClip->data16();
    const auto d = compact->data16();
    int worst = 0;
    for (size_t i = 0; i < d.size(); ++i) worst = std::max(worst, std::abs(d[i] - rounded[i]));

    // The two ways may round a value differently, so a difference of one 16-bit unit is allowed.
    EXPECT_LE(worst, 1) << tracks << " loud tracks";
  }
}

TEST(SynthSong, NotesOfReadsATracksScoreBack) {
  Song song("score", 120);
  const int bass = song.AddTrack("bass", std::make_shared<Gate>());
  // Places C2 on step 4 and the chord on step 4 + 3 = 7. The velocity option multiplies the
  // pattern's own: 0.8 * 0.5 = 0.4.
  song.Place(bass, "C2 - . E2+G2", 4, {.velocity = 0.5f});
  const auto notes = song.NotesOf("bass");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].step, 4);
  EXPECT_EQ(notes[0].midiNote, 36);
  EXPECT_EQ(notes[0].lengthSteps, 2);
  EXPECT_FLOAT_EQ(notes[0].velocity, 0.4f);
  EXPECT_EQ(notes[2].step, 7);
  EXPECT_EQ(notes[2].midiNote, 43);
  // An unknown track name gives an empty list.
  EXPECT_TRUE(song.NotesOf("lead").empty());
}

// A short song written the way the game's songs are: drums, bass, lead, pad.
Song ExampleSong() {
  Song song("Example", 140);
  const int kick = song.AddTrack("kick", std::make_shared<Drum>(DrumKind::Kick));
  const int snare = song.AddTrack("snare", std::make_shared<Drum>(DrumKind::Snare), {.gain = 0.7f});
  const int hat = song.AddTrack("hat", std::make_shared<Drum>(DrumKind::HiHat), {.gain = 0.5f, .pan = 0.3f});
  const int clap = song.AddTrack("clap", std::make_shared<Drum>(DrumKind::Clap), {.gain = 0.5f, .pan = -0.2f});
  const int bass = song.AddTrack("bass", std::make_shared<SynthInstrument>(SynthPatch::Bass()), {.gain = 0.8f});
  const int lead = song.AddTrack("lead", std::make_shared<SynthInstrument>(SynthPatch::Lead()),
                                 {.gain = 0.6f, .echoSteps = 3, .echoFeedback = 0.3f, .echoMix = 0.25f});
  const int pad = song.AddTrack("pad", std::make_shared<SynthInstrument>(SynthPatch::Pad()), {.gain = 0.6f});
  // The patterns of one bar repeated eight times, and the two-bar pad repeated four times, set the
  // length at eight bars. The bass covers the first four bars, and the lead enters at bar 4,
  // counted from 0, for two bars.
  song.Place(kick, "x... x... x... x...", song.Bar(0), {.repeats = 8});
  song.Place(snare, ".... x... .... x..o", song.Bar(0), {.repeats = 8});
  song.Place(hat, "..x. ..x. ..x. ..xX", song.Bar(0), {.repeats = 8});
  song.Place(clap, ".... .... .... x...", song.Bar(3));
  song.Place(bass, "A1 - . A1 . A1 C2 - | E2 - . E2 . D2 C2 -", song.Bar(0), {.repeats = 4});
  song.Place(lead, "A4 - C5 - E5 - D5 C5 | B4 - - - G4 - A4 -", song.Bar(4), {.repeats = 2});
  song.Place(pad, "A3+C4+E4 - - - - - - - - - - - - - - - | G3+B3+E4 - - - - - - - - - - - - - - -",
             song.Bar(0), {.repeats = 4});
  return song;
}

TEST(SynthSong, ExampleSongRendersAudiblyWithinFullScaleAndTheSameEveryTime) {
  const Song song = ExampleSong();
  auto a = song.Render();
  auto b = song.Render();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "Example");
  const double eightBars = 8 * 4 * 60.0 / 140.0;
  EXPECT_GT(a->length(), eightBars);
  EXPECT_LT(a->length(), eightBars + 2.5) << "eight bars plus the ringing tail and echoes";
  // Passing both ends of both ranges compares the lengths as well. Noise in the drums must
  // therefore come out alike in both renders.
  EXPECT_TRUE(std::equal(a->data().begin(), a->data().end(), b->data().begin(), b->data().end()));
  float peak = 0;
  for (float v : a->data()) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 0.98f);
  EXPECT_GT(AudioLoudness::Rms(a->data()), 0.05f);
  // Each beat starts with a kick: louder just after the beat than just before it.
  const size_t beat = static_cast<size_t>(60.0 / 140.0 * 48000);
  // The level of 480 frames, 10 ms at 48000 Hz. Below, one window opens 100 frames after the fifth
  // beat and the other closes 420 frames before it, so the two do not share the kick's attack.
  auto window = [&](size_t frame) { return AudioLoudness::Rms(a->data().subspan(2 * frame, 2 * 480)); };
  EXPECT_GT(window(4 * beat + 100), window(4 * beat - 900));
}

}  // namespace
}  // namespace bp::synth
