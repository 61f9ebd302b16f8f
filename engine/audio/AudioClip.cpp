#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace bp {

bool AudioClip::Check(const std::string& name, int channels, int frequency, size_t samples) {
  if (channels != 1 && channels != 2) {
    Log::Write("Audio clip \"" + name + "\": " + std::to_string(channels) +
               " channels (only mono and stereo are supported)");
    return false;
  }
  if (frequency <= 0) {
    Log::Write("Audio clip \"" + name + "\": sample rate " + std::to_string(frequency) +
               " is not positive");
    return false;
  }
  if (samples % static_cast<size_t>(channels) != 0) {
    Log::Write("Audio clip \"" + name + "\": " + std::to_string(samples) +
               " samples do not make whole frames of " + std::to_string(channels) + " channels");
    return false;
  }
  return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (!Check(name, channels, frequency, interleaved.size())) return nullptr;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(interleaved), {}, SampleFormat::Float32));
}

std::shared_ptr<AudioClip> AudioClip::CreateInt16(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> interleaved) {
  if (!Check(name, channels, frequency, interleaved.size())) return nullptr;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, {}, std::move(interleaved), SampleFormat::Int16));
}

std::shared_ptr<AudioClip> AudioClip::ToInt16(const AudioClip& clip) {
  std::vector<int16_t> out(clip.samples_.size() + clip.samples16_.size());
  if (clip.format_ == SampleFormat::Int16) {
    out = clip.samples16_;
  } else {
    for (size_t i = 0; i < out.size(); ++i) out[i] = ToInt16Sample(clip.samples_[i]);
  }
  return CreateInt16(clip.name_, clip.channels_, clip.frequency_, std::move(out));
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples,
                     std::vector<int16_t> samples16, SampleFormat format)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int64_t>(samples.size() + samples16.size()) / channels),
      format_(format),
      samples_(std::move(samples)),
      samples16_(std::move(samples16)) {}

std::vector<float> AudioClip::Samples() const {
  if (format_ == SampleFormat::Float32) return samples_;
  std::vector<float> out(samples16_.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = samples16_[i] * (1.0f / kInt16Scale);
  return out;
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
  const size_t total = static_cast<size_t>(frames_) * channels_;
  size_t from = static_cast<size_t>(offsetSamples % frames_) * channels_;
  size_t written = 0;
  while (written < out.size()) {
    const size_t n = std::min(out.size() - written, total - from);
    if (format_ == SampleFormat::Float32) {
      std::copy_n(samples_.begin() + from, n, out.begin() + written);
    } else {
      for (size_t i = 0; i < n; ++i) out[written + i] = samples16_[from + i] * (1.0f / kInt16Scale);
    }
    written += n;
    from = 0;
  }
  return true;
}

}  // namespace bp
