// The mixer: voices that play clips into a float32 stereo output stream.
//
// Voices are driven from the game thread (play, pause, seek, parameters) and
// mixed on the device's thread; both sides take one mutex, held only for a
// parameter change or for mixing one device buffer. The mixer's voice
// positions are the only clock of a playing sound, so what the game reads is
// what has been mixed for the device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace bp {

struct AudioVoice;

struct AudioVoiceStatus {
  bool playing = false;  // started and not stopped (also while paused)
  bool paused = false;
  double position = 0;   // in clip sample frames
};

class AudioMixer {
 public:
  static constexpr int kDefaultOutputRate = 48000;

  explicit AudioMixer(int outputRate = kDefaultOutputRate);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer every AudioSource plays on; the AudioSystem feeds it to the
  // device (or advances it silently).
  static AudioMixer& Global();

  int outputRate() const { return outputRate_; }

  // --- game thread -----------------------------------------------------------
  std::shared_ptr<AudioVoice> CreateVoice();
  // Silences a voice and its one-shots and forgets them.
  void ReleaseVoice(const std::shared_ptr<AudioVoice>& voice);
  // A different clip stops the voice and rewinds it; the same clip changes
  // nothing.
  void SetClip(AudioVoice& voice, std::shared_ptr<const AudioClip> clip);
  void SetParameters(AudioVoice& voice, float volume, float pitch, bool loop);
  // Starts from the current position; a voice that is already sounding
  // starts over from the beginning. A paused voice goes on where it was.
  void Play(AudioVoice& voice);
  void Pause(AudioVoice& voice);
  void UnPause(AudioVoice& voice);
  // Stops the voice and its one-shots and rewinds it.
  void Stop(AudioVoice& voice);
  // Sets the position in clip frames (clamped to the clip).
  void Seek(AudioVoice& voice, double frames);
  // Plays `clip` once on top of the voice, at the voice's volume times
  // `volumeScale`; it pauses and stops with its voice.
  void PlayOneShot(AudioVoice& owner, std::shared_ptr<const AudioClip> clip, float volumeScale);
  AudioVoiceStatus Status(const AudioVoice& voice) const;
  // One-shots still sounding on any voice.
  int activeOneShotCount() const;

  // --- device thread ---------------------------------------------------------
  // Mixes `frames` stereo frames into `out` (overwritten, interleaved L R), or
  // only advances every voice by that many frames when `out` is null (the
  // silent device).
  void Mix(float* out, int frames);

 private:
  void MixVoice(AudioVoice& voice, float* out, int frames, float gain);
  void RemoveFinishedOneShots();

  const int outputRate_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<AudioVoice>> voices_;    // by creation
  std::vector<std::shared_ptr<AudioVoice>> oneShots_;  // sounding one-shots
};

// Internal state of a voice; read and written only under the mixer's mutex.
struct AudioVoice {
  std::shared_ptr<const AudioClip> clip;
  double position = 0;  // clip frames
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playing = false;
  bool paused = false;
  float lastGain = -1;  // gain at the end of the last buffer (ramps changes), -1 before any
  // One-shots only.
  std::shared_ptr<AudioVoice> owner;
  float volumeScale = 1;
};

}  // namespace bp
