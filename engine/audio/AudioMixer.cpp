/*
 * Turns the state of many voices into one stereo buffer. Game calls change a voice's fields under
 * the mutex; the next Mix picks them up and writes back the position that Status returns. Mix adds
 * the sounding voices, then the one-shots, which are voices of their own that borrow pitch and
 * volume from an owner, then drops finished one-shots and clamps the sum. MixVoice works out step,
 * gain ramp and clip end, while MixFrames runs the sample loop.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioListener.h"

namespace bp {

AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : kDefaultOutputRate) {}

AudioMixer::~AudioMixer() = default;

AudioMixer& AudioMixer::Global() {
  // Never destroyed: sources and the device thread may outlive static teardown.
  static AudioMixer* mixer = new AudioMixer;
  return *mixer;
}

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) {
  if (std::isnan(volume)) return;
  groupVolumes_[static_cast<size_t>(group)].store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float AudioMixer::groupVolume(AudioGroup group) const {
  return groupVolumes_[static_cast<size_t>(group)].load(std::memory_order_relaxed);
}

std::shared_ptr<AudioVoice> AudioMixer::CreateVoice() {
  auto voice = std::make_shared<AudioVoice>();
  std::lock_guard lock(mutex_);
  // The list keeps its own reference, so a voice stays here until ReleaseVoice takes it out, even
  // if the caller drops its pointer.
  voices_.push_back(voice);
  return voice;
}

void AudioMixer::ReleaseVoice(const std::shared_ptr<AudioVoice>& voice) {
  if (!voice) return;
  std::lock_guard lock(mutex_);
  voice->playing = false;
  std::erase(voices_, voice);
  std::erase_if(oneShots_, [&](const auto& s) { return s->owner == voice; });
}

void AudioMixer::SetClip(AudioVoice& voice, std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(mutex_);
  if (voice.clip == clip) return;
  voice.clip = std::move(clip);
  voice.playing = false;
  voice.paused = false;
  voice.position = 0;
  // A negative gain tells MixVoice to start at the target gain at once, not to ramp from the last
  // clip's level.
  voice.lastGain = -1;
}

void AudioMixer::SetParameters(AudioVoice& voice, float volume, float pitch, bool loop) {
  std::lock_guard lock(mutex_);
  voice.volume = volume;
  voice.pitch = pitch;
  voice.loop = loop;
}

void AudioMixer::SetGroup(AudioVoice& voice, AudioGroup group) {
  std::lock_guard lock(mutex_);
  voice.group = group;
}

void AudioMixer::Play(AudioVoice& voice) {
  std::lock_guard lock(mutex_);
  // Tested before playing changes: a stopped or paused voice keeps its position, so a Seek made
  // before Play holds.
  if (voice.playing && !voice.paused) voice.position = 0;
  voice.playing = voice.clip && voice.clip->samples() > 0;
  voice.paused = false;
  voice.lastGain = -1;
}

void AudioMixer::Pause(AudioVoice& voice) {
  std::lock_guard lock(mutex_);
  if (voice.playing) voice.paused = true;
  // One-shots pause with their voice even when its own clip is not playing.
  for (auto& shot : oneShots_)
    if (shot->owner.get() == &voice) shot->paused = true;
}

void AudioMixer::UnPause(AudioVoice& voice) {
  std::lock_guard lock(mutex_);
  voice.paused = false;
  for (auto& shot : oneShots_)
    if (shot->owner.get() == &voice) shot->paused = false;
}

void AudioMixer::Stop(AudioVoice& voice) {
  std::lock_guard lock(mutex_);
  voice.playing = false;
  voice.paused = false;
  voice.position = 0;
  std::erase_if(oneShots_, [&](const auto& s) { return s->owner.get() == &voice; });
}

void AudioMixer::Seek(AudioVoice& voice, double frames) {
  std::lock_guard lock(mutex_);
  const double end = voice.clip ? static_cast<double>(voice.clip->samples()) : 0.0;
  // The end itself is allowed: played from there, a looping voice wraps to 0 and any other stops
  // at the next Mix.
  voice.position = std::isnan(frames) ? 0.0 : std::clamp(frames, 0.0, end);
}

void AudioMixer::PlayOneShot(AudioVoice& owner, std::shared_ptr<const AudioClip> clip,
                             float volumeScale) {
  if (!clip || clip->samples() == 0) return;
  std::lock_guard lock(mutex_);
  // Finds the shared pointer behind the reference, so that the one-shot can keep its owner alive;
  // a voice already released gets no one-shot.
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v.get() == &owner; });
  if (it == voices_.end()) return;
  auto shot = std::make_shared<AudioVoice>();
  shot->clip = std::move(clip);
  shot->owner = *it;
  shot->volumeScale = volumeScale;
  shot->playing = true;
  shot->paused = false;
  oneShots_.push_back(std::move(shot));
}

AudioVoiceStatus AudioMixer::Status(const AudioVoice& voice) const {
  std::lock_guard lock(mutex_);
  return {voice.playing, voice.playing && voice.paused, voice.position};
}

int AudioMixer::activeOneShotCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(oneShots_.size());
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  if (out) std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  const float master = AudioListener::volume();
  const float music = groupVolume(AudioGroup::Music) * master;
  const float effects = groupVolume(AudioGroup::Effects) * master;
  std::lock_guard lock(mutex_);
  for (auto& voice : voices_)
    if (voice->playing && !voice->paused)
      MixVoice(*voice, out, frames, voice->volume * (voice->group == AudioGroup::Music ? music : effects));
  for (auto& shot : oneShots_) {
    if (shot->paused) continue;
    // Read afresh for each buffer, so a one-shot follows its owner's changes. With owner volume
    // 0.5, scale 2 and effects 0.8 the gain is 0.8.
    shot->pitch = shot->owner->pitch;
    MixVoice(*shot, out, frames, shot->owner->volume * shot->volumeScale * effects);
  }
  RemoveFinishedOneShots();
  // Only the finished sum is clamped: 0.9, 0.6 and -0.7 give 0.8, where clamping after each voice
  // would give 0.3.
  if (out)
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Runs inside Mix with the mutex held, so it must not lock again.
void AudioMixer::RemoveFinishedOneShots() {
  std::erase_if(oneShots_, [](const auto& s) { return !s->playing; });
}

namespace {

// The resampling loop for one sample type: adds `frames` output frames of the
// clip from `pos` on, `step` clip frames each, ramping the gain by `dg` a
// frame, and returns the position after them (0 with the voice stopped when a
// clip without loop ends).
template <class Sample>
double MixFrames(const Sample* data, float unit, int ch, int64_t n, double step, AudioVoice& voice, float* out,
                 int frames, double pos, float g, float dg) {
  const double length = static_cast<double>(n);
  for (int i = 0; i < frames; ++i) {
    if (pos >= length) {
      if (!voice.loop) {
        voice.playing = false;
        return 0;
      }
      pos = std::fmod(pos, length);
    }
    const int64_t i0 = static_cast<int64_t>(pos);
    int64_t i1 = i0 + 1;
    // In a loop the last frame's neighbour is the first one, which keeps the seam smooth. With n
    // 100 and pos 99.25 the result is 0.75 of frame 99 plus 0.25 of frame 0; without loop it is
    // frame 99 alone.
    if (i1 >= n) i1 = voice.loop ? 0 : i0;
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    // Stepped before use, so the buffer's last frame reaches the target gain.
    g += dg;
    const float gu = g * unit;
    if (ch == 2) {
      const Sample* a = data + 2 * i0;
      const Sample* b = data + 2 * i1;
      const float a0 = static_cast<float>(a[0]), a1 = static_cast<float>(a[1]);
      out[2 * i] += (a0 + (static_cast<float>(b[0]) - a0) * frac) * gu;
      out[2 * i + 1] += (a1 + (static_cast<float>(b[1]) - a1) * frac) * gu;
    } else {
      const float a0 = static_cast<float>(data[i0]);
      const float s = (a0 + (static_cast<float>(data[i1]) - a0) * frac) * gu;
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
    pos += step;
  }
  return pos;
}

}  // namespace

// Resamples the voice's clip (linear interpolation) at its pitch into the
// output, ramping a gain change over the buffer so that fades do not click.
void AudioMixer::MixVoice(AudioVoice& voice, float* out, int frames, float gain) {
  const AudioClip& clip = *voice.clip;
  const int64_t n = clip.samples();
  const double length = static_cast<double>(n);
  // A 44100 Hz clip on a 48000 Hz output at pitch 1 moves 0.91875 clip frames per output frame.
  // Pitch 0 holds the position while the voice still counts as playing.
  const double step = static_cast<double>(std::max(0.0f, voice.pitch)) * clip.frequency() / outputRate_;
  if (n == 0) {
    voice.playing = false;
    voice.position = 0;
    return;
  }
  // Only the clock moves here and no samples are read, so a deferred clip stays unmade. From
  // position 900 of 1000, 512 frames at step 1 reach 1412: a loop goes on at 412, otherwise the
  // voice stops at 0.
  if (!out) {
    double pos = voice.position + step * frames;
    if (pos >= length) {
      if (voice.loop) {
        pos = std::fmod(pos, length);
      } else {
        voice.playing = false;
        pos = 0;
      }
    }
    voice.position = pos;
    return;
  }

  const int ch = clip.channels();
  float g = voice.lastGain < 0 ? gain : voice.lastGain;
  const float dg = (gain - g) / static_cast<float>(frames);
  double pos = voice.position;
  if (clip.format() == SampleFormat::Float32)
    pos = MixFrames(clip.data().data(), 1.0f, ch, n, step, voice, out, frames, pos, g, dg);
  else {
    pos = MixFrames(clip.data16().data(), 1.0f / AudioClip::kInt16Scale, ch, n, step, voice, out, frames, pos, g, dg);
    clip.ReleaseBefore(static_cast<int64_t>(pos));
  }
  // A clip that ran out on the buffer's last frame ends now, so a sounding
  // voice never rests on its clip's end.
  if (voice.playing && pos >= length) {
    if (voice.loop) {
      pos = std::fmod(pos, length);
    } else {
      voice.playing = false;
      pos = 0;
    }
  }
  voice.position = pos;
  // Stores the target, not the summed ramp, so rounding does not build up from buffer to buffer.
  voice.lastGain = gain;
}

}  // namespace bp
