// The ten songs, each with its own arrangement: key and mode, chord loop,
// sections, grooves, bass, lead and arpeggio figures and voices. The tempo
// and swing are the level's (BuiltinLevelInfo), so the obstacles, laid out
// on the same grid, land on the music.

#include "game/content/songs/BuiltinSongs.h"

#include <map>
#include <string>

#include "engine/audio/synth/SongCache.h"
#include "engine/core/App.h"
#include "game/common/GameWords.h"
#include "game/content/songs/SongArranger.h"

namespace beatpath {

namespace {

namespace synth = bp::synth;
using enum SongSection;
using synth::Waveform;

const std::map<std::string, SongArrangement>& Arrangements() {
  static const std::map<std::string, SongArrangement> arrangements = {
      // Bright and simple: four on the floor, an off-beat bass, I-V-vi-IV.
      {scene::kDelightfulDance,
       {.title = scene::kDelightfulDance, .rootMidi = 36, .scale = kMajor, .chords = {0, 4, 5, 3}, .barsPerChord = 1,
        .sevenths = false,
        .opening = {{Intro, 8}},
        .cycle = {{Verse, 8}, {Build, 4}, {Drop, 8}, {Break, 4}},
        .outroBars = 4,
        .bass = ". . 0 . . . 0 . . . 0 . . . 7 .",
        .lead = "4 - 2 - 0 - 2 4 | 7 - - - 4 - . .",
        .answer = "5 - 4 - 2 - 4 - | 2 - 0 - - - . .",
        .arpeggio = "0 4 7 4 0 4 7 4 0 4 7 4 0 4 7 9",
        .verse = {.kick = "x...x...x...x...", .snare = "....x.......x...", .hat = "..x...x...x...x."},
        .drop = {.kick = "x...x...x...x...", .snare = "....x.......x...", .hat = "x.x.x.x.x.x.x.x.",
                 .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 420, .leadWave = Waveform::Square,
                   .leadCutoffHz = 2600, .padCutoffHz = 1500}}},
      // A walk through fields: mixolydian I-bVII-IV-I, two bars a chord, a
      // broken kick and swung eighths.
      {scene::kOverworld,
       {.title = scene::kOverworld, .rootMidi = 38, .scale = kMixolydian, .chords = {0, 6, 3, 0}, .barsPerChord = 2,
        .sevenths = false,
        .opening = {{Intro, 4}, {Verse, 8}, {Drop, 8}},
        .cycle = {{Verse, 8}, {Break, 8}, {Drop, 16}},
        .outroBars = 8,
        .bass = "0 - - 4 . . 7 - 0 - - 4 . 6 7 .",
        .lead = "0 2 4 - 7 - 4 2 | 5 - 4 - 2 - - -",
        .answer = "4 - 5 - 7 - 9 - | 7 - - - 4 - 2 -",
        .arpeggio = "0 . 4 . 7 . 4 . 2 . 4 . 7 . 9 .",
        .verse = {.kick = "x.....x...x.....", .snare = "....x.......x..o", .hat = "x.x.x.x.x.x.x.x."},
        .drop = {.kick = "x.....x...x...x.", .snare = "....x.......x...", .hat = "x.xxx.x.x.xxx.x.",
                 .openHat = "......x.......x."},
        .voices = {.bassWave = Waveform::Square, .bassCutoffHz = 500, .leadWave = Waveform::Triangle,
                   .leadCutoffHz = 3200, .padCutoffHz = 1800}}},
      // Chiptune: a stream of sixteenth bass, square arpeggios, i-VI-III-VII.
      {scene::kBlipStream,
       {.title = scene::kBlipStream, .rootMidi = 40, .scale = kMinor, .chords = {0, 5, 2, 6}, .barsPerChord = 1,
        .sevenths = false,
        .opening = {{Intro, 8}},
        .cycle = {{Build, 4}, {Drop, 8}, {Verse, 4}},
        .outroBars = 4,
        .bass = "0 0 7 0 0 7 0 4 0 0 7 0 4 0 7 0",
        .lead = "0 4 7 4 0 4 7 9 | 7 4 2 4 7 - . .",
        .answer = "9 7 4 7 9 7 4 2 | 4 - 2 - 0 - . .",
        .arpeggio = "0 2 4 7 4 2 0 2 4 7 9 7 4 2 0 2",
        .verse = {.kick = "x...x...x...x..x", .snare = "....x.......x.x.", .hat = "..xx..x...xx..x."},
        .drop = {.kick = "x...x...x...x..x", .snare = "....x.......x.x.", .hat = "xxxxxxxxxxxxxxxx",
                 .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Square, .bassCutoffHz = 900, .leadWave = Waveform::Square,
                   .leadCutoffHz = 4500, .padCutoffHz = 1100}}},
      // Wide and airborne: a half-time snare, long lead notes, i-iv-VII-VI with
      // sevenths, two bars a chord.
      {scene::kAircraft,
       {.title = scene::kAircraft, .rootMidi = 33, .scale = kMinor, .chords = {0, 3, 6, 5}, .barsPerChord = 2,
        .sevenths = true,
        .opening = {{Intro, 8}, {Verse, 16}},
        .cycle = {{Drop, 16}, {Break, 8}, {Verse, 8}},
        .outroBars = 8,
        .bass = "0 - - - - - . 0 . . 4 - - - . .",
        .lead = "7 - - - - - 6 - 4 - - - - - . . | 2 - - - 4 - - - 0 - - - - - . .",
        .answer = "4 - - - 6 - - - 7 - - - 9 - - - | 7 - - - - - - - - - - - . . . .",
        .arpeggio = "0 . . 4 . . 7 . . 4 . . 2 . 4 .",
        .verse = {.kick = "x..x..x...x.....", .snare = "........x.......", .hat = "x.x.x.x.x.x.x.xx"},
        .drop = {.kick = "x..x..x...x..x..", .snare = "........x.......", .hat = "x.x.x.x.x.x.x.xx",
                 .openHat = "..............x.", .clap = "........x......."},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 300, .leadWave = Waveform::Saw,
                   .leadCutoffHz = 1800, .padCutoffHz = 900}}},
      // A fight: phrygian i-bII-i-bVII, an electro kick, accented sixteenth hats.
      {scene::kElectrobrawl,
       {.title = scene::kElectrobrawl, .rootMidi = 35, .scale = kPhrygian, .chords = {0, 1, 0, 6}, .barsPerChord = 1,
        .sevenths = false,
        .opening = {{Intro, 4}, {Build, 4}, {Drop, 16}},
        .cycle = {{Break, 4}, {Build, 4}, {Drop, 16}},
        .outroBars = 4,
        .bass = "0 0 . 0 1 . 0 . 0 0 . 7 6 . 4 .",
        .lead = "0 . 0 1 0 . 6 . | 4 - 2 - 1 - 0 -",
        .answer = "7 . 7 8 7 . 6 . | 4 . 4 2 1 - . .",
        .arpeggio = "0 7 0 7 1 8 1 8 0 7 0 7 6 4 2 1",
        .verse = {.kick = "x.x.x...x.x.x...", .snare = "....x.......x...", .hat = "xoxoXoxoxoxoXoxo"},
        .drop = {.kick = "x.x.x...x.x.x..x", .snare = "....x.......x...", .hat = "xoxoXoxoxoxoXoxo",
                 .clap = "....x.......x..x"},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 650, .leadWave = Waveform::Saw,
                   .leadCutoffHz = 2800, .padCutoffHz = 1000}}},
      // Dark and long: harmonic minor, a marching kick, an octave-pumping bass,
      // i-VI-iv-V two bars a chord.
      {scene::kShadowSiege,
       {.title = scene::kShadowSiege, .rootMidi = 31, .scale = kHarmonicMinor, .chords = {0, 5, 3, 4},
        .barsPerChord = 2, .sevenths = false,
        .opening = {{Intro, 8}, {Verse, 8}, {Build, 8}, {Drop, 16}},
        .cycle = {{Break, 8}, {Verse, 8}, {Build, 4}, {Drop, 16}},
        .outroBars = 8,
        .bass = "0 . 7 . 0 . 7 . 0 . 7 . 5 . 4 .",
        .lead = "0 - - 1 2 - 1 - 0 - - - -1 - . . | 0 - - 1 2 - 4 - 3 - - - 2 - . .",
        .answer = "7 - - - 6 - 5 - 4 - - - 3 - 2 - | 1 - - - 2 - - - 0 - - - - - . .",
        .arpeggio = "0 . 2 . 4 . 2 . 0 . 2 . 4 . 6 .",
        .verse = {.kick = "x...x..xx...x...", .snare = "....x.......x...", .hat = "..x...x...x...x.",
                  .openHat = "......x.......x."},
        .drop = {.kick = "x...x..xx...x..x", .snare = "....x.......x..x", .hat = "..x...x...x...x.",
                 .openHat = "......x.......x.", .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 280, .leadWave = Waveform::Square,
                   .leadCutoffHz = 1600, .padCutoffHz = 800}}},
      // Sly and funky: dorian i-IV with a turn to VI-V, a syncopated bass and
      // ghosted snares.
      {scene::kSusConfusion,
       {.title = scene::kSusConfusion, .rootMidi = 37, .scale = kDorian, .chords = {0, 3, 0, 3, 5, 4, 0, 6},
        .barsPerChord = 1, .sevenths = true,
        .opening = {{Intro, 4}, {Verse, 8}},
        .cycle = {{Drop, 8}, {Verse, 8}, {Break, 4}},
        .outroBars = 4,
        .bass = "0 . . 0 . 7 . 0 . . 6 . 7 . 4 .",
        .lead = "4 . 2 . 3 - . 1 | 0 - . 4 - . 2 .",
        .answer = "2 . 3 . 4 . 6 - | 4 . 3 . 2 - . .",
        .arpeggio = "0 . 4 6 . 4 . 2 0 . 4 6 . 7 . 4",
        .verse = {.kick = "x..x..x.x..x....", .snare = "....x..o....x...", .hat = "x.xx.xx.x.xx.xx."},
        .drop = {.kick = "x..x..x.x..x..x.", .snare = "....x..o....x.o.", .hat = "x.xx.xx.x.xx.xx.",
                 .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Square, .bassCutoffHz = 380, .leadWave = Waveform::Triangle,
                   .leadCutoffHz = 2400, .padCutoffHz = 1300}}},
      // Loud and fast: I-V-IV-V, a galloping bass, sixteenth hats and open hats
      // on the off-beats.
      {scene::kAmpItUp,
       {.title = scene::kAmpItUp, .rootMidi = 40, .scale = kMajor, .chords = {0, 4, 3, 4}, .barsPerChord = 1,
        .sevenths = false,
        .opening = {{Intro, 4}, {Build, 4}, {Drop, 16}},
        .cycle = {{Verse, 8}, {Build, 4}, {Drop, 16}},
        .outroBars = 4,
        .bass = "0 . 0 0 . 0 0 . 0 . 0 0 . 7 4 .",
        .lead = "7 7 4 . 7 7 9 . 7 . 4 . 2 . 4 .",
        .answer = "9 9 7 . 9 9 11 . 9 . 7 . 4 - . .",
        .arpeggio = "0 4 7 0 4 7 0 4 7 0 4 7 9 7 4 2",
        .verse = {.kick = "x...x...x...x.x.", .snare = "....x.......x...", .hat = "x.x.x.x.x.x.x.x."},
        .drop = {.kick = "x...x...x...x.x.", .snare = "....x.......x...", .hat = "xxxxxxxxxxxxxxxx",
                 .openHat = "..x...x...x...x.", .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 550, .leadWave = Waveform::Saw,
                   .leadCutoffHz = 3500, .padCutoffHz = 1600}}},
      // Floating in space: a half-time kick, long breaks, i-VI-III-v with
      // sevenths, two bars a chord.
      {scene::kMoonRaiders,
       {.title = scene::kMoonRaiders, .rootMidi = 34, .scale = kMinor, .chords = {0, 5, 2, 4}, .barsPerChord = 2,
        .sevenths = true,
        .opening = {{Intro, 8}, {Break, 8}, {Verse, 8}},
        .cycle = {{Drop, 8}, {Break, 8}, {Verse, 8}},
        .outroBars = 8,
        .bass = "0 - - - . . 4 - 0 - - - 6 - 4 -",
        .lead = "4 - - - 2 - 0 - | -1 - - - - - . .",
        .answer = "6 - - - 7 - 9 - | 7 - - - 4 - - -",
        .arpeggio = "0 . . . 4 . . . 6 . . . 9 . . .",
        .verse = {.kick = "x.......x.x.....", .snare = "........x.......", .hat = "..x..x....x..x..",
                  .openHat = "x..............."},
        .drop = {.kick = "x.......x.x...x.", .snare = "........x.......", .hat = "..x..x....x..x..",
                 .openHat = "x.......x.......", .clap = "........x......."},
        .voices = {.bassWave = Waveform::Sine, .bassCutoffHz = 250, .leadWave = Waveform::Triangle,
                   .leadCutoffHz = 2000, .padCutoffHz = 700}}},
      // The hardest and fastest: a broken breakbeat over a growling held bass,
      // i-III-VII-v.
      {scene::kCosmicGrowl,
       {.title = scene::kCosmicGrowl, .rootMidi = 29, .scale = kMinor, .chords = {0, 2, 6, 4}, .barsPerChord = 1,
        .sevenths = false,
        .opening = {{Intro, 4}, {Drop, 16}},
        .cycle = {{Break, 4}, {Build, 4}, {Drop, 16}, {Verse, 8}},
        .outroBars = 4,
        .bass = "0 - - - - - - - 0 - - - 1 - - -",
        .lead = "0 . 4 . 7 . 11 . | 9 - 7 - 4 - . .",
        .answer = "7 . 4 . 2 . 0 . | 1 - 2 - 4 - . .",
        .arpeggio = "0 7 4 7 0 7 4 7 2 9 4 9 2 9 4 9",
        .verse = {.kick = "x.....x...x.....", .snare = "....x..x.x..x...", .hat = "x.x.x.x.x.x.x.x."},
        .drop = {.kick = "x.........x.x...", .snare = "....x..o.x..x..o", .hat = "xxxxxxxxxxxxxxxx",
                 .clap = "....x.......x..."},
        .voices = {.bassWave = Waveform::Saw, .bassCutoffHz = 450, .leadWave = Waveform::Square,
                   .leadCutoffHz = 3000, .padCutoffHz = 1000}}},
  };
  return arrangements;
}

// Long enough for the slowest run through the level and the fade after the win.
int SongBars(const BuiltinLevelInfo& info) {
  const double seconds = info.x.max / 10.4 + 12.0;
  return static_cast<int>(seconds * info.bpm / 240.0) + 1;
}

synth::Song Score(const BuiltinLevelInfo& info) {
  return SongArranger(Arrangements().at(info.sceneName), info.bpm, info.swing).Arrange(SongBars(info));
}

}  // namespace

std::shared_ptr<bp::AudioClip> BuiltinSong(const BuiltinLevelInfo& level) {
  // Kept in memory, so a restart after a death plays on at once, and on disk,
  // so a later run reads the song instead of synthesising it. 16-bit samples
  // halve what a song holds. The samples are made on the first read: a
  // headless run that only times the song, or a song list nobody plays from,
  // costs no synthesis.
  static std::map<std::string, std::shared_ptr<bp::AudioClip>> cache;
  auto& clip = cache[level.sceneName];
  if (!clip)
    clip = synth::SongCache::Deferred(Score(level), kBuiltinSongRate, bp::SampleFormat::Int16, bp::App::CachePath());
  return clip;
}

std::shared_ptr<bp::AudioClip> BuiltinSong(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? BuiltinSong(*info) : nullptr;
}

std::optional<bp::synth::Song> BuiltinSongScore(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  if (!info) return std::nullopt;
  return Score(*info);
}

const SongArrangement* BuiltinSongArrangement(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? &Arrangements().at(info->sceneName) : nullptr;
}

int BuiltinSongBars(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? SongBars(*info) : 0;
}

const char* BuiltinSongTitle(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? Arrangements().at(info->sceneName).title : "";
}

}  // namespace beatpath
