/*
 * Gives a component one voice on the global mixer. The source keeps its own copy of clip, volume,
 * pitch, loop and group, and each setter stores the value and then hands it to the voice. Whether
 * it plays, and where, is kept only in the voice, so the state and time queries ask the mixer.
 * Each query locks separately, and the mixer thread may move the voice between two of them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioLoudness.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"

namespace bp {
namespace {

float ClampOr(float value, float lo, float hi, float fallback) {
  return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}

std::string SourceName(const AudioSource& s) {
  return s.gameObject() ? "\"" + s.gameObject()->name + "\"" : "(detached)";
}

}  // namespace

AudioSource::AudioSource() : voice_(AudioMixer::Global().CreateVoice()) { PushParameters(); }

// The copy gets a voice of its own, so the two play independently. PushParameters does not carry
// the group, which has to be sent separately.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      group_(other.group_),
      voice_(AudioMixer::Global().CreateVoice()) {
  SetClip(other.clip_);
  PushParameters();
  AudioMixer::Global().SetGroup(*voice_, group_);
}

// The mixer's list also holds the voice, so dropping voice_ alone would leave it sounding.
AudioSource::~AudioSource() { AudioMixer::Global().ReleaseVoice(voice_); }

void AudioSource::PushParameters() { AudioMixer::Global().SetParameters(*voice_, volume_, pitch_, loop_); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Where it may be heard, a deferred clip is made now (a scene load, a song
  // chosen) rather than by the mixer thread in the middle of playing.
  if (clip && !App::isHeadless()) clip->Prepare();
  clip_ = std::move(clip);
  AudioMixer::Global().SetClip(*voice_, clip_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = ClampOr(volume, 0.0f, 1.0f, volume_);
  PushParameters();
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = ClampOr(pitch, 0.0f, 4.0f, pitch_);
  PushParameters();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  PushParameters();
}

void AudioSource::SetGroup(AudioGroup group) {
  group_ = group;
  AudioMixer::Global().SetGroup(*voice_, group_);
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Write("Audio source " + SourceName(*this) + ": Play without a clip");
    return;
  }
  AudioMixer::Global().Play(*voice_);
}

void AudioSource::Pause() { AudioMixer::Global().Pause(*voice_); }
void AudioSource::UnPause() { AudioMixer::Global().UnPause(*voice_); }
void AudioSource::Stop() { AudioMixer::Global().Stop(*voice_); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Write("Audio source " + SourceName(*this) + ": PlayOneShot without a clip");
    return;
  }
  AudioMixer::Global().PlayOneShot(*voice_, std::move(clip), ClampOr(volumeScale, 0.0f, 4.0f, 1.0f));
}

bool AudioSource::isPlaying() const {
  const AudioVoiceStatus s = AudioMixer::Global().Status(*voice_);
  return s.playing && !s.paused;
}

bool AudioSource::isPaused() const { return AudioMixer::Global().Status(*voice_).paused; }

// Seconds of the clip, not of the clock: at pitch 2 they pass twice as fast. Position 66150 at
// 44100 Hz is 1.5.
float AudioSource::time() const {
  if (!clip_) return 0.0f;
  return static_cast<float>(AudioMixer::Global().Status(*voice_).position / clip_->frequency());
}

void AudioSource::SetTime(float seconds) {
  if (!clip_) {
    if (seconds != 0.0f) Log::Write("Audio source " + SourceName(*this) + ": no clip to set the time of");
    return;
  }
  // Written as a negated range so that not a number is logged too; Seek then turns it into 0 and
  // clamps other values.
  if (!(seconds >= 0.0f && seconds <= clip_->length()))
    Log::Write("Audio source " + SourceName(*this) + ": time " + std::to_string(seconds) +
               " s is outside the clip \"" + clip_->name() + "\" (" + std::to_string(clip_->length()) +
               " s)");
  AudioMixer::Global().Seek(*voice_, static_cast<double>(seconds) * clip_->frequency());
}

int64_t AudioSource::timeSamples() const {
  if (!clip_) return 0;
  const double pos = AudioMixer::Global().Status(*voice_).position;
  return std::min(static_cast<int64_t>(pos), clip_->samples());
}

void AudioSource::SetTimeSamples(int64_t samples) {
  if (!clip_) {
    if (samples != 0) Log::Write("Audio source " + SourceName(*this) + ": no clip to set the time of");
    return;
  }
  if (samples < 0 || samples > clip_->samples())
    Log::Write("Audio source " + SourceName(*this) + ": sample position " + std::to_string(samples) +
               " is outside the clip \"" + clip_->name() + "\" (" + std::to_string(clip_->samples()) +
               " frames)");
  AudioMixer::Global().Seek(*voice_, static_cast<double>(samples));
}

// Measures the clip's own samples, so volume and fades do not count.
float AudioSource::CurrentLoudness(int windowFrames) const {
  if (!clip_ || windowFrames <= 0 || clip_->samples() == 0 || !isPlaying()) return 0.0f;
  // The voice may have moved since the isPlaying check; the minus 1 leaves at least one frame to
  // read.
  const int64_t start = std::min(timeSamples(), clip_->samples() - 1);
  // GetData wraps at the end, which suits only a loop. At frame 9500 of 10000 with a window of
  // 1024, a loop reads 500 frames and then 524 from the start; otherwise just the 500 are read.
  const int64_t frames = loop_ ? windowFrames : std::min<int64_t>(windowFrames, clip_->samples() - start);
  std::vector<float> window(static_cast<size_t>(frames) * clip_->channels());
  if (!clip_->GetData(window, start)) return 0.0f;
  return AudioLoudness::Rms(window);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

// Stop rewinds, so a source enabled again with playOnAwake starts from 0.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace bp
