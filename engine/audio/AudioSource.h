// A component that plays a clip: the song of a level, the practice music, a
// button's blip. It plays on the global mixer, which the AudioSystem feeds to
// the sound device (or advances silently when there is none).
//
// Sources keep playing while the time scale is 0; only Pause stops them in
// place. Deactivating the object or destroying the component stops it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace bp {

class AudioSource : public Behaviour {
  BP_COMPONENT(AudioSource)

 public:
  AudioSource();
  // A copy has the original's clip and settings and is stopped.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  // Starts playing when the object becomes active (false unless set).
  bool playOnAwake = false;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops the source and rewinds it; setting the clip it
  // already has changes nothing (so a screen may set it every frame).
  void SetClip(std::shared_ptr<AudioClip> clip);

  // 0..1 (clamped).
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Playback speed and pitch together; 1 is as recorded (clamped to 0..4).
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  // The mixer group whose volume the clip plays under (effects unless set);
  // its one-shots are always effects.
  AudioGroup group() const { return group_; }
  void SetGroup(AudioGroup group);

  // Plays from the current position (0 after Stop or the clip's end, or what
  // `SetTime` set). A source that is already sounding starts over; a paused
  // one goes on from where it was paused. Logs and does nothing without a clip.
  void Play();
  // Holds the position; UnPause goes on from it. One-shots pause too.
  void Pause();
  void UnPause();
  // Stops the clip and every one-shot and rewinds to 0.
  void Stop();
  // Plays `clip` once over whatever plays, at volume() * volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  // Sounding now: playing and not paused.
  bool isPlaying() const;
  bool isPaused() const;

  // Position in seconds of the clip. Setting it clamps to 0..length (with a
  // log line when outside) and works in any state; a stopped source then plays
  // from there.
  float time() const;
  void SetTime(float seconds);
  // Position in sample frames of the clip.
  int64_t timeSamples() const;
  void SetTimeSamples(int64_t samples);

  // Root mean square of the clip's samples (all channels) over the
  // `windowFrames` frames from the current position, 0 when not sounding:
  // the loudness being heard, for decorations that pulse with the music.
  float CurrentLoudness(int windowFrames = 1024) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PushParameters();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  AudioGroup group_ = AudioGroup::Effects;
  std::shared_ptr<AudioVoice> voice_;
};

}  // namespace bp
