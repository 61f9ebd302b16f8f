// What a sequencer track plays: something that renders one note into a mono
// buffer. Tone instruments (SynthInstrument) and drum voices (Drum) are the
// two kinds; a song may bring its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace bp::synth {

struct NoteEvent {
  float midiNote = 60;       // may be fractional (a bend)
  float velocity = 1;        // 0..1
  float heldSeconds = 0.1f;  // from note on to note off
  uint32_t seed = 1;         // for noise, so every hit of a pattern differs a little
};

// Collects the values that decide how something sounds, for a cache key.
class SoundDescription {
 public:
  template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  SoundDescription& Add(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    bytes_.append(bytes, sizeof(T));
    return *this;
  }
  SoundDescription& Add(const std::string& text) {
    Add(text.size());
    bytes_ += text;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  // How long the note sounds in all (held time plus its release or decay).
  virtual float SoundingSeconds(const NoteEvent& note) const = 0;
  // Adds the note into `out` from its first sample on; `out` holds at most
  // SoundingSeconds of samples (less where the song ends).
  virtual void Render(const NoteEvent& note, int sampleRate, std::span<float> out) const = 0;
  // Notes that start and end together (a chord): `note` gives the velocity,
  // length and seed, `midiNotes` the pitches. By default each is rendered on
  // its own; an instrument may share its filter and envelope between them.
  virtual void RenderChord(std::span<const float> midiNotes, const NoteEvent& note, int sampleRate,
                           std::span<float> out) const {
    NoteEvent one = note;
    for (float pitch : midiNotes) {
      one.midiNote = pitch;
      Render(one, sampleRate, out);
      one.seed = one.seed * 747796405u + 2891336453u;
    }
  }
  // Adds every setting that changes the sound. False for an instrument that
  // cannot describe itself: songs that use it are never cached.
  virtual bool Describe(SoundDescription& /*out*/) const { return false; }
};

}  // namespace bp::synth
