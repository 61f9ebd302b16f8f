/*
 * Checks the parts a synth voice is built from, and then the voices themselves: pitch,
 * oscillators, envelopes, filters, drums, instrument presets and interface blips. The tests
 * generate samples and judge them by simple measures, namely peak, RMS level and the number of
 * rising zero crossings, which over one second equals the frequency. Where a part can be computed
 * in two ways, as with the envelope and the filter, the two results are compared with each other.
 * Sounds that need time to settle are measured after their beginning has been skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioLoudness.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Envelope.h"
#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Oscillator.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "engine/audio/synth/UiSounds.h"

namespace bp::synth {
namespace {

constexpr int kRate = 48000;

// Takes the oscillator by value, so a phase or pulse width set beforehand applies while the
// caller's own copy does not advance.
std::vector<float> Generate(Oscillator osc, int n) {
  std::vector<float> out(n);
  for (float& s : out) s = osc.Next();
  return out;
}

// A zero sample counts as positive, so a crossing that lands exactly on zero is counted once.
int RisingZeroCrossings(const std::vector<float>& s) {
  int count = 0;
  for (size_t i = 1; i < s.size(); ++i) count += (s[i - 1] < 0 && s[i] >= 0);
  return count;
}

// An empty span gives 0.
float Peak(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

std::vector<float> Sine(float hz, int n) { return Generate(Oscillator(Waveform::Sine, hz, kRate), n); }

TEST(SynthPitch, MidiNumbersAreEqualTemperedFromA440) {
  struct Case {
    float note;
    float hz;
  };
  // Each octave is 12 notes and doubles the frequency, so 81 is 880 Hz and 33, three octaves below
  // 69, is 55 Hz. The other values lie between octaves and check the twelfth root of 2.
  const Case cases[] = {{69, 440}, {81, 880}, {57, 220}, {60, 261.6256f}, {33, 55}, {70, 466.1638f}};
  for (const Case& c : cases) EXPECT_NEAR(MidiToFrequency(c.note), c.hz, 1e-3) << c.note;
}

TEST(SynthOscillator, EveryToneWaveformRepeatsAtItsFrequencyWithinFullScale) {
  for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
    Oscillator osc(w, 441.0f, kRate);
    osc.SetPhase(0.1f);  // off an edge, so the first sample is not a crossing
    auto s = Generate(osc, kRate);
    // One second is generated, so the count is the frequency itself; the phase at the two ends can
    // shift it by one.
    EXPECT_NEAR(RisingZeroCrossings(s), 441, 1) << static_cast<int>(w);
    EXPECT_LE(Peak(s), 1.1f) << static_cast<int>(w);
    EXPECT_GT(Peak(s), 0.9f) << static_cast<int>(w);
  }
}

TEST(SynthOscillator, NoiseIsCentredAndTheSameForTheSameSeed) {
  auto a = Generate(Oscillator(Waveform::Noise, 0, kRate, 42), 48000);
  auto b = Generate(Oscillator(Waveform::Noise, 0, kRate, 42), 48000);
  auto c = Generate(Oscillator(Waveform::Noise, 0, kRate, 43), 48000);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  double mean = 0;
  for (float v : a) mean += v;
  // The mean of 48,000 uniform values strays by about 0.003, so 0.02 leaves ample room. The RMS of
  // such noise is 1 / sqrt(3) = 0.577.
  EXPECT_NEAR(mean / a.size(), 0.0, 0.02);
  EXPECT_LE(Peak(a), 1.0f);
  EXPECT_NEAR(AudioLoudness::Rms(a), 1.0f / std::sqrt(3.0f), 0.02f);  // uniform in -1..1
}

TEST(SynthOscillator, PulseWidthSetsTheTimeSpentHigh) {
  Oscillator osc(Waveform::Square, 100, kRate);
  // At 100 Hz a period is 480 samples, of which 120 should be high.
  osc.SetPulseWidth(0.25f);
  auto s = Generate(osc, kRate);
  const auto high = std::count_if(s.begin(), s.end(), [](float v) { return v > 0; });
  EXPECT_NEAR(static_cast<double>(high) / s.size(), 0.25, 0.01);
}

TEST(SynthEnvelope, AdsrLevelsThroughItsStages) {
  // In order: attack, decay, sustain level and release. Held for 1 s, the level peaks at 0.1 s,
  // has fallen halfway to 0.5 at 0.2 s, and is halfway through its release at 1.2 s.
  const Adsr e{0.1f, 0.2f, 0.5f, 0.4f};
  struct Case {
    float t, held, level;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f},  {0.05f, 1.0f, 0.5f}, {0.1f, 1.0f, 1.0f},  {0.2f, 1.0f, 0.75f},
      {0.5f, 1.0f, 0.5f},  {1.2f, 1.0f, 0.25f}, {1.4f, 1.0f, 0.0f},  {2.0f, 1.0f, 0.0f},
      // Released during the attack: fades from the level reached then.
      {0.05f, 0.05f, 0.5f}, {0.25f, 0.05f, 0.25f}, {-1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(e.Level(c.t, c.held), c.level, 1e-5) << c.t << " held " << c.held;
  EXPECT_FLOAT_EQ(e.SoundingSeconds(1.0f), 1.4f);
}

TEST(SynthEnvelope, SampleBySampleRunFollowsTheLevels) {
  const Adsr envelopes[] = {{0.01f, 0.1f, 0.6f, 0.2f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.3f, 0.5f, 0.2f, 0.05f}, {0.001f, 0.18f, 0.0f, 0.08f}};
  for (const Adsr& e : envelopes) {
    // The held times make the release begin in different stages. With the 0.3 s attack, 0.05 s
    // ends inside the attack, 0.4 s inside the decay and 1.0 s in the sustain. The envelope with
    // zero times checks that a stage of no length is passed over without a division going wrong.
    for (float held : {0.0f, 0.004f, 0.05f, 0.4f, 1.0f}) {
      EnvelopeRun run(e, held, kRate);
      // Runs 0.05 s past the end, where both ways must give silence.
      const int n = static_cast<int>((e.SoundingSeconds(held) + 0.05f) * kRate);
      float worst = 0;
      for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(run.Next() - e.Level(static_cast<float>(i) / kRate, held)));
      EXPECT_LT(worst, 1e-4f) << "attack " << e.attack << " held " << held;
    }
  }
}

TEST(SynthFilter, BlockProcessingMatchesSampleProcessing) {
  for (FilterMode mode : {FilterMode::LowPass, FilterMode::BandPass, FilterMode::HighPass}) {
    ResonantFilter one(mode, 800, 0.6f, kRate), block(mode, 800, 0.6f, kRate);
    auto in = Generate(Oscillator(Waveform::Noise, 0, kRate, 5), 1000);
    std::vector<float> out = in;
    // Two calls of 500 must equal one run of 1000 samples, so the filter's state has to carry over
    // from one block to the next.
    block.ProcessBlock(out.data(), 500);
    block.ProcessBlock(out.data() + 500, 500);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_FLOAT_EQ(out[i], one.Process(in[i])) << i;
  }
}

TEST(SynthFilter, OnePoleFiltersPassTheirSideOfTheCutoff) {
  auto filtered = [](auto filter, float hz) {
    auto s = Sine(hz, kRate);
    for (float& v : s) v = filter.Process(v);
    // The first half second is left out so that the filter's start-up does not count.
    return AudioLoudness::Rms(std::span<const float>(s).subspan(kRate / 2));
  };
  // The RMS of a full-scale sine, 0.707. The limits below are shares of it.
  const float full = 1.0f / std::sqrt(2.0f);
  EXPECT_GT(filtered(OnePoleLowPass(500, kRate), 50), 0.95f * full);
  EXPECT_LT(filtered(OnePoleLowPass(500, kRate), 8000), 0.1f * full);
  EXPECT_LT(filtered(OnePoleHighPass(2000, kRate), 50), 0.05f * full);
  EXPECT_GT(filtered(OnePoleHighPass(2000, kRate), 10000), 0.8f * full);
}

TEST(SynthFilter, ResonanceRaisesTheCutoffAndModesPickTheirBand) {
  auto gainAt = [](FilterMode mode, float cutoff, float resonance, float hz) {
    ResonantFilter f(mode, cutoff, resonance, kRate);
    auto s = Sine(hz, kRate);
    for (float& v : s) v = f.Process(v);
    // Multiplying by sqrt(2) turns the RMS of a sine into its amplitude, so the result is the
    // filter's gain, with 1 meaning unchanged.
    return AudioLoudness::Rms(std::span<const float>(s).subspan(kRate / 2)) * std::sqrt(2.0f);
  };
  EXPECT_GT(gainAt(FilterMode::LowPass, 1000, 0.9f, 1000), 3 * gainAt(FilterMode::LowPass, 1000, 0.0f, 1000));
  EXPECT_LT(gainAt(FilterMode::LowPass, 1000, 0.2f, 8000), 0.05f);
  EXPECT_NEAR(gainAt(FilterMode::LowPass, 1000, 0.2f, 60), 1.0f, 0.02f);
  EXPECT_LT(gainAt(FilterMode::HighPass, 1000, 0.2f, 60), 0.02f);
  EXPECT_LT(gainAt(FilterMode::BandPass, 1000, 0.2f, 60), 0.1f);
  EXPECT_LT(gainAt(FilterMode::BandPass, 1000, 0.2f, 12000), 0.1f);
}

TEST(SynthFilter, ResonantFilterStaysFiniteAtExtremeSettings) {
  ResonantFilter f(FilterMode::LowPass, 30000, 1.0f, kRate);
  Oscillator noise(Waveform::Noise, 0, kRate);
  for (int i = 0; i < kRate; ++i) {
    // The settings jump every 100 samples while the filter keeps its state: the cutoff climbs from
    // 0 to 19,900 Hz and starts over, and the resonance goes round 0, 1/3 and 2/3. A single value
    // that is not finite would stay in the state and spoil the samples after it.
    if (i % 100 == 0) f.Set(static_cast<float>(i % 20000), (i % 300) / 300.0f);
    ASSERT_TRUE(std::isfinite(f.Process(noise.Next()))) << i;
  }
}

TEST(SynthDrums, EveryDrumHitsAtOnceAndDiesAway) {
  for (DrumKind kind : {DrumKind::Kick, DrumKind::Snare, DrumKind::HiHat, DrumKind::OpenHat, DrumKind::Clap}) {
    Drum drum(kind);
    NoteEvent hit{60, 1.0f, 0.1f, 7};
    // The buffer is exactly as long as the drum says it sounds, so its last tenth shows whether
    // the sound has died away by then.
    std::vector<float> out(static_cast<size_t>(drum.SoundingSeconds(hit) * kRate), 0.0f);
    drum.Render(hit, kRate, out);
    const std::span<const float> s(out);
    const size_t tenth = out.size() / 10;
    EXPECT_GT(Peak(s.first(tenth)), 0.2f) << "loud in the first tenth, kind " << static_cast<int>(kind);
    EXPECT_LT(Peak(s.last(tenth)), 0.05f * Peak(s.first(tenth))) << "quiet at the end, kind " << static_cast<int>(kind);
    EXPECT_LE(Peak(s), 1.0f);
  }
}

TEST(SynthDrums, KickSettlesAtItsTuningAndHatsAreBright) {
  // The long decay keeps the kick audible from 0.5 to 1.0 s, where its pitch is measured once the
  // opening drop is over.
  Drum kick(DrumKind::Kick, {.gain = 1, .decaySeconds = 2.0f, .tuneHz = 50});
  std::vector<float> k(2 * kRate, 0.0f);
  kick.Render({}, kRate, k);
  std::vector<float> tail(k.begin() + kRate / 2, k.begin() + kRate / 2 + kRate / 2);
  EXPECT_NEAR(RisingZeroCrossings(tail), 25, 2) << "50 Hz over half a second";

  // A bright hat has far more zero crossings than a kick.
  Drum hat(DrumKind::OpenHat);
  std::vector<float> h(kRate / 4, 0.0f);
  hat.Render({}, kRate, h);
  // More than 1000 crossings in a quarter of a second means over 4000 per second.
  EXPECT_GT(RisingZeroCrossings(h), 1000);
}

TEST(SynthInstrumentVoice, NotesSoundAtTheirPitchAndStopAfterTheRelease) {
  SynthPatch patch;
  patch.wave = Waveform::Sine;
  patch.cutoffHz = 20000;
  patch.amp = {0.001f, 0.01f, 1.0f, 0.05f};
  SynthInstrument inst(patch);
  NoteEvent note{69, 1.0f, 0.5f, 1};
  // The held 0.5 s plus the release of 0.05 s.
  EXPECT_FLOAT_EQ(inst.SoundingSeconds(note), 0.55f);
  std::vector<float> out(kRate, 0.0f);
  inst.Render(note, kRate, std::span<float>(out).first(static_cast<size_t>(0.55f * kRate)));
  // Measured from 0.1 s on for a quarter of a second, well inside the held part.
  std::vector<float> held(out.begin() + kRate / 10, out.begin() + kRate / 10 + kRate / 4);
  EXPECT_NEAR(RisingZeroCrossings(held), 110, 2) << "440 Hz over a quarter second";
  // The voice was handed the first 0.55 s of the buffer, so what lies behind must be untouched.
  EXPECT_EQ(Peak(std::span<const float>(out).subspan(static_cast<size_t>(0.56f * kRate))), 0.0f);
}

TEST(SynthInstrumentVoice, EveryPresetIsAudibleAndWithinFullScale) {
  for (const SynthPatch& patch : {SynthPatch::Bass(), SynthPatch::Lead(), SynthPatch::Pad(), SynthPatch::Pluck()}) {
    SynthInstrument inst(patch);
    // From a low bass note to a high lead note, since a filter that suits one register may mute or
    // overdrive another.
    for (float note : {28.0f, 45.0f, 64.0f, 84.0f}) {
      NoteEvent e{note, 1.0f, 0.6f, 3};
      std::vector<float> out(static_cast<size_t>(inst.SoundingSeconds(e) * kRate), 0.0f);
      inst.Render(e, kRate, out);
      EXPECT_GT(AudioLoudness::Rms(out), 0.01f) << note;
      EXPECT_LE(Peak(out), 1.0f) << note;
      // The last sample closes the release; a larger value there would be heard as a click.
      EXPECT_LT(std::fabs(out.back()), 0.01f) << "ends near silence, note " << note;
    }
  }
}

TEST(SynthUiSounds, BlipsAreShortMonoAndEndSilent) {
  for (const auto& clip : {UiSounds::Button(), UiSounds::LevelSelect(), UiSounds::Back()}) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_GT(clip->length(), 0.03f) << clip->name();
    EXPECT_LT(clip->length(), 0.3f) << clip->name();
    EXPECT_GT(Peak(clip->data()), 0.1f) << clip->name();
    EXPECT_LE(Peak(clip->data()), 1.0f) << clip->name();
    // A blip that stops away from zero would click at its end.
    EXPECT_LT(std::fabs(clip->data().back()), 0.01f) << clip->name();
  }
  EXPECT_EQ(UiSounds::Button(22050)->frequency(), 22050);
}

}  // namespace
}  // namespace bp::synth
