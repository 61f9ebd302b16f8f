#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace bp {

// An SDL2 audio device whose callback pulls the mix.
class AudioSystem::SdlDevice {
 public:
  static std::unique_ptr<SdlDevice> Open(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Write(std::string("Audio: no sound system (") + SDL_GetError() + "), playing silently");
      return nullptr;
    }
    auto device = std::unique_ptr<SdlDevice>(new SdlDevice(mixer));
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms: short enough that positions move smoothly
    want.callback = &SdlDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our float32 stereo to what the hardware takes.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id_ == 0) {
      Log::Write(std::string("Audio: cannot open a sound device (") + SDL_GetError() +
                 "), playing silently");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
  }

  ~SdlDevice() {
    SDL_CloseAudioDevice(id_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  explicit SdlDevice(AudioMixer& mixer) : mixer_(mixer) {}

  static void Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlDevice*>(userdata);
    self->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  }

  AudioMixer& mixer_;
  SDL_AudioDeviceID id_ = 0;
};

AudioSystem::AudioSystem(AudioOutput output) : mixer_(AudioMixer::Global()) {
  bool wantDevice = output == AudioOutput::Device;
  if (output == AudioOutput::Automatic) {
    const bool headless = App::isHeadless() || (Engine::Exists() && Engine::Get().config().headless);
    wantDevice = !headless;
  }
  if (wantDevice) device_ = SdlDevice::Open(mixer_);
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::hasDevice() const { return device_ != nullptr; }

void AudioSystem::OnFrameStart() { AdvanceSilent(Time::unscaledDeltaTime()); }

void AudioSystem::AdvanceSilent(double seconds) {
  if (device_ || !(seconds > 0)) return;
  // Whole output frames only; the remainder carries to the next frame so that
  // no time is lost over a run.
  owedFrames_ += seconds * mixer_.outputRate();
  const double whole = std::floor(owedFrames_);
  owedFrames_ -= whole;
  double left = whole;
  while (left > 0) {
    const int chunk = static_cast<int>(std::min(left, 1.0e9));
    mixer_.Mix(nullptr, chunk);
    left -= chunk;
  }
}

}  // namespace bp
