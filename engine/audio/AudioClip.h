// A clip: immutable samples (mono or stereo, interleaved) at any rate, kept
// as floats or, for long music, as 16-bit integers at half the memory.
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

class MappedFile;

// How a clip keeps its samples.
enum class SampleFormat : uint8_t {
  Float32,  // as given, any value
  Int16,    // -1..1 in steps of 1/32767; louder samples are held at full scale
};

class AudioClip {
 public:
  // A clip from interleaved samples; nullptr (with a log line) when the
  // channel count is not 1 or 2, the rate is not positive or the sample count
  // is not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);
  // The same from 16-bit samples (32767 is full scale).
  static std::shared_ptr<AudioClip> CreateInt16(std::string name, int channels, int frequency,
                                                std::vector<int16_t> interleaved);
  // The same over 16-bit samples that live in a mapped file (from `offset`
  // bytes into it), which the clip keeps open.
  static std::shared_ptr<AudioClip> CreateInt16Mapped(std::string name, int channels, int frequency,
                                                      std::shared_ptr<const MappedFile> file, size_t offset,
                                                      size_t count);
  // The clip's samples rounded to 16 bits, under the same name and rate.
  static std::shared_ptr<AudioClip> ToInt16(const AudioClip& clip);

  static constexpr float kInt16Scale = 32767.0f;
  // A float sample as 16 bits: rounded half away from zero, held at full
  // scale, 0 for not a number. Inline: songs turn millions of samples.
  static int16_t ToInt16Sample(float sample) {
    if (!(sample == sample)) return 0;
    const float s = (sample > 1.0f ? 1.0f : sample < -1.0f ? -1.0f : sample) * kInt16Scale;
    return static_cast<int16_t>(s >= 0 ? static_cast<int>(s + 0.5f) : -static_cast<int>(0.5f - s));
  }
  // A clip of `frames` frames whose samples `make` returns when first read.
  // Made samples of another shape are logged and read as silence.
  using SampleMaker = std::function<std::shared_ptr<const AudioClip>()>;
  // The maker returns a clip of `format`.
  static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int channels, int frequency, int64_t frames,
                                                   SampleMaker make, SampleFormat format = SampleFormat::Float32);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  // Length in sample frames (one frame holds one sample per channel).
  int64_t samples() const { return frames_; }
  float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
  SampleFormat format() const { return format_; }
  // Bytes the samples take in memory.
  size_t sampleBytes() const { return data().size() * sizeof(float) + data16().size() * sizeof(int16_t); }

  // Copies out.size() interleaved samples starting at frame `offsetSamples`.
  // Reading runs on from the clip's start when it passes the end, as a
  // looping clip is heard (an offset at or past the end counts from the
  // start the same way). False (out left as it was, a log line) for a
  // negative offset or an empty clip.
  bool GetData(std::span<float> out, int64_t offsetSamples) const;

  // All samples, interleaved (a deferred clip makes them first): the floats
  // of a Float32 clip (empty for an Int16 one), the integers of an Int16 clip
  // (empty for a Float32 one).
  std::span<const float> data() const;
  std::span<const int16_t> data16() const;
  // One interleaved sample as a float, whatever the format.
  float Sample(size_t index) const {
    return format_ == SampleFormat::Float32 ? data()[index] : data16()[index] * (1.0f / kInt16Scale);
  }
  // Every sample as floats (a copy), whatever the format.
  std::vector<float> Samples() const;

  // A voice will not read the frames well before `frame` again soon: a clip
  // played from a mapped file lets their memory go (they read back from the
  // file if it does). Cheap enough to call every mix.
  void ReleaseBefore(int64_t frame) const;

  // Whether the samples exist yet (always, unless the clip is deferred).
  bool samplesReady() const;
  // Makes a deferred clip's samples now, so that the first read (perhaps on
  // the mixer thread) does not wait for them.
  void Prepare() const;

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples,
            std::vector<int16_t> samples16, SampleFormat format);
  static bool Check(const std::string& name, int channels, int frequency, size_t samples);
  void MakeSamples() const;

  std::string name_;
  int channels_;
  int frequency_;
  int64_t frames_;
  SampleFormat format_;
  // Deferred clips: the maker until the samples are made, then what it made.
  mutable std::vector<float> samples_;
  mutable std::vector<int16_t> samples16_;
  mutable SampleMaker make_;
  mutable std::shared_ptr<const AudioClip> made_;
  mutable std::once_flag makeOnce_;
  mutable std::atomic<bool> ready_{true};
  // Mapped clips: the file, and the samples' place in it.
  std::shared_ptr<const MappedFile> mapped_;
  size_t mappedOffset_ = 0;
  std::span<const int16_t> mapped16_;
  mutable std::atomic<int64_t> releasedUpTo_{0};  // samples let go from the start
};

}  // namespace bp
