/*
 * Holds interleaved sound samples as floats or 16-bit integers, kept in the clip's own vectors, in
 * a mapped file or in another clip made on first use. The create functions check the shape, and
 * log and return null when it is wrong. Reads go through data or data16, which first run a
 * deferred clip's maker and then pick the source. GetData copies from there as floats, wrapping at
 * the end, and lets go of mapped memory well behind the reader.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/MappedFile.h"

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
  // The channel check above has ruled out 0, which would break this remainder. Five stereo samples
  // fail, six make three frames, and none at all pass.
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

std::shared_ptr<AudioClip> AudioClip::CreateInt16Mapped(std::string name, int channels, int frequency,
                                                        std::shared_ptr<const MappedFile> file, size_t offset,
                                                        size_t count) {
  // The samples are read in place, so the offset must suit int16_t. Dividing the bytes left, once
  // the offset is known to lie inside, keeps the arithmetic from wrapping: 100 bytes with offset
  // 40 leave room for 30 samples.
  if (!file || offset % alignof(int16_t) != 0 || offset > file->bytes().size() ||
      count > (file->bytes().size() - offset) / sizeof(int16_t)) {
    Log::Write("Audio clip \"" + name + "\": its samples lie outside the mapped file");
    return nullptr;
  }
  if (!Check(name, channels, frequency, count)) return nullptr;
  auto clip = std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, {}, {}, SampleFormat::Int16));
  // The constructor saw empty vectors and counted 0 frames, so the length is set here. Sharing
  // ownership of the file keeps the span valid for the clip's life.
  clip->mapped16_ = {reinterpret_cast<const int16_t*>(file->bytes().data() + offset), count};
  clip->frames_ = static_cast<int64_t>(count) / channels;
  clip->mappedOffset_ = offset;
  clip->mapped_ = std::move(file);
  return clip;
}

void AudioClip::ReleaseBefore(int64_t frame) const {
  if (made_) {
    made_->ReleaseBefore(frame);
    return;
  }
  if (!mapped_) return;
  // A second of the song behind the voice stays, and memory goes a stretch at a time.
  const int64_t keep = static_cast<int64_t>(frequency_) * channels_;
  const int64_t stretch = int64_t{1} << 18;
  // Counted in samples, not frames. In stereo at 44,100 Hz, 88,200 samples are kept, so the first
  // stretch of 262,144 goes at frame 175,172.
  const int64_t upTo = std::min(frame, frames_) * channels_ - keep;
  int64_t released = releasedUpTo_.load(std::memory_order_relaxed);
  // Played again from further back (a restart): what it reads again may go again.
  if (upTo < released - stretch) {
    releasedUpTo_.store(0, std::memory_order_relaxed);
    return;
  }
  if (upTo - released < stretch) return;
  // When several threads read the clip, the one that moves the mark releases the stretch; a loser
  // just returns and a later call catches up.
  if (!releasedUpTo_.compare_exchange_strong(released, upTo, std::memory_order_relaxed)) return;
  mapped_->Release(mappedOffset_ + static_cast<size_t>(released) * sizeof(int16_t),
                   static_cast<size_t>(upTo - released) * sizeof(int16_t));
}

// Reading the source runs its maker if it is deferred; the result owns a separate copy.
std::shared_ptr<AudioClip> AudioClip::ToInt16(const AudioClip& clip) {
  std::vector<int16_t> out;
  if (clip.format_ == SampleFormat::Int16) {
    out.assign(clip.data16().begin(), clip.data16().end());
  } else {
    const std::span<const float> floats = clip.data();
    out.resize(floats.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = ToInt16Sample(floats[i]);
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
  if (format_ == SampleFormat::Float32) return std::vector<float>(data().begin(), data().end());
  const std::span<const int16_t> ints = data16();
  std::vector<float> out(ints.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = ints[i] * (1.0f / kInt16Scale);
  return out;
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int channels, int frequency, int64_t frames,
                                                     SampleMaker make, SampleFormat format) {
  if (frames < 0 || !make) {
    Log::Write("Audio clip \"" + name + "\": a deferred clip needs a length and a maker");
    return nullptr;
  }
  // An empty clip passes the shape check. The promised length and format are then set over it, and
  // MakeSamples holds the maker to them.
  auto clip = Create(std::move(name), channels, frequency, {});
  if (!clip) return nullptr;
  clip->frames_ = frames;
  clip->format_ = format;
  clip->make_ = std::move(make);
  clip->ready_ = false;
  return clip;
}

void AudioClip::MakeSamples() const {
  // Threads that arrive together wait here until one has finished. If the maker throws, it stays
  // in place and the next read tries again.
  std::call_once(makeOnce_, [this] {
    if (make_) {
      std::shared_ptr<const AudioClip> made = make_();
      make_ = nullptr;
      // Callers may already have sized buffers from the promised shape, so a clip that differs is
      // refused. Silence of the promised length keeps reads in bounds: 1,000 stereo frames become
      // 2,000 zeros.
      if (made && made->channels_ == channels_ && made->frequency_ == frequency_ && made->frames_ == frames_ &&
          made->format_ == format_) {
        made_ = std::move(made);
      } else {
        Log::Write("Audio clip \"" + name_ + "\": its samples came out of another shape; it plays silent");
        const size_t count = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
        if (format_ == SampleFormat::Float32) samples_.assign(count, 0.0f);
        else samples16_.assign(count, 0);
      }
    }
    // Pairs with the acquire in samplesReady: a thread that sees true also sees the finished
    // samples and can skip the once flag.
    ready_.store(true, std::memory_order_release);
  });
}

bool AudioClip::samplesReady() const { return ready_.load(std::memory_order_acquire); }

void AudioClip::Prepare() const {
  if (!samplesReady()) MakeSamples();
}

// The span points into storage that lives only as long as the clip. For a clip in the other format
// it is empty, here and in data16.
std::span<const float> AudioClip::data() const {
  Prepare();
  return made_ ? made_->data() : std::span<const float>(samples_);
}

std::span<const int16_t> AudioClip::data16() const {
  Prepare();
  if (made_) return made_->data16();
  return mapped_ ? mapped16_ : std::span<const int16_t>(samples16_);
}

bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
  // Must come before the remainders by the frame count below.
  if (frames_ == 0) {
    Log::Write("Audio clip \"" + name_ + "\": no sample data to read");
    return false;
  }
  if (offsetSamples < 0) {
    Log::Write("Audio clip \"" + name_ + "\": read offset " + std::to_string(offsetSamples) +
               " is before the start");
    return false;
  }
  const std::span<const float> floats = data();
  const std::span<const int16_t> ints = data16();
  const size_t total = static_cast<size_t>(frames_) * channels_;
  // The offset counts frames and wraps: in a stereo clip of 1,000 frames, offset 1,200 is frame
  // 200, which starts at sample 400.
  size_t from = static_cast<size_t>(offsetSamples % frames_) * channels_;
  size_t written = 0;
  // Each round copies at most up to the clip's end and then goes on from its start. With 2,000
  // samples, a start at 1,900 and 300 wanted, it copies 100 and then 200; an output longer than
  // the clip gets repeats.
  while (written < out.size()) {
    const size_t n = std::min(out.size() - written, total - from);
    if (format_ == SampleFormat::Float32) {
      std::copy_n(floats.begin() + from, n, out.begin() + written);
    } else {
      for (size_t i = 0; i < n; ++i) out[written + i] = ints[from + i] * (1.0f / kInt16Scale);
    }
    written += n;
    from = 0;
  }
  // Readers go forward with the song: what lies well behind them can go.
  if (format_ == SampleFormat::Int16) ReleaseBefore(offsetSamples % frames_);
  return true;
}

}  // namespace bp
