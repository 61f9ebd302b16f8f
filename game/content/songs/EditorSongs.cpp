/*
 * Treats a song id as a row of the built-in level table: after a range check, the song is found by
 * the row's scene name and the tempo read directly.
 */
#include "game/content/songs/EditorSongs.h"

#include "game/content/songs/BuiltinSongs.h"
#include "game/levels/builtin/BuiltinLevelInfo.h"

namespace beatpath {

int EditorSongCount() { return kBuiltinLevelCount; }

std::shared_ptr<bp::AudioClip> EditorSong(int songId) {
  if (songId < 0 || songId >= EditorSongCount()) return nullptr;
  return BuiltinSong(BuiltinLevels()[static_cast<size_t>(songId)].sceneName);
}

float EditorSongTempo(int songId) {
  if (songId < 0 || songId >= EditorSongCount()) return 0;
  return BuiltinLevels()[static_cast<size_t>(songId)].bpm;
}

}  // namespace beatpath
