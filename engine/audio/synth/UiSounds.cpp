/*
 * Synthesises the menu sounds sample by sample into mono buffers, which are moved into new clips.
 * The blip sounds share one helper that runs an oscillator, a low-pass and an envelope for each
 * blip and adds the results into one buffer. The beat click is built on its own because its clip
 * lasts a whole beat, mostly silence.
 */
#include "engine/audio/synth/UiSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/synth/Envelope.h"
#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Oscillator.h"

namespace bp::synth {
namespace {

struct Blip {
  float startMidi;
  float endMidi;       // the pitch glides from start to end over the blip
  float seconds;
  float delay = 0;     // when it starts within the clip
  Waveform wave = Waveform::Triangle;
  float gain = 0.45f;
};

// The buffer ends with the last blip to finish: LevelSelect's two end at 0.09 s and 0.07 + 0.13 =
// 0.20 s, so it gets about 9600 samples at 48 kHz.
std::shared_ptr<AudioClip> RenderBlips(const char* name, std::initializer_list<Blip> blips, int rate) {
  float total = 0;
  for (const Blip& b : blips) total = std::max(total, b.delay + b.seconds);
  std::vector<float> out(static_cast<size_t>(std::ceil(total * rate)), 0.0f);
  for (const Blip& b : blips) {
    Oscillator osc(b.wave, MidiToFrequency(b.startMidi), rate);
    OnePoleLowPass soften(5000.0f, rate);
    const Adsr env{0.002f, b.seconds * 0.3f, 0.35f, b.seconds * 0.6f};
    const size_t start = static_cast<size_t>(b.delay * rate);
    // The cap keeps start + n inside the buffer when the products round differently.
    const size_t n = std::min(out.size() - start, static_cast<size_t>(b.seconds * rate));
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / rate;
      // Gliding in MIDI notes rather than hertz sounds even: Button passes 86 halfway from 84 to
      // 88.
      osc.SetFrequency(MidiToFrequency(b.startMidi + (b.endMidi - b.startMidi) * (t / b.seconds)));
      // Added, not assigned, since LevelSelect's second blip starts 0.02 s before the first ends.
      out[start + i] += soften.Process(osc.Next()) * env.Level(t, b.seconds * 0.4f) * b.gain;
    }
  }
  return AudioClip::Create(name, 1, rate, std::move(out));
}

}  // namespace

std::shared_ptr<AudioClip> UiSounds::Button(int sampleRate) {
  return RenderBlips("Button", {{84, 88, 0.07f, 0, Waveform::Square, 0.25f}}, sampleRate);
}

std::shared_ptr<AudioClip> UiSounds::LevelSelect(int sampleRate) {
  return RenderBlips("Level Select",
                     {{76, 76, 0.09f, 0, Waveform::Triangle, 0.5f}, {83, 84, 0.13f, 0.07f, Waveform::Triangle, 0.5f}},
                     sampleRate);
}

std::shared_ptr<AudioClip> UiSounds::Back(int sampleRate) {
  return RenderBlips("Back", {{79, 72, 0.12f, 0, Waveform::Triangle, 0.45f}}, sampleRate);
}

std::shared_ptr<AudioClip> UiSounds::ClickBeat(double beatSeconds, int sampleRate) {
  // The floor also covers zero and negative lengths and leaves room for the 30 ms click.
  const double beat = std::max(0.1, beatSeconds);
  std::vector<float> out(static_cast<size_t>(std::lround(beat * sampleRate)), 0.0f);
  Oscillator osc(Waveform::Square, MidiToFrequency(96), sampleRate);
  OnePoleLowPass soften(8000.0f, sampleRate);
  // Full level from the first sample and a fast decay: the ear hears the
  // click's start, which is the beat.
  const size_t n = std::min(out.size(), static_cast<size_t>(0.03 * sampleRate));
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
    // By 30 ms the decay is down to exp(-4.5), about 1%, so stopping there leaves no audible step.
    out[i] = soften.Process(osc.Next()) * 0.5f * std::exp(-t * 150.0f);
  }
  return AudioClip::Create("Click Beat", 1, sampleRate, std::move(out));
}

}  // namespace bp::synth
