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
  const size_t total = samples_.size();
  size_t from = static_cast<size_t>(offsetSamples % frames_) * channels_;
  size_t written = 0;
  while (written < out.size()) {
    const size_t n = std::min(out.size() - written, total - from);
    std::copy_n(samples_.begin() + from, n, out.begin() + written);
    written += n;
    from = 0;
  }
  return true;
}

}  // namespace bp
