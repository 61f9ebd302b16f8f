/*
 * Turns a SongArrangement into a score bar by bar. Arrange sets up the tracks, reads the drum
 * patterns and figures once, then walks the sections that Plan lays out and hands each bar to
 * PlaceBar. Drums and figures go straight into the song, while pad chords are only collected:
 * PlacePads writes them last, since it must see neighbouring bars to join equal chords. Figures
 * stay in scale steps until Pitch makes MIDI notes of them, so they follow the chord of the bar
 * they land in.
 */
#include "game/content/songs/SongArranger.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "engine/core/App.h"

namespace beatpath {

namespace synth = bp::synth;

namespace {

// Figure::bars() has the same 16 written out, and the placing code adds step offsets to
// song.Bar(), so a change here has to be made there too.
constexpr int kStepsPerBar = 16;
constexpr float kNormal = 0.8f;
constexpr float kAccent = 1.0f;

// Where each part plays, in scale steps above the key's root.
constexpr int kPadSteps = 7;     // an octave over the bass
constexpr int kMelodySteps = 14;  // two octaves over the bass

synth::Pattern ReadDrums(const char* text, const std::string& song) {
  std::string error;
  auto pattern = synth::Pattern::Parse(text ? text : "", &error);
  if (pattern) return *pattern;
  bp::Log::Write("Song \"" + song + "\": drum pattern " + error + "; left out");
  return {};
}

// A drum pattern that rolls harder through a build: a snare every half
// bar, then every beat, every half-beat and every quarter-beat.
const char* BuildRoll(int index, int bars) {
  // Eight bars give two to each stage; six run through stages 0, 1, 2, 3, 3, 3. Builds under four
  // bars skip the early stages so that they still end on the thickest roll: two bars play stages 2
  // and 3.
  const int quarter = std::max(1, bars / 4);
  const int stage = std::min(3, index / quarter + (bars < 4 ? 4 - bars : 0));
  static const char* rolls[4] = {"....x.......x...", "x...x...x...x...", "x.x.x.x.x.x.x.x.", "xxxxxxxxxxxxxxxx"};
  return rolls[stage];
}

}  // namespace

struct SongArranger::Parts {
  int kick, snare, hat, openHat, clap, bass, lead, pad, pluck;
  synth::Pattern verseKick, verseSnare, verseHat, verseOpenHat, verseClap;
  synth::Pattern dropKick, dropSnare, dropHat, dropOpenHat, dropClap;
  synth::Pattern beatKick, halfKick, crash;
  Figure bassLine, melody, reply, arpeggio, pedal, held;
};

// Only a reference to the arrangement is kept, so it has to outlive the arranger; a temporary
// would be left dangling.
SongArranger::SongArranger(const SongArrangement& arrangement, float bpm, float swing)
    : arrangement_(arrangement), bpm_(bpm), swing_(swing) {}

// Each token but "|" takes one step. For example "4! - . 2" gives scale step 4 at step 0, two
// steps long at velocity 1.0, then scale step 2 at step 3, one long at 0.8: four steps in all.
SongArranger::Figure SongArranger::ReadFigure(const char* text, const std::string& song) {
  Figure figure;
  std::string_view rest = text ? text : "";
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t last = kNone;  // the note a "-" lengthens
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find(' '), rest.size());
    std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    if (token == "|") continue;
    if (token == "-") {
      // A hold after a rest, or before any note, has nothing to lengthen yet still takes its step,
      // so later notes keep their place. A "|" leaves the last note in force, so a hold can run
      // across a bar line.
      if (last != kNone) ++figure.notes[last].lengthSteps;
      ++figure.steps;
      continue;
    }
    if (token == ".") {
      last = kNone;
      ++figure.steps;
      continue;
    }
    const bool accent = token.back() == '!';
    if (accent) token.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || ptr != token.data() + token.size()) {
      bp::Log::Write("Song \"" + song + "\": \"" + std::string(token) + "\" at step " + std::to_string(figure.steps) +
                     " is not a scale step, hold or rest; read as a rest");
      last = kNone;
      ++figure.steps;
      continue;
    }
    figure.notes.push_back({figure.steps, value, 1, accent ? kAccent : kNormal});
    last = figure.notes.size() - 1;
    ++figure.steps;
  }
  return figure;
}

// Counts bars from the start of the song, not of the section, so the chord loop runs on across
// section changes. With four chords of two bars each, bar 9 gives 9 / 2 = 4, which wraps to the
// first chord.
int SongArranger::ChordDegree(int bar) const {
  const auto& chords = arrangement_.chords;
  if (chords.empty()) return 0;
  const int per = std::max(1, arrangement_.barsPerChord);
  return chords[static_cast<size_t>((bar / per) % static_cast<int>(chords.size()))];
}

int SongArranger::Pitch(int degree) const {
  // Rounds down for negative degrees too, where plain division would round towards zero and give a
  // negative scale index. Degree -2 gives octave -(8 / 7) = -1 and within 5: in kMinor that is 8 -
  // 12, four semitones below the root.
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int within = degree - 7 * octave;
  return arrangement_.rootMidi + 12 * octave + arrangement_.scale[static_cast<size_t>(within)];
}

std::vector<int> SongArranger::ChordAt(int bar) const {
  const int root = kPadSteps + ChordDegree(bar);
  std::vector<int> chord = {Pitch(root), Pitch(root + 2), Pitch(root + 4)};
  if (arrangement_.sevenths) chord.push_back(Pitch(root + 6));
  return chord;
}

std::vector<SectionSpan> SongArranger::Plan(int bars) const {
  std::vector<SectionSpan> plan;
  // The outro takes at most a quarter of the song but at least one bar. The inner max keeps the
  // upper bound from falling below the lower, which std::clamp does not allow.
  const int outro = std::clamp(arrangement_.outroBars, 1, std::max(1, bars / 4));
  int placed = 0;
  auto add = [&](SectionSpan span) {
    const int room = bars - outro - placed;
    if (room <= 0 || span.bars <= 0) return false;
    plan.push_back({span.section, std::min(span.bars, room)});
    placed += plan.back().bars;
    return true;
  };
  for (const SectionSpan& span : arrangement_.opening) add(span);
  bool any = !arrangement_.cycle.empty();
  // A full pass that adds nothing ends the loop, so a cycle of empty spans cannot spin forever.
  // add comes before `any` in the expression, or short-circuiting would skip the later spans. For
  // 40 bars with an outro of 4, an opening of 8 and a cycle of 8 and 16, the plan is 8, 8, 16, 4,
  // 4.
  while (any && placed < bars - outro) {
    any = false;
    for (const SectionSpan& span : arrangement_.cycle) any = add(span) || any;
  }
  // Whatever is left goes to the outro, so the spans add up to `bars` even with no cycle to fill
  // the middle.
  if (bars - placed > 0) plan.push_back({SongSection::Outro, bars - placed});
  return plan;
}

// Adds the notes of the figure's bar `figureBar` at song bar `bar`, pitched
// on that bar's chord, none ringing past the section's end.
void SongArranger::PlaceFigure(synth::Song& song, int track, const Figure& figure, int figureBar, int bar,
                               int octaveSteps, float velocity, int64_t sectionEnd) const {
  const int from = figureBar * kStepsPerBar;
  const int chord = ChordDegree(bar);
  for (const FigureNote& n : figure.notes) {
    // A note belongs to the bar it starts in and takes that bar's chord, even when it is held into
    // the next.
    if (n.step < from || n.step >= from + kStepsPerBar) continue;
    const int64_t at = song.Bar(bar) + (n.step - from);
    const int64_t length = std::min<int64_t>(n.lengthSteps, sectionEnd - at);
    if (length <= 0) continue;
    song.AddNote(track, at, static_cast<float>(Pitch(octaveSteps + chord + n.scaleStep)), static_cast<float>(length),
                 n.velocity * velocity);
  }
}

void SongArranger::PlaceDrums(synth::Song& song, int track, const synth::Pattern& pattern, int bar,
                              float velocity) const {
  if (pattern.notes.empty()) return;
  const int bars = std::max(1, (pattern.lengthSteps + kStepsPerBar - 1) / kStepsPerBar);
  // Chosen by song bar, while figures go by the bar within their section, so a two-bar groove
  // keeps its phase across sections. A 20-step pattern counts as two bars.
  const int from = (bar % bars) * kStepsPerBar;
  for (const synth::PatternNote& n : pattern.notes)
    if (n.step >= from && n.step < from + kStepsPerBar)
      song.AddNote(track, song.Bar(bar) + (n.step - from), n.midiNote, static_cast<float>(n.lengthSteps),
                   n.velocity * velocity);
}

void SongArranger::PlaceBar(synth::Song& song, const Parts& p, SongSection section, int index, int sectionBars,
                            int bar, int64_t sectionEnd, std::vector<PadBar>& pads) const {
  auto padChord = [&](float velocity) { pads.push_back({bar, static_cast<int>(sectionEnd), velocity}); };
  auto figure = [&](int track, const Figure& f, int octaveSteps, float velocity) {
    PlaceFigure(song, track, f, index % f.bars(), bar, octaveSteps, velocity, sectionEnd);
  };
  switch (section) {
    case SongSection::Intro: {
      // An odd length gives the spare bar to the first half: of five bars, the grooves enter at
      // index 3. A one-bar intro never gets to them.
      const bool secondHalf = 2 * index >= sectionBars;
      PlaceDrums(song, p.hat, p.verseHat, bar, 0.6f);
      PlaceDrums(song, p.kick, secondHalf ? p.verseKick : p.halfKick, bar, 0.85f);
      padChord(0.8f);
      figure(p.bass, secondHalf ? p.bassLine : p.held, 0, 0.8f);
      break;
    }
    case SongSection::Verse:
      PlaceDrums(song, p.kick, p.verseKick, bar, 1.0f);
      PlaceDrums(song, p.snare, p.verseSnare, bar, 1.0f);
      PlaceDrums(song, p.hat, p.verseHat, bar, 1.0f);
      PlaceDrums(song, p.openHat, p.verseOpenHat, bar, 1.0f);
      PlaceDrums(song, p.clap, p.verseClap, bar, 1.0f);
      figure(p.bass, p.bassLine, 0, 1.0f);
      figure(p.pluck, p.arpeggio, kMelodySteps, 0.75f);
      padChord(1.0f);
      break;
    case SongSection::Build: {
      // Over eight bars this climbs from 0.5625 to 1.0. As each bar has its own strength,
      // PlacePads strikes the chord again in each bar of a build.
      const float rise = 0.5f + 0.5f * static_cast<float>(index + 1) / static_cast<float>(sectionBars);
      PlaceDrums(song, p.kick, p.beatKick, bar, 1.0f);
      song.Place(p.snare, BuildRoll(index, sectionBars), song.Bar(bar), {.velocity = rise});
      PlaceDrums(song, p.hat, p.verseHat, bar, 1.0f);
      figure(p.bass, p.pedal, 0, 1.0f);
      figure(p.pluck, p.arpeggio, kMelodySteps + (2 * index >= sectionBars ? 7 : 0), rise);
      padChord(rise);
      break;
    }
    case SongSection::Drop: {
      if (index == 0) PlaceDrums(song, p.openHat, p.crash, bar, 1.0f);
      else PlaceDrums(song, p.openHat, p.dropOpenHat, bar, 1.0f);
      PlaceDrums(song, p.kick, p.dropKick, bar, 1.0f);
      PlaceDrums(song, p.snare, p.dropSnare, bar, 1.0f);
      PlaceDrums(song, p.hat, p.dropHat, bar, 1.0f);
      PlaceDrums(song, p.clap, p.dropClap, bar, 1.0f);
      figure(p.bass, p.bassLine, 0, 1.0f);
      // The lead's two figures take turns.
      const Figure& line = (index / p.melody.bars()) % 2 == 0 ? p.melody : p.reply;
      // With two-bar figures, bars 0 and 1 of the drop play the melody, 2 and 3 the reply, 4 and 5
      // the melody again. An empty melody counts as one bar, so the division above never meets
      // zero.
      PlaceFigure(song, p.lead, line, index % line.bars(), bar, kMelodySteps, 1.0f, sectionEnd);
      padChord(1.0f);
      break;
    }
    case SongSection::Break:
      if (index % 2 == 0) PlaceDrums(song, p.hat, p.verseHat, bar, 0.5f);
      figure(p.bass, p.held, 0, 0.7f);
      figure(p.pluck, p.arpeggio, kMelodySteps, 0.6f);
      padChord(1.0f);
      break;
    case SongSection::Outro: {
      // Four bars fade 1.0, 0.8, 0.6, 0.4: the last bar stays above 0.2, and the pad is struck
      // anew in each.
      const float fade = 1.0f - 0.8f * static_cast<float>(index) / static_cast<float>(sectionBars);
      PlaceDrums(song, p.kick, p.verseKick, bar, fade);
      PlaceDrums(song, p.hat, p.verseHat, bar, fade);
      figure(p.bass, p.bassLine, 0, fade);
      padChord(fade);
      break;
    }
  }
}

// A chord that goes on into the next bar of its section at the same
// strength is held rather than struck again.
void SongArranger::PlacePads(synth::Song& song, int track, const std::vector<PadBar>& pads) const {
  // Each pass takes one run of bars and writes it as one chord. Chords are compared by their
  // notes, so equal neighbours in the chord loop join too, while the section end keeps a chord
  // from running over into the next section.
  for (size_t i = 0; i < pads.size();) {
    const std::vector<int> chord = ChordAt(pads[i].bar);
    size_t next = i + 1;
    while (next < pads.size() && pads[next].bar == pads[next - 1].bar + 1 &&
           pads[next].sectionEnd == pads[i].sectionEnd && pads[next].velocity == pads[i].velocity &&
           ChordAt(pads[next].bar) == chord)
      ++next;
    const float length = static_cast<float>(kStepsPerBar * (pads[next - 1].bar - pads[i].bar + 1));
    for (int note : chord)
      song.AddNote(track, song.Bar(pads[i].bar), static_cast<float>(note), length, kNormal * pads[i].velocity);
    i = next;
  }
}

synth::Song SongArranger::Arrange(int bars) const {
  const SongArrangement& a = arrangement_;
  const std::string title = a.title;
  synth::Song song(title, bpm_);
  song.SetSwing(swing_);

  synth::SynthPatch bassPatch = synth::SynthPatch::Bass();
  bassPatch.wave = a.voices.bassWave;
  bassPatch.cutoffHz = a.voices.bassCutoffHz;
  synth::SynthPatch leadPatch = synth::SynthPatch::Lead();
  leadPatch.wave = a.voices.leadWave;
  leadPatch.cutoffHz = a.voices.leadCutoffHz;
  synth::SynthPatch padPatch = synth::SynthPatch::Pad();
  padPatch.cutoffHz = a.voices.padCutoffHz;

  Parts p{};
  p.kick = song.AddTrack("kick", std::make_shared<synth::Drum>(synth::DrumKind::Kick));
  p.snare = song.AddTrack("snare", std::make_shared<synth::Drum>(synth::DrumKind::Snare), {.gain = 0.55f});
  p.hat = song.AddTrack("hat", std::make_shared<synth::Drum>(synth::DrumKind::HiHat), {.gain = 0.35f, .pan = 0.3f});
  p.openHat = song.AddTrack("open hat", std::make_shared<synth::Drum>(synth::DrumKind::OpenHat),
                            {.gain = 0.25f, .pan = -0.3f});
  p.clap = song.AddTrack("clap", std::make_shared<synth::Drum>(synth::DrumKind::Clap), {.gain = 0.4f, .pan = -0.2f});
  p.bass = song.AddTrack("bass", std::make_shared<synth::SynthInstrument>(bassPatch), {.gain = 0.6f});
  p.lead = song.AddTrack("lead", std::make_shared<synth::SynthInstrument>(leadPatch),
                         {.gain = 0.28f, .pan = -0.15f, .echoSteps = 3});
  // Three or four voices at once: each a little quieter than the one note was.
  p.pad = song.AddTrack("pad", std::make_shared<synth::SynthInstrument>(padPatch), {.gain = 0.14f});
  p.pluck = song.AddTrack("pluck", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pluck()),
                          {.gain = 0.2f, .pan = 0.25f, .echoSteps = 3});

  // Read once per score rather than once per bar, so that a bad pattern is logged a single time.
  p.verseKick = ReadDrums(a.verse.kick, title);
  p.verseSnare = ReadDrums(a.verse.snare, title);
  p.verseHat = ReadDrums(a.verse.hat, title);
  p.verseOpenHat = ReadDrums(a.verse.openHat, title);
  p.verseClap = ReadDrums(a.verse.clap, title);
  p.dropKick = ReadDrums(a.drop.kick, title);
  p.dropSnare = ReadDrums(a.drop.snare, title);
  p.dropHat = ReadDrums(a.drop.hat, title);
  p.dropOpenHat = ReadDrums(a.drop.openHat, title);
  p.dropClap = ReadDrums(a.drop.clap, title);
  p.beatKick = ReadDrums("x...x...x...x...", title);
  p.halfKick = ReadDrums("x.......x.......", title);
  p.crash = ReadDrums("X...............", title);
  p.bassLine = ReadFigure(a.bass, title);
  p.melody = ReadFigure(a.lead, title);
  p.reply = ReadFigure(a.answer, title);
  p.arpeggio = ReadFigure(a.arpeggio, title);
  p.pedal = ReadFigure("0 . 0 . 0 . 0 . 0 . 0 . 0 . 0 .", title);
  p.held = ReadFigure("0 - - - - - - - - - - - - - - -", title);

  song.SetLengthBars(bars);
  std::vector<PadBar> pads;
  int bar = 0;
  for (const SectionSpan& span : Plan(bars)) {
    const int64_t end = song.Bar(bar + span.bars);
    for (int i = 0; i < span.bars; ++i) PlaceBar(song, p, span.section, i, span.bars, bar + i, end, pads);
    bar += span.bars;
  }
  PlacePads(song, p.pad, pads);
  return song;
}

}  // namespace beatpath
