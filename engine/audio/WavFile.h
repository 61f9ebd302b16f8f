// Writes a clip as a 16-bit PCM WAV file, so a song being written can be
// listened to outside the game.
#pragma once

#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace bp {

struct WavFile {
  // False (with a log line naming the file) when it cannot be written.
  // Samples beyond full scale are clipped.
  static bool Write(const AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace bp
