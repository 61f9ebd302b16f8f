#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Song.h"
#include "engine/audio/synth/SynthInstrument.h"

namespace bp {
namespace {

std::shared_ptr<AudioClip> Tone(int channels, int rate, float hz, float seconds) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<float> s(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s[i * channels + c] = 0.1f * std::sin(6.2831853f * hz * i / rate + c);
  return AudioClip::Create("tone", channels, rate, std::move(s));
}

// 16 sources as a busy scene has them: stereo songs and mono effects at
// several rates and pitches, all looping. The counter "cpu_per_audio_second"
// is the time spent mixing per second of sound (2 % of a core is 20 ms).
void BM_Mix16Sources(benchmark::State& state) {
  AudioMixer mixer(48000);
  const auto song = Tone(2, 48000, 220, 30);
  const auto effect = Tone(1, 44100, 660, 30);
  const auto low = Tone(1, 22050, 110, 30);
  std::vector<std::shared_ptr<AudioVoice>> voices;
  for (int i = 0; i < 16; ++i) {
    auto v = mixer.CreateVoice();
    mixer.SetClip(*v, i % 3 == 0 ? song : i % 3 == 1 ? effect : low);
    mixer.SetParameters(*v, 0.5f, i % 4 == 0 ? 1.0f : 0.9f + 0.02f * i, true);
    mixer.Play(*v);
    voices.push_back(v);
  }
  constexpr int kFrames = 512;
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    mixer.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_per_audio_second"] = benchmark::Counter(static_cast<double>(kFrames) / 48000.0,
                                              benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix16Sources);

// A two-minute song at 140 BPM as the game writes them: four drums, bass,
// lead with echo, a pad of three-note chords and an arpeggio.
synth::Song TwoMinuteSong() {
  using namespace synth;
  Song song("Bench", 140);
  const int bars = 70;  // 70 bars of 4/4 at 140 BPM = 2 minutes
  const int kick = song.AddTrack("kick", std::make_shared<Drum>(DrumKind::Kick));
  const int snare = song.AddTrack("snare", std::make_shared<Drum>(DrumKind::Snare), {.gain = 0.7f});
  const int hat = song.AddTrack("hat", std::make_shared<Drum>(DrumKind::HiHat), {.gain = 0.5f, .pan = 0.3f});
  const int clap = song.AddTrack("clap", std::make_shared<Drum>(DrumKind::Clap), {.gain = 0.5f});
  const int bass = song.AddTrack("bass", std::make_shared<SynthInstrument>(SynthPatch::Bass()), {.gain = 0.8f});
  const int lead = song.AddTrack("lead", std::make_shared<SynthInstrument>(SynthPatch::Lead()),
                                 {.gain = 0.6f, .echoSteps = 3, .echoFeedback = 0.3f, .echoMix = 0.25f});
  const int pad = song.AddTrack("pad", std::make_shared<SynthInstrument>(SynthPatch::Pad()), {.gain = 0.5f});
  const int arp = song.AddTrack("arp", std::make_shared<SynthInstrument>(SynthPatch::Pluck()), {.gain = 0.4f, .pan = -0.4f});
  song.Place(kick, "x... x... x... x...", 0, {.repeats = bars});
  song.Place(snare, ".... x... .... x..o", 0, {.repeats = bars});
  song.Place(hat, "x.x. x.x. x.x. x.xX", 0, {.repeats = bars});
  song.Place(clap, ".... .... .... x...", song.Bar(3), {.repeats = bars / 4});
  song.Place(bass, "A1 - . A1 . A1 C2 - | E2 - . E2 . D2 C2 -", 0, {.repeats = bars / 2});
  song.Place(lead, "A4 - C5 - E5 - D5 C5 | B4 - - - G4 - A4 -", song.Bar(8), {.repeats = (bars - 8) / 2});
  song.Place(pad, "A3+C4+E4 - - - - - - - - - - - - - - - | G3+B3+E4 - - - - - - - - - - - - - - -", 0,
             {.repeats = bars / 2});
  song.Place(arp, "A4 C5 E5 A5 E5 C5 A4 C5 E5 A5 E5 C5 A4 C5 E5 C5", 0, {.repeats = bars});
  return song;
}

void BM_RenderTwoMinuteSong(benchmark::State& state) {
  const synth::Song song = TwoMinuteSong();
  for (auto _ : state) {
    auto clip = song.Render(48000);
    benchmark::DoNotOptimize(clip.get());
  }
}
BENCHMARK(BM_RenderTwoMinuteSong)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// One second of one note per patch; the rate is samples per second of CPU.
void BM_SynthNote(benchmark::State& state) {
  using namespace synth;
  const SynthPatch patches[] = {SynthPatch::Bass(), SynthPatch::Lead(), SynthPatch::Pad(), SynthPatch::Pluck()};
  const SynthInstrument inst(patches[state.range(0)]);
  std::vector<float> out(48000);
  for (auto _ : state) {
    inst.Render({57, 1.0f, 0.9f, 1}, 48000, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthNote)->DenseRange(0, 3)->ArgName("patch");

}  // namespace
}  // namespace bp
