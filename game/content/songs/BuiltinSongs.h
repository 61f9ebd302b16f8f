// The songs of the ten built-in levels, synthesised from drums, bass, lead
// and pads at each level's tempo (BuiltinLevelInfo::bpm), long enough for the
// level. Each is rendered once per run and shared.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace beatpath {

struct BuiltinLevelInfo;

// The song of a built-in level.
std::shared_ptr<bp::AudioClip> BuiltinSong(const BuiltinLevelInfo& level);
// The song of a built-in level's scene, or null for another name.
std::shared_ptr<bp::AudioClip> BuiltinSong(std::string_view sceneName);
// The song's title (credited "Beatpath").
const char* BuiltinSongTitle(std::string_view sceneName);

}  // namespace beatpath
