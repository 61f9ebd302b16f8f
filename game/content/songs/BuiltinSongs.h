// The songs of the ten built-in levels, synthesised from drums, bass, lead
// and pads at each level's tempo and swing (BuiltinLevelInfo::bpm, ::swing),
// long enough for the level, each with an arrangement of its own. Each is
// synthesised once at 48 kHz, kept on disk (SongCache) as 16-bit samples and,
// once loaded, shared for the rest of the run.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/Song.h"
#include "game/content/songs/SongArrangement.h"

namespace beatpath {

// The device's own rate, so songs play without resampling and hats keep
// their top octave.
inline constexpr int kBuiltinSongRate = 48000;

struct BuiltinLevelInfo;

// The song of a built-in level.
std::shared_ptr<bp::AudioClip> BuiltinSong(const BuiltinLevelInfo& level);
// The song of a built-in level's scene, or null for another name.
std::shared_ptr<bp::AudioClip> BuiltinSong(std::string_view sceneName);
// What is synthesised for that song (render it at kBuiltinSongRate).
std::optional<bp::synth::Song> BuiltinSongScore(std::string_view sceneName);
// How the song of a built-in level's scene goes, or null for another name.
const SongArrangement* BuiltinSongArrangement(std::string_view sceneName);
// How many bars that song lasts (0 for another name).
int BuiltinSongBars(std::string_view sceneName);
// The artist every built-in song is credited to.
inline constexpr const char* kBuiltinSongArtist = "Beatpath";
// The song's title (credited kBuiltinSongArtist).
const char* BuiltinSongTitle(std::string_view sceneName);

}  // namespace beatpath
