#include "engine/audio/synth/SongCache.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Hash.h"

namespace bp::synth {

namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 8> kMagic = {'B', 'P', 'S', 'O', 'N', 'G', '0', '1'};

// Native byte order: the file never leaves the machine that wrote it.
struct Header {
  std::array<char, 8> magic;
  uint64_t fingerprint;
  uint32_t channels;
  uint32_t frequency;
  uint64_t sampleCount;  // floats, all channels
  uint64_t checksum;     // of the sample bytes
};
static_assert(sizeof(Header) == 40);

uint64_t Checksum(std::span<const float> samples) { return Hash64(std::as_bytes(samples), 0x50fa); }

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

fs::path SongCache::FileFor(const fs::path& directory, uint64_t fingerprint) {
  return directory / ("song-" + Hex(fingerprint) + ".clip");
}

std::shared_ptr<AudioClip> SongCache::Read(const fs::path& file, uint64_t fingerprint, const std::string& name) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return nullptr;
  auto refuse = [&](const char* why) -> std::shared_ptr<AudioClip> {
    Log::Write("Song cache " + file.string() + " " + why + "; rendering the song again");
    return nullptr;
  };
  std::ifstream in(file, std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return refuse("is too short");
  if (h.magic != kMagic) return refuse("is not a song cache file");
  if (h.fingerprint != fingerprint) return refuse("holds another song");
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || h.sampleCount > (size - sizeof h) / sizeof(float) || size != sizeof h + h.sampleCount * sizeof(float))
    return refuse("has the wrong length");
  std::vector<float> samples(h.sampleCount);
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(h.sampleCount * sizeof(float))))
    return refuse("cannot be read");
  if (Checksum(samples) != h.checksum) return refuse("is damaged");
  auto clip = AudioClip::Create(name, static_cast<int>(h.channels), static_cast<int>(h.frequency), std::move(samples));
  if (!clip) return refuse("holds no valid clip");
  return clip;
}

bool SongCache::Write(const fs::path& file, uint64_t fingerprint, const AudioClip& clip) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const std::span<const float> samples = clip.data();
  Header h{kMagic, fingerprint, static_cast<uint32_t>(clip.channels()), static_cast<uint32_t>(clip.frequency()),
           samples.size(), Checksum(samples)};
  // A name of this process's own, so two games writing the same song do not mix their bytes.
  fs::path temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size_bytes()));
    if (!out.flush()) {
      out.close();
      fs::remove(temp, ec);
      Log::Write("Cannot write the song cache " + file.string());
      return false;
    }
  }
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
  if (source) *source = Source::Rendered;
  const std::optional<uint64_t> key = song.Fingerprint(sampleRate);
  if (!key) return song.Render(sampleRate);
  const fs::path file = FileFor(directory, *key);
  if (auto clip = Read(file, *key, song.name())) {
    if (source) *source = Source::Cache;
    return clip;
  }
  auto clip = song.Render(sampleRate);
  if (clip) Write(file, *key, *clip);
  return clip;
}

std::shared_ptr<AudioClip> SongCache::Deferred(Song song, int sampleRate) {
  return Deferred(std::move(song), sampleRate, App::CachePath());
}

std::shared_ptr<AudioClip> SongCache::Deferred(Song song, int sampleRate, const fs::path& directory) {
  auto score = std::make_shared<const Song>(std::move(song));
  const int64_t frames = score->RenderedFrames(sampleRate);
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  return AudioClip::CreateDeferred(score->name(), 2, rate, frames,
                                   [score, rate, directory] { return Render(*score, rate, directory); });
}

}  // namespace bp::synth
