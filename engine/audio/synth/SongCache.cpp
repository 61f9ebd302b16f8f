/*
 * Gets a song's clip by way of a file. The song, rate and format give a key, the key gives a file
 * name, and a file that passes the checks takes the place of rendering. A file is a fixed header
 * followed by raw samples, and its magic decides between two readers: float samples are copied
 * into memory, 16-bit ones are played from the mapped file. A file that fails a check, or cannot
 * be written, is logged and the caller still gets the rendered clip. Deferred puts the same path
 * behind a callback.
 */
#include "engine/audio/synth/SongCache.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Hash.h"
#include "engine/core/MappedFile.h"

namespace bp::synth {

namespace {

namespace fs = std::filesystem;

// One magic for each sample format.
constexpr std::array<char, 8> kMagicFloat = {'B', 'P', 'S', 'O', 'N', 'G', '0', '1'};
constexpr std::array<char, 8> kMagicInt16 = {'B', 'P', 'S', 'O', 'N', 'G', '1', '6'};

// Native byte order: the file never leaves the machine that wrote it.
struct Header {
  std::array<char, 8> magic;
  // The value from Key, which for a 16-bit clip is not the song's bare fingerprint.
  uint64_t fingerprint;
  uint32_t channels;
  uint32_t frequency;
  uint64_t sampleCount;  // all channels
  uint64_t checksum;     // of the sample bytes
};
// 8 + 8 + 4 + 4 + 8 + 8 = 40, so there is no padding and the samples start at byte 40. Changing
// the layout calls for new magics, or old files would be misread.
static_assert(sizeof(Header) == 40);

// Reading and writing must use the same seed; with another one, files already kept would count as
// damaged.
constexpr uint64_t kChecksumSeed = 0x50fa;

template <class T>
uint64_t Checksum(std::span<const T> samples) {
  return Hash64(std::as_bytes(samples), kChecksumSeed);
}

// Whether a file of `size` bytes holds the header's samples of `sampleBytes` each, and nothing more.
bool LengthFits(const Header& h, uintmax_t size, size_t sampleBytes) {
  // The division comes first because it bounds sampleCount, so the product after it cannot
  // overflow. The size must be at least a header, which Read has already read. For floats, 48
  // bytes fit exactly (48 - 40) / 4 = 2 samples; 47 bytes fit no count, since 40 + 1 * 4 is 44.
  return h.sampleCount <= (size - sizeof h) / sampleBytes && size == sizeof h + h.sampleCount * sampleBytes;
}

// The float samples after a good header, or null (with `why` set) for a file
// that is cut short, too long or damaged.
std::shared_ptr<AudioClip> ReadFloatSamples(std::ifstream& in, const Header& h, uintmax_t size,
                                            const std::string& name, const char** why) {
  if (!LengthFits(h, size, sizeof(float))) {
    *why = "has the wrong length";
    return nullptr;
  }
  // The count has been matched to the real file size, so a damaged header cannot ask for a huge
  // allocation.
  std::vector<float> samples(h.sampleCount);
  // Read has consumed the header, so the stream already stands at the first sample.
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(h.sampleCount * sizeof(float)))) {
    *why = "cannot be read";
    return nullptr;
  }
  if (Checksum(std::span<const float>(samples)) != h.checksum) {
    *why = "is damaged";
    return nullptr;
  }
  auto clip = AudioClip::Create(name, static_cast<int>(h.channels), static_cast<int>(h.frequency), std::move(samples));
  if (!clip) *why = "holds no valid clip";
  return clip;
}

// A 16-bit song played straight from its mapped file, checked a stretch at a
// time so that checking never holds the whole song in memory; null (with
// `why` set) for a file that cannot be mapped or is damaged.
std::shared_ptr<AudioClip> MapSamples16(const fs::path& file, const Header& h, uintmax_t size,
                                        const std::string& name, const char** why) {
  if (!LengthFits(h, size, sizeof(int16_t))) {
    *why = "has the wrong length";
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const MappedFile> mapped = MappedFile::Open(file, &error);
  // The file may have been replaced since its size was taken. Comparing again keeps the length
  // check valid for the bytes actually mapped, and so the subspan below.
  if (!mapped || mapped->bytes().size() != size) {
    *why = "cannot be read";
    return nullptr;
  }
  const std::span<const std::byte> samples = mapped->bytes().subspan(sizeof h);
  // Hashing in pieces has to give the same value as the single Hash64 call that Write stores.
  Hash64Stream checksum(kChecksumSeed);
  // 1 MiB. Every stretch but the last has this full length, so the assertion below covers the
  // piece size the stream asks for.
  constexpr size_t kStretch = size_t{1} << 20;
  static_assert(kStretch % Hash64Stream::kPieceMultiple == 0);
  for (size_t at = 0; at < samples.size(); at += kStretch) {
    const size_t n = std::min(kStretch, samples.size() - at);
    checksum.Add(samples.subspan(at, n));
    // Offsets here count from the start of the file, hence the added header. The stretch is hashed
    // before it is released.
    mapped->Release(sizeof h + at, n);
  }
  if (checksum.Finish() != h.checksum) {
    *why = "is damaged";
    return nullptr;
  }
  // The clip takes over the mapping, since its samples lie in there from byte 40 on.
  auto clip = AudioClip::CreateInt16Mapped(name, static_cast<int>(h.channels), static_cast<int>(h.frequency),
                                           std::move(mapped), sizeof h, h.sampleCount);
  if (!clip) *why = "holds no valid clip";
  return clip;
}

// Sixteen digits and the terminator fill the buffer; zero padding gives every key a name of equal
// length.
std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

// A float clip is kept under the fingerprint itself. For 16 bits the fingerprint is hashed
// together with the number 16, so both formats of one song can lie in the same directory. No
// fingerprint means no key.
std::optional<uint64_t> SongCache::Key(const Song& song, int sampleRate, SampleFormat format) {
  const std::optional<uint64_t> fingerprint = song.Fingerprint(sampleRate);
  if (!fingerprint || format == SampleFormat::Float32) return fingerprint;
  const uint64_t words[2] = {*fingerprint, 16};
  return Hash64(std::as_bytes(std::span<const uint64_t>(words)));
}

// Key 0x2a gives song-000000000000002a.clip.
fs::path SongCache::FileFor(const fs::path& directory, uint64_t key) {
  return directory / ("song-" + Hex(key) + ".clip");
}

std::shared_ptr<AudioClip> SongCache::Read(const fs::path& file, uint64_t key, const std::string& name) {
  std::error_code ec;
  // A missing file is normal on a first run, so it is not logged, unlike the refusals below.
  if (!fs::exists(file, ec)) return nullptr;
  auto refuse = [&](const char* why) -> std::shared_ptr<AudioClip> {
    Log::Write("Song cache " + file.string() + " " + why + "; rendering the song again");
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return refuse("is too short");
  if (h.magic != kMagicFloat && h.magic != kMagicInt16) return refuse("is not a song cache file");
  // The name already carries the key; this catches a file that was renamed or copied over.
  if (h.fingerprint != key) return refuse("holds another song");
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return refuse("has the wrong length");
  const char* why = "";
  auto clip = h.magic == kMagicFloat ? ReadFloatSamples(in, h, size, name, &why)
                                     : MapSamples16(file, h, size, name, &why);
  return clip ? clip : refuse(why);
}

bool SongCache::Write(const fs::path& file, uint64_t key, const AudioClip& clip) {
  std::error_code ec;
  // An error here needs no handling of its own: without the directory the stream below fails to
  // open, and the flush test reports it.
  fs::create_directories(file.parent_path(), ec);
  const bool int16 = clip.format() == SampleFormat::Int16;
  const std::span<const std::byte> bytes = int16 ? std::as_bytes(clip.data16()) : std::as_bytes(clip.data());
  const uint64_t count = int16 ? clip.data16().size() : clip.data().size();
  Header h{int16 ? kMagicInt16 : kMagicFloat, key, static_cast<uint32_t>(clip.channels()),
           static_cast<uint32_t>(clip.frequency()), count,
           int16 ? Checksum(clip.data16()) : Checksum(clip.data())};
  // A name of this process's own, so two games writing the same song do not mix their bytes.
  fs::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stream errors stick, so this one test covers the opening, both writes and the flush.
    if (!out.flush()) {
      out.close();
      fs::remove(temp, ec);
      Log::Write("Cannot write the song cache " + file.string());
      return false;
    }
  }
  // The stream is closed by the end of the block above, and the temporary file lies in the same
  // directory, so the rename stays within one file system.
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    Log::Write("Cannot write the song cache " + file.string() + ": " + ec.message());
    return false;
  }
  return true;
}

std::shared_ptr<AudioClip> SongCache::Render(const Song& song, int sampleRate, Source* source) {
  return Render(song, sampleRate, App::CachePath(), source);
}

std::shared_ptr<AudioClip> SongCache::Render(const Song& song, int sampleRate, const fs::path& directory,
                                             Source* source) {
  return Render(song, sampleRate, SampleFormat::Float32, directory, source);
}

// The other overloads end here. The source is set to Rendered first, which keeps it right on the
// early return without a key; only a cache hit changes it.
std::shared_ptr<AudioClip> SongCache::Render(const Song& song, int sampleRate, SampleFormat format,
                                             const fs::path& directory, Source* source) {
  if (source) *source = Source::Rendered;
  auto render = [&] { return song.Render(sampleRate, format); };
  const std::optional<uint64_t> key = Key(song, sampleRate, format);
  if (!key) return render();
  const fs::path file = FileFor(directory, *key);
  if (auto clip = Read(file, *key, song.name())) {
    if (source) *source = Source::Cache;
    return clip;
  }
  auto clip = render();
  // The result of Write is ignored on purpose: the clip is good even if it could not be kept.
  if (clip) Write(file, *key, *clip);
  return clip;
}

std::shared_ptr<AudioClip> SongCache::Deferred(Song song, int sampleRate) {
  return Deferred(std::move(song), sampleRate, SampleFormat::Float32, App::CachePath());
}

std::shared_ptr<AudioClip> SongCache::Deferred(Song song, int sampleRate, SampleFormat format,
                                               const fs::path& directory) {
  // The callback runs after this call has returned, so it shares ownership of the song and copies
  // the directory.
  auto score = std::make_shared<const Song>(std::move(song));
  const int64_t frames = score->RenderedFrames(sampleRate);
  // A rate of zero or less becomes 48000, for both the clip and the later render.
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  return AudioClip::CreateDeferred(
      score->name(), 2, rate, frames, [score, rate, format, directory] { return Render(*score, rate, format, directory); },
      format);
}

}  // namespace bp::synth
