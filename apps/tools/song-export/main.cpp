// Writes the songs of the built-in levels as WAV files, to listen to them
// outside the game: `beatpath-songs FOLDER` writes one file per level, named
// after its scene, and the practice loop at each level's tempo.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/WavFile.h"
#include "game/common/GameWords.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/content/songs/PracticeMusic.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: beatpath-songs FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "beatpath-songs: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  int failed = 0;
  auto write = [&](const std::shared_ptr<bp::AudioClip>& clip, const std::string& name) {
    const fs::path file = folder / (name + ".wav");
    if (clip && bp::WavFile::Write(*clip, file)) {
      std::printf("%s\t%.1f s\n", file.c_str(), clip->length());
    } else {
      std::fprintf(stderr, "beatpath-songs: cannot write %s\n", file.c_str());
      ++failed;
    }
  };
  for (const beatpath::BuiltinLevelInfo& level : beatpath::BuiltinLevels()) {
    write(beatpath::BuiltinSong(level), level.sceneName);
    write(beatpath::PracticeMusic(level.bpm), std::string(level.sceneName) + " - practice");
  }
  return failed == 0 ? 0 : 1;
}
