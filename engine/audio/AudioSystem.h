// The audio service of the engine loop: owns the output device that plays the
// global mixer (float32 stereo, 48 kHz, through SDL2), or a silent device
// when the game runs headless or no sound device can be opened.
//
// The silent device advances every playing sound by each frame's unscaled
// duration, so positions move in game-visible time exactly as they would be
// heard; a headless test can play a clip and watch its time grow.
#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace bp {

class AudioMixer;

enum class AudioOutput {
  Automatic,  // the sound device, or silent when headless
  Device,     // the sound device (silent, with a log line, if it cannot open)
  Silent,
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(AudioOutput output = AudioOutput::Automatic);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when a real device plays the mix; false for the silent device.
  bool hasDevice() const;

  // Silent device: advances every sound by the frame's unscaled time.
  void OnFrameStart() override;
  // Silent device: advances every sound by `seconds` (the loop does this each
  // frame; tests and tools without a loop may call it). Ignored with a device.
  void AdvanceSilent(double seconds);

 private:
  class SdlDevice;
  AudioMixer& mixer_;
  std::unique_ptr<SdlDevice> device_;
  double owedFrames_ = 0;
};

}  // namespace bp
