// The step sequencer: tracks of instruments playing patterns on a grid of
// steps, rendered into one stereo clip.
//
//   synth::Song song("Neon Run", 128);                 // 128 BPM, 4 steps a beat
//   int kick = song.AddTrack("kick", std::make_shared<synth::Drum>(synth::DrumKind::Kick));
//   int bass = song.AddTrack("bass", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Bass()),
//                            {.gain = 0.8f});
//   song.Place(kick, "x... x... x... x...", song.Bar(0), {.repeats = 8});
//   song.Place(bass, "A1 - . A1 . A1 C2 - | E2 - . E2 . D2 C2 -", song.Bar(0), {.repeats = 4});
//   std::shared_ptr<AudioClip> clip = song.Render();
//
// A pattern that does not parse is logged (with the song, track and token) and
// left out; the rest of the song still renders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/Instrument.h"
#include "engine/audio/synth/Pattern.h"

namespace bp::synth {

struct TrackSettings {
  float gain = 1.0f;
  float pan = 0.0f;           // -1 left .. 1 right
  float echoSteps = 0;        // 0: no echo; 3 = a dotted eighth at 4 steps a beat
  float echoFeedback = 0.35f;
  float echoMix = 0.3f;
};

struct Placement {
  int repeats = 1;            // the pattern again right after itself
  int transpose = 0;          // semitones
  float velocity = 1.0f;      // scales every note
};

class Song {
 public:
  explicit Song(std::string name, float bpm = 120, int stepsPerBeat = 4, int beatsPerBar = 4);

  const std::string& name() const { return name_; }
  float bpm() const { return bpm_; }
  int stepsPerBeat() const { return stepsPerBeat_; }
  int stepsPerBar() const { return stepsPerBeat_ * beatsPerBar_; }
  double secondsPerStep() const { return 60.0 / (static_cast<double>(bpm_) * stepsPerBeat_); }
  // The first step of a bar or beat (counted from 0).
  int64_t Bar(int bar) const { return static_cast<int64_t>(bar) * stepsPerBar(); }
  int64_t Beat(int beat) const { return static_cast<int64_t>(beat) * stepsPerBeat_; }
  // When a step starts, in seconds (swing included).
  double StepTime(int64_t step) const;

  // Delays every second step by this fraction of a step (0..0.5).
  void SetSwing(float amount);
  // The song lasts at least this many bars (silence after the last note).
  void SetLengthBars(int bars);
  // The end of the last placed pattern (closing rests included) or note, or
  // the set length, whichever is later.
  int64_t lengthSteps() const;

  // A track; returns its index for Place and AddNote.
  int AddTrack(std::string name, std::shared_ptr<const Instrument> instrument, TrackSettings settings = {});
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Puts a pattern on a track from `atStep` on. False (logged, nothing
  // placed) for an unknown track or a pattern that does not parse.
  bool Place(int track, std::string_view pattern, int64_t atStep, Placement placement = {});
  bool Place(int track, const Pattern& pattern, int64_t atStep, Placement placement = {});
  // One note, `lengthSteps` long.
  bool AddNote(int track, int64_t step, float midiNote, float lengthSteps = 1, float velocity = 0.8f);

  // Renders every track into a stereo clip named after the song. A mix
  // louder than full scale is scaled down so nothing clips. Busy tracks are
  // rendered on several threads; the result does not depend on how many.
  std::shared_ptr<AudioClip> Render(int sampleRate = 48000) const;
  // The length in sample frames of what Render(sampleRate) makes, without
  // rendering: the content, the longest ringing note and the echoes dying away.
  int64_t RenderedFrames(int sampleRate = 48000) const;

  // A key for the clip Render(sampleRate) makes: it changes with the tempo,
  // swing, length, every track's settings, instrument and notes, and with
  // kSynthesisVersion. nullopt when an instrument cannot describe itself.
  std::optional<uint64_t> Fingerprint(int sampleRate) const;
  // Raised whenever a change to the synthesiser's code changes what a song
  // sounds like, so that kept renders of the old sound are not used.
  static constexpr int kSynthesisVersion = 1;

 private:
  struct ScheduledNote {
    int64_t step;
    float midiNote;
    float lengthSteps;
    float velocity;
  };
  struct Track {
    std::string name;
    std::shared_ptr<const Instrument> instrument;
    TrackSettings settings;
    std::vector<ScheduledNote> notes;
  };
  struct Event;
  bool CheckTrack(int track) const;
  void RenderTrackNotes(size_t trackIndex, int rate, std::vector<float>& mono) const;

  std::string name_;
  float bpm_;
  int stepsPerBeat_;
  int beatsPerBar_;
  float swing_ = 0;
  int64_t minimumSteps_ = 0;
  int64_t placedEnd_ = 0;  // end of the last pattern placed
  std::vector<Track> tracks_;
};

}  // namespace bp::synth
