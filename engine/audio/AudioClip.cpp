#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/core/App.h"

namespace bp {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels != 1 && channels != 2) {
    Log::Write("Audio clip \"" + name + "\": " + std::to_string(channels) +
               " channels (only mono and stereo are supported)");
    return nullptr;
  }
  if (frequency <= 0) {
    Log::Write("Audio clip \"" + name + "\": sample rate " + std::to_string(frequency) +
               " is not positive");
    return nullptr;
  }
  if (interleaved.size() % static_cast<size_t>(channels) != 0) {
    Log::Write("Audio clip \"" + name + "\": " + std::to_string(interleaved.size()) +
               " samples do not make whole frames of " + std::to_string(channels) + " channels");
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int64_t>(samples.size()) / channels),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int channels, int frequency, int64_t frames,
                                                     SampleMaker make) {
  if (frames < 0 || !make) {
    Log::Write("Audio clip \"" + name + "\": a deferred clip needs a length and a maker");
    return nullptr;
  }
  auto clip = Create(std::move(name), channels, frequency, {});
  if (!clip) return nullptr;
  clip->frames_ = frames;
  clip->make_ = std::move(make);
  clip->ready_ = false;
  return clip;
}

void AudioClip::MakeSamples() const {
  std::call_once(makeOnce_, [this] {
    if (make_) {
      std::shared_ptr<const AudioClip> made = make_();
      make_ = nullptr;
      if (made && made->channels_ == channels_ && made->frequency_ == frequency_ && made->frames_ == frames_) {
        made_ = std::move(made);
      } else {
        Log::Write("Audio clip \"" + name_ + "\": its samples came out of another shape; it plays silent");
        samples_.assign(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0.0f);
      }
    }
    ready_.store(true, std::memory_order_release);
  });
}

bool AudioClip::samplesReady() const { return ready_.load(std::memory_order_acquire); }

void AudioClip::Prepare() const {
  if (!samplesReady()) MakeSamples();
}

std::span<const float> AudioClip::data() const {
  Prepare();
  return made_ ? made_->data() : std::span<const float>(samples_);
}

bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
  if (frames_ == 0) {
    Log::Write("Audio clip \"" + name_ + "\": no sample data to read");
    return false;
  }
  if (offsetSamples < 0) {
    Log::Write("Audio clip \"" + name_ + "\": read offset " + std::to_string(offsetSamples) +
               " is before the start");
    return false;
  }
  const std::span<const float> samples = data();
  const size_t total = samples.size();
  size_t from = static_cast<size_t>(offsetSamples % frames_) * channels_;
  size_t written = 0;
  while (written < out.size()) {
    const size_t n = std::min(out.size() - written, total - from);
    std::copy_n(samples.begin() + from, n, out.begin() + written);
    written += n;
    from = 0;
  }
  return true;
}

}  // namespace bp
