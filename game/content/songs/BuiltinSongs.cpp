// Every song follows one plan: an intro of drums and bass, then verses and
// choruses that add the lead and the pad, over a four-chord loop in the
// song's key. The levels differ in tempo, key, mode, groove and patches.

#include "game/content/songs/BuiltinSongs.h"

#include <array>
#include <map>
#include <string>

#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Song.h"
#include "engine/audio/synth/SongCache.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "game/common/GameWords.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"

namespace beatpath {

namespace {

namespace synth = bp::synth;

struct SongStyle {
  const char* title;
  int rootMidi;                 // the key's root, in the bass octave
  std::array<int, 4> chords;    // scale degrees of the chord roots (0 = root)
  bool minor;
  const char* kick;             // one bar, 16 steps
  const char* hat;
  const char* snare;
  int leadShape;                // which melody figure
  float swing;
};

const std::map<std::string, SongStyle>& Styles() {
  static const std::map<std::string, SongStyle> styles = {
      {scene::kDelightfulDance, {scene::kDelightfulDance, 36, {0, 5, 3, 4}, false, "x... x... x... x...", "..x. ..x. ..x. ..x.", ".... x... .... x...", 0, 0.0f}},
      {scene::kOverworld, {scene::kOverworld, 38, {0, 3, 4, 0}, false, "x... ..x. x... ..x.", "x.x. x.x. x.x. x.x.", ".... x... .... x...", 1, 0.12f}},
      {scene::kBlipStream, {scene::kBlipStream, 40, {0, 5, 6, 4}, true, "x... x... x... x..x", "..xx ..x. ..xx ..x.", ".... x... .... x.x.", 2, 0.0f}},
      {scene::kAircraft, {scene::kAircraft, 33, {0, 6, 5, 4}, true, "x..x ..x. x... ..x.", "..x. ..x. ..x. ..xx", ".... x... .... x...", 3, 0.0f}},
      {scene::kElectrobrawl, {scene::kElectrobrawl, 35, {0, 0, 5, 6}, true, "x.x. x... x.x. x...", "xxxx xxxx xxxx xxxx", ".... x... .... x...", 0, 0.0f}},
      {scene::kShadowSiege, {scene::kShadowSiege, 31, {0, 1, 5, 4}, true, "x... x..x x... x...", "..x. ..x. ..x. ..x.", ".... x..x .... x...", 1, 0.0f}},
      {scene::kSusConfusion, {scene::kSusConfusion, 37, {0, 3, 1, 6}, true, "x..x x... x..x x...", "x.xx x.x. x.xx x.x.", ".... x... ..x. x...", 2, 0.18f}},
      {scene::kAmpItUp, {scene::kAmpItUp, 40, {0, 4, 5, 3}, false, "x... x... x... x...", "xxxx xxxx xxxx xxxx", ".... x... .... x...", 3, 0.0f}},
      {scene::kMoonRaiders, {scene::kMoonRaiders, 34, {0, 5, 3, 6}, true, "x... .... x.x. ....", "..x. .x.. ..x. .x..", ".... x... .... x...", 0, 0.1f}},
      {scene::kCosmicGrowl, {scene::kCosmicGrowl, 29, {0, 6, 5, 1}, true, "x... ..x. ..x. x...", "x.x. x.xx x.x. x.xx", ".... x... .... x...", 1, 0.0f}},
  };
  return styles;
}

const char* NoteName(int midi) {
  static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return names[((midi % 12) + 12) % 12];
}

std::string Note(int midi) { return std::string(NoteName(midi)) + std::to_string(midi / 12 - 1); }

int Degree(const SongStyle& s, int degree) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree / 7;
  const int d = degree % 7;
  return s.rootMidi + 12 * octave + (s.minor ? minor[d] : major[d]);
}

// One bar of bass on a chord root: root, octave and fifth in the groove.
std::string BassBar(const SongStyle& s, int degree) {
  const int root = Degree(s, degree);
  const std::string r = Note(root), o = Note(root + 12), f = Note(root + 7);
  return r + " - . " + r + " . " + o + " " + r + " - " + f + " - . " + r + " . " + o + " " + f + " -";
}

// Fills a bar's pattern with rests up to 16 steps.
std::string Bar16(std::string bar) {
  int tokens = 0;
  bool inToken = false;
  for (char c : bar) {
    if (c != ' ' && !inToken) ++tokens;
    inToken = c != ' ';
  }
  for (; tokens < 16; ++tokens) bar += " .";
  return bar;
}

// One bar of melody over a chord: four figures to choose from.
std::string LeadBarFigure(const SongStyle& s, int degree, int shape, int bar) {
  const int base = 14 + degree;  // two octaves above the bass
  auto n = [&](int step) { return Note(Degree(s, base + step)); };
  switch ((shape + bar) % 4) {
    case 0: return n(0) + " - " + n(2) + " . " + n(4) + " - . " + n(2) + " " + n(0) + " - . " + n(4) + " - " + n(2) + " .";
    case 1: return n(4) + " . " + n(4) + " " + n(2) + " - . " + n(0) + " - " + n(2) + " . " + n(4) + " " + n(5) + " - . .";
    case 2: return n(0) + " " + n(2) + " " + n(4) + " " + n(7) + " - . " + n(4) + " . " + n(2) + " - " + n(0) + " . " + n(2) + " - . .";
    default: return n(7) + " - . " + n(5) + " " + n(4) + " - . . " + n(2) + " - " + n(4) + " . " + n(0) + " - . .";
  }
}

std::string LeadBar(const SongStyle& s, int degree, int shape, int bar) {
  return Bar16(LeadBarFigure(s, degree, shape, bar));
}

// A chord held for a bar: root, third and fifth.
std::string PadBar(const SongStyle& s, int degree) {
  return Note(Degree(s, 7 + degree)) + " - - - - - - - - - - - - - - -";
}

synth::Song Score(const BuiltinLevelInfo& info, const SongStyle& s) {
  synth::Song song(s.title, info.bpm);
  song.SetSwing(info.swing);
  const int kick = song.AddTrack("kick", std::make_shared<synth::Drum>(synth::DrumKind::Kick));
  const int snare = song.AddTrack("snare", std::make_shared<synth::Drum>(synth::DrumKind::Snare), {.gain = 0.55f});
  const int hat = song.AddTrack("hat", std::make_shared<synth::Drum>(synth::DrumKind::HiHat), {.gain = 0.35f, .pan = 0.3f});
  const int clap = song.AddTrack("clap", std::make_shared<synth::Drum>(synth::DrumKind::Clap), {.gain = 0.4f, .pan = -0.2f});
  const int bass = song.AddTrack("bass", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Bass()), {.gain = 0.6f});
  const int lead = song.AddTrack("lead", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Lead()),
                                 {.gain = 0.28f, .pan = -0.15f, .echoSteps = 3});
  const int pad = song.AddTrack("pad", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pad()), {.gain = 0.22f});
  const int pluck = song.AddTrack("pluck", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pluck()),
                                  {.gain = 0.2f, .pan = 0.25f, .echoSteps = 3});

  // Long enough for the slowest run through the level and the fade after the win.
  const double seconds = info.x.max / 10.4 + 12.0;
  const int bars = static_cast<int>(seconds * info.bpm / 240.0) + 1;
  song.SetLengthBars(bars);
  for (int bar = 0; bar < bars; ++bar) {
    const int64_t at = song.Bar(bar);
    const int degree = s.chords[static_cast<size_t>(bar % 4)];
    const int phrase = bar / 8;  // 8-bar phrases: intro, verse, chorus, break ...
    const bool intro = phrase == 0;
    const bool chorus = phrase % 3 == 2;
    const bool breakdown = phrase > 0 && phrase % 6 == 5;
    if (!breakdown) song.Place(kick, s.kick, at);
    if (!intro) song.Place(snare, s.snare, at);
    song.Place(hat, s.hat, at, {.velocity = breakdown ? 0.5f : 1.0f});
    if (chorus) song.Place(clap, ".... x... .... x...", at);
    song.Place(bass, BassBar(s, degree), at, {.velocity = breakdown ? 0.6f : 1.0f});
    if (!intro) song.Place(pad, PadBar(s, degree), at);
    if (chorus || breakdown) song.Place(lead, LeadBar(s, degree, s.leadShape, bar), at);
    else if (!intro) song.Place(pluck, LeadBar(s, degree, s.leadShape + 1, bar), at, {.transpose = 12, .velocity = 0.7f});
  }
  return song;
}

}  // namespace

std::shared_ptr<bp::AudioClip> BuiltinSong(const BuiltinLevelInfo& level) {
  // Kept in memory, so a restart after a death plays on at once, and on disk,
  // so a later run reads the song instead of synthesising it.
  // The samples are made on the first read: a headless run that only times
  // the song, or a song list nobody plays from, costs no synthesis.
  static std::map<std::string, std::shared_ptr<bp::AudioClip>> cache;
  auto& clip = cache[level.sceneName];
  if (!clip) clip = synth::SongCache::Deferred(Score(level, Styles().at(level.sceneName)), kBuiltinSongRate);
  return clip;
}

std::shared_ptr<bp::AudioClip> BuiltinSong(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? BuiltinSong(*info) : nullptr;
}

std::optional<bp::synth::Song> BuiltinSongScore(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  if (!info) return std::nullopt;
  return Score(*info, Styles().at(info->sceneName));
}

const char* BuiltinSongTitle(std::string_view sceneName) {
  const BuiltinLevelInfo* info = FindBuiltinLevel(sceneName);
  return info ? Styles().at(info->sceneName).title : "";
}

}  // namespace beatpath
