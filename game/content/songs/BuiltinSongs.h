// The songs of the ten built-in levels, synthesised from drums, bass, lead
// and pads at each level's tempo (BuiltinLevelInfo::bpm), long enough for the
// level. Each is synthesised once, kept on disk (SongCache) and, once loaded,
// shared for the rest of the run.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/Song.h"

namespace beatpath {

inline constexpr int kBuiltinSongRate = 22050;

struct BuiltinLevelInfo;

// The song of a built-in level.
std::shared_ptr<bp::AudioClip> BuiltinSong(const BuiltinLevelInfo& level);
// The song of a built-in level's scene, or null for another name.
std::shared_ptr<bp::AudioClip> BuiltinSong(std::string_view sceneName);
// What is synthesised for that song (render it at kBuiltinSongRate).
std::optional<bp::synth::Song> BuiltinSongScore(std::string_view sceneName);
// The song's title (credited "Beatpath").
const char* BuiltinSongTitle(std::string_view sceneName);

}  // namespace beatpath
