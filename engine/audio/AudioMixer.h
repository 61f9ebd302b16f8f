// The mixer: voices that play clips into a float32 stereo output stream.
//
// Voices are driven from the game thread (play, pause, seek, parameters) and
// mixed on the device's thread; both sides take one mutex, held only for a
// parameter change or for mixing one device buffer. The mixer's voice
// positions are the only clock of a playing sound, so what the game reads is
// what has been mixed for the device.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace bp {

struct AudioVoice;

// The mixer's groups, each with its own volume under the master volume: the
// music (songs, practice music) and the effects (blips, clicks, one-shots).
// A voice mixes in its group; a one-shot is always an effect.
enum class AudioGroup : uint8_t { Music, Effects };
inline constexpr int kAudioGroupCount = 2;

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

  // A group's volume, 0 .. 1 (1 at start); a value that is not a number keeps
  // the old one. Safe from any thread; changes ramp like a voice's volume.
  void SetGroupVolume(AudioGroup group, float volume);
  float groupVolume(AudioGroup group) const;

  // --- game thread -----------------------------------------------------------
  std::shared_ptr<AudioVoice> CreateVoice();
  // Silences a voice and its one-shots and forgets them.
  void ReleaseVoice(const std::shared_ptr<AudioVoice>& voice);
  // A different clip stops the voice and rewinds it; the same clip changes
  // nothing.
  void SetClip(AudioVoice& voice, std::shared_ptr<const AudioClip> clip);
  void SetParameters(AudioVoice& voice, float volume, float pitch, bool loop);
  void SetGroup(AudioVoice& voice, AudioGroup group);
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
  std::array<std::atomic<float>, kAudioGroupCount> groupVolumes_{1.0f, 1.0f};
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
  AudioGroup group = AudioGroup::Effects;
  bool playing = false;
  bool paused = false;
  float lastGain = -1;  // gain at the end of the last buffer (ramps changes), -1 before any
  // One-shots only.
  std::shared_ptr<AudioVoice> owner;
  float volumeScale = 1;
};

}  // namespace bp
