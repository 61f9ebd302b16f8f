// Renders a song once and keeps the clip on disk, named by the song's
// fingerprint, so that later runs read it instead of synthesising it again.
// A kept file that is cut short, damaged or made for another song is ignored
// (with a log line) and rendered and written again.
//
//   auto clip = synth::SongCache::Render(song, 22050);   // in App::CachePath()
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/Song.h"

namespace bp::synth {

class SongCache {
 public:
  enum class Source { Cache, Rendered };

  // The song's clip at this rate, from `directory` when a good file is there.
  // A song that cannot be fingerprinted is rendered and never written.
  static std::shared_ptr<AudioClip> Render(const Song& song, int sampleRate, Source* source = nullptr);
  static std::shared_ptr<AudioClip> Render(const Song& song, int sampleRate, const std::filesystem::path& directory,
                                           Source* source = nullptr);

  // A deferred clip of the song at this rate: its length now, its samples
  // (from the cache or rendered, as Render) on the first read.
  static std::shared_ptr<AudioClip> Deferred(Song song, int sampleRate);
  static std::shared_ptr<AudioClip> Deferred(Song song, int sampleRate, const std::filesystem::path& directory);

  // Where the clip of a song with this fingerprint is kept.
  static std::filesystem::path FileFor(const std::filesystem::path& directory, uint64_t fingerprint);
  // The clip kept in `file` for `fingerprint`, or null when the file is
  // missing, short, damaged or another song's.
  static std::shared_ptr<AudioClip> Read(const std::filesystem::path& file, uint64_t fingerprint,
                                         const std::string& name);
  // Writes through a temporary file and a rename, so a reader never sees half a file.
  static bool Write(const std::filesystem::path& file, uint64_t fingerprint, const AudioClip& clip);
};

}  // namespace bp::synth
