/*
 * Turns note names into MIDI numbers and pattern text into notes on a step grid. Parse cuts the
 * text at white space; a token made up wholly of hit, rest and hold characters takes one step per
 * character, and another token is a note or chord of one step. The step counter stamps each note,
 * becomes the pattern's length and places an error.
 */
#include "engine/audio/synth/Pattern.h"

#include <cctype>
#include <charconv>

namespace bp::synth {
namespace {

constexpr float kNormal = 0.8f;
constexpr float kAccent = 1.0f;
constexpr float kGhost = 0.45f;
constexpr float kHitNote = 60;  // pitch of a drum hit (drums ignore it)

bool IsRunChar(char c) { return c == 'x' || c == 'X' || c == 'o' || c == '.' || c == '-'; }

std::optional<float> ParsePitch(std::string_view token) {
  if (auto n = NoteNumber(token)) return static_cast<float>(*n);
  int value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The number must fill the token, so "60x" is refused and not read as 60.
  if (ec == std::errc() && end == token.data() + token.size() && value >= 0 && value <= 127)
    return static_cast<float>(value);
  return std::nullopt;
}

}  // namespace

std::optional<int> NoteNumber(std::string_view name) {
  if (name.size() < 2) return std::nullopt;
  // Semitones above C, since octaves are counted from C.
  static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kOffsets[letter - 'A'];
  size_t i = 1;
  // Only a lower-case b is a flat: "Bb3" starts at 11 and drops to 10.
  if (name[i] == '#') { ++semitone; ++i; }
  else if (name[i] == 'b') { --semitone; ++i; }
  if (i >= name.size()) return std::nullopt;
  int octave = 0;
  auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  if (ec != std::errc() || end != name.data() + name.size() || octave < -1 || octave > 9) return std::nullopt;
  // The semitone may leave the octave: "Cb4" is 5 * 12 - 1 = 59, the same as B3. G9 gives 127, the
  // highest accepted.
  const int note = (octave + 1) * 12 + semitone;
  if (note < 0 || note > 127) return std::nullopt;
  return note;
}

std::optional<Pattern> Pattern::Parse(std::string_view text, std::string* error) {
  Pattern p;
  int step = 0;
  // The notes begun on the last sounding step, which a "-" lengthens.
  size_t lastStart = 0, lastEnd = 0;
  auto fail = [&](std::string_view token) -> std::optional<Pattern> {
    if (error) *error = "\"" + std::string(token) + "\" at step " + std::to_string(step) + " is not a note, hit, rest or hold";
    return std::nullopt;
  };
  // An empty range, so a hold after a rest lengthens nothing but still takes up its step.
  auto rest = [&] { lastStart = lastEnd = p.notes.size(); };
  // "C4+E4 - -" gives both notes a length of 3, in a pattern of 3 steps.
  auto hold = [&] {
    for (size_t i = lastStart; i < lastEnd; ++i) ++p.notes[i].lengthSteps;
  };
  auto begin = [&] { lastStart = p.notes.size(); };
  auto end = [&] { lastEnd = p.notes.size(); };

  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    size_t stop = pos;
    while (stop < text.size() && !std::isspace(static_cast<unsigned char>(text[stop]))) ++stop;
    std::string_view token = text.substr(pos, stop - pos);
    pos = stop;
    // The token is empty when the text ends in white space. A bar line takes no step and leaves
    // the hold range alone.
    if (token.empty() || token == "|") continue;

    bool run = true;
    for (char c : token) run = run && IsRunChar(c);
    if (run) {
      for (char c : token) {
        if (c == '.') rest();
        else if (c == '-') hold();
        else {
          begin();
          p.notes.push_back({step, kHitNote, c == 'X' ? kAccent : c == 'o' ? kGhost : kNormal, 1});
          end();
        }
        ++step;
      }
      continue;
    }

    bool accent = false;
    // The mark stands at the end of the token and accents the whole chord: "C4+E4!" raises both
    // notes.
    if (token.back() == '!') {
      accent = true;
      token.remove_suffix(1);
    }
    begin();
    size_t from = 0;
    // Running up to and including the size makes a trailing plus, as in "C4+", yield an empty last
    // pitch, which is refused.
    while (from <= token.size()) {
      size_t plus = token.find('+', from);
      if (plus == std::string_view::npos) plus = token.size();
      auto pitch = ParsePitch(token.substr(from, plus - from));
      if (!pitch) return fail(token);
      p.notes.push_back({step, *pitch, accent ? kAccent : kNormal, 1});
      from = plus + 1;
    }
    end();
    ++step;
  }
  p.lengthSteps = step;
  return p;
}

}  // namespace bp::synth
