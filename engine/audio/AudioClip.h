// A clip: immutable float samples (mono or stereo, interleaved) at any rate.
// Clips are shared between sources and the mixer thread; nothing changes a
// clip after it is made, so the mixer reads it without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace bp {

class AudioClip {
 public:
  // A clip from interleaved samples; nullptr (with a log line) when the
  // channel count is not 1 or 2, the rate is not positive or the sample count
  // is not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  // Length in sample frames (one frame holds one sample per channel).
  int64_t samples() const { return frames_; }
  float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

  // Copies out.size() interleaved samples starting at frame `offsetSamples`.
  // Reading runs on from the clip's start when it passes the end, as a
  // looping clip is heard (an offset at or past the end counts from the
  // start the same way). False (out left as it was, a log line) for a
  // negative offset or an empty clip.
  bool GetData(std::span<float> out, int64_t offsetSamples) const;

  // All samples, interleaved.
  std::span<const float> data() const { return samples_; }

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  std::vector<float> samples_;
};

}  // namespace bp
