// A clip: immutable float samples (mono or stereo, interleaved) at any rate.
// Clips are shared between sources and the mixer thread; nothing changes a
// clip after it is made, so the mixer reads it without a lock.
//
// A deferred clip knows its length at once and makes its samples on the first
// read (from whichever thread reads first, once): a song that is only timed,
// never heard or measured, costs neither the synthesis nor the memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
  // A clip of `frames` frames whose samples `make` returns when first read.
  // Made samples of another shape are logged and read as silence.
  using SampleMaker = std::function<std::shared_ptr<const AudioClip>()>;
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int channels, int frequency, int64_t frames,
                                                   SampleMaker make);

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

  // All samples, interleaved (a deferred clip makes them first).
  std::span<const float> data() const;

  // Whether the samples exist yet (always, unless the clip is deferred).
  bool samplesReady() const;
  // Makes a deferred clip's samples now, so that the first read (perhaps on
  // the mixer thread) does not wait for them.
  void Prepare() const;

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  void MakeSamples() const;

  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  // Deferred clips: the maker until the samples are made, then what it made.
  mutable std::vector<float> samples_;
  mutable SampleMaker make_;
  mutable std::shared_ptr<const AudioClip> made_;
  mutable std::once_flag makeOnce_;
  mutable std::atomic<bool> ready_{true};
};

}  // namespace bp
