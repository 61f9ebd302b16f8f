// The song list of the level editor's scenes: a workspace level's songId
// indexes the ten built-in levels' songs, in the order of the play page.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace beatpath {

int EditorSongCount();
// The song of `songId` (rendered once and shared), or null outside the list.
std::shared_ptr<bp::AudioClip> EditorSong(int songId);
// Its tempo in beats per minute, or 0 outside the list.
float EditorSongTempo(int songId);

}  // namespace beatpath
