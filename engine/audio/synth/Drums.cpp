/*
 * Synthesises percussion hits and adds them into the caller's buffer, so overlapping hits mix. The
 * constructor settles decay and tuning, taking the kind's own value where a setting is zero or
 * less, and Render scales the gain by the clamped velocity before it branches to the routine of
 * the kind. The routines build their oscillators, filters and envelopes afresh for each note and
 * store nothing in the Drum, so one seed gives the same hit on each render.
 */
#include "engine/audio/synth/Drums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/synth/Filter.h"
#include "engine/audio/synth/Oscillator.h"

namespace bp::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float DefaultDecay(DrumKind kind) {
  switch (kind) {
    case DrumKind::Kick: return 0.45f;
    case DrumKind::Snare: return 0.2f;
    case DrumKind::HiHat: return 0.05f;
    case DrumKind::OpenHat: return 0.35f;
    case DrumKind::Clap: return 0.25f;
  }
  return 0.2f;
}

float DefaultTune(DrumKind kind) { return kind == DrumKind::Kick ? 48.0f : 185.0f; }

// Exponential decay that reaches about -60 dB at `seconds`: a factor per sample.
class Decay {
 public:
  // e^-6.9 is about 0.001. For 0.2 s at 48000 Hz it is spread over 9600 samples, a factor of about
  // 0.99928 each.
  Decay(float seconds, int rate) : factor_(std::exp(-6.9f / (seconds * static_cast<float>(rate)))) {}
  float Next() {
    const float v = level_;
    level_ *= factor_;
    return v;
  }

 private:
  float factor_;
  float level_ = 1;
};

}  // namespace

Drum::Drum(DrumKind kind, DrumSettings settings)
    : kind_(kind),
      settings_(settings),
      decay_(settings.decaySeconds > 0 ? settings.decaySeconds : DefaultDecay(kind)),
      tune_(settings.tuneHz > 0 ? settings.tuneHz : DefaultTune(kind)) {}

bool Drum::Describe(SoundDescription& out) const {
  // The settled decay and tuning go in, not the raw settings, so a kick left at 0 and one set to
  // 0.45 s and 48 Hz describe themselves alike.
  out.Add(std::string("drum")).Add(kind_).Add(settings_.gain).Add(decay_).Add(tune_);
  return true;
}

// The clap's tail starts only after its three 10 ms bursts, so the note needs 0.03 s more.
float Drum::SoundingSeconds(const NoteEvent&) const { return decay_ + (kind_ == DrumKind::Clap ? 0.03f : 0.0f); }

void Drum::Render(const NoteEvent& note, int sampleRate, std::span<float> out) const {
  const float gain = settings_.gain * std::clamp(note.velocity, 0.0f, 1.0f);
  switch (kind_) {
    case DrumKind::Kick: RenderKick(gain, sampleRate, out); break;
    case DrumKind::Snare: RenderSnare(gain, note.seed, sampleRate, out); break;
    case DrumKind::HiHat:
    case DrumKind::OpenHat: RenderHat(gain, note.seed, sampleRate, out); break;
    case DrumKind::Clap: RenderClap(gain, note.seed, sampleRate, out); break;
  }
}

// The pitch falls from about three times the tuning to the tuning in the
// first 40 ms; the phase is integrated so the sweep has no steps.
void Drum::RenderKick(float gain, int rate, std::span<float> out) const {
  const float r = static_cast<float>(rate);
  const size_t click = static_cast<size_t>(0.004f * r);  // the beater
  Decay amp(decay_, rate);
  float sweep = 2.2f;
  const float sweepFactor = std::exp(-1.0f / (0.04f * r));
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // A 48 Hz kick starts near 48 * 3.2 = 153.6 Hz. The sweep shrinks to 1/e every 40 ms, which
    // leaves about 87 Hz at that moment.
    phase += tune_ * (1.0f + sweep) / r;
    sweep *= sweepFactor;
    if (phase >= 1.0f) phase -= 1.0f;
    float s = std::sin(kTwoPi * phase) * amp.Next();
    // Fades from 0.35 to nothing over 4 ms, 192 samples at 48000 Hz. The test also keeps a click
    // of zero samples from being a divisor.
    if (i < click) s += 0.35f * (1.0f - static_cast<float>(i) / static_cast<float>(click));
    out[i] += s * gain;
  }
}

void Drum::RenderSnare(float gain, uint32_t seed, int rate, std::span<float> out) const {
  Oscillator body(Waveform::Triangle, tune_, rate);
  Oscillator noise(Waveform::Noise, 0, rate, seed);
  OnePoleHighPass bright(1200.0f, rate);
  // The tone dies in half the time of the noise, so the end of the hit is rattle alone.
  Decay bodyAmp(decay_ * 0.5f, rate), rattleAmp(decay_, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const float tone = body.Next() * bodyAmp.Next();
    const float rattle = bright.Process(noise.Next()) * rattleAmp.Next();
    out[i] += (0.5f * tone + 0.8f * rattle) * gain;
  }
}

void Drum::RenderHat(float gain, uint32_t seed, int rate, std::span<float> out) const {
  Oscillator noise(Waveform::Noise, 0, rate, seed);
  ResonantFilter high(FilterMode::HighPass, 7500.0f, 0.3f, rate);
  Decay amp(decay_, rate);
  for (size_t i = 0; i < out.size(); ++i) out[i] += high.Process(noise.Next()) * amp.Next() * 0.6f * gain;
}

// Three quick bursts 10 ms apart, then the room's tail.
void Drum::RenderClap(float gain, uint32_t seed, int rate, std::span<float> out) const {
  const float r = static_cast<float>(rate);
  const size_t burst = static_cast<size_t>(0.01f * r);
  Oscillator noise(Waveform::Noise, 0, rate, seed);
  ResonantFilter band(FilterMode::BandPass, 1300.0f, 0.35f, rate);
  Decay burstAmp(0.012f, rate), tailAmp(decay_, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    // At 48000 Hz the envelope restarts at samples 0, 480 and 960, and the tail takes over at
    // 1440, starting its own decay there. The range test must come before the remainder: at a rate
    // so low that burst is 0 it prevents a division by zero.
    if (i < 3 * burst && i % burst == 0) burstAmp = Decay(0.012f, rate);
    const float env = i < 3 * burst ? burstAmp.Next() : 0.8f * tailAmp.Next();
    out[i] += band.Process(noise.Next()) * env * 1.6f * gain;
  }
}

}  // namespace bp::synth
