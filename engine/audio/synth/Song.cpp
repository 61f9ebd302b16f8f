/*
 * Collects notes per track on a grid of steps and mixes them into one stereo float clip. Place and
 * AddNote store notes and do not render. Render fixes the clip's length through RenderedFrames,
 * then takes each track with notes through RenderTrackNotes, echo and pan into a shared stereo
 * sum, and limits the peak last. Seeds come from track and note positions, so the same song
 * renders with the same noise; Fingerprint hashes the inputs of that process into a key.
 */
#include "engine/audio/synth/Song.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <future>
#include <span>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// malloc_trim is a glibc extension, and AddressSanitizer replaces the allocator it would act on.
#define BP_TRIM_AFTER_RENDER 1
#include <malloc.h>
#endif

#include "engine/core/App.h"
#include "engine/core/Hash.h"

namespace bp::synth {

Song::Song(std::string name, float bpm, int stepsPerBeat, int beatsPerBar)
    : name_(std::move(name)),
      bpm_(bpm > 0 ? bpm : 120.0f),
      stepsPerBeat_(std::max(1, stepsPerBeat)),
      beatsPerBar_(std::max(1, beatsPerBar)) {
  // Written as a negation so that NaN is caught too.
  if (!(bpm > 0)) Log::Write("Song \"" + name_ + "\": tempo " + std::to_string(bpm) + " BPM, using 120");
}

double Song::StepTime(int64_t step) const {
  const double t = static_cast<double>(step) * secondsPerStep();
  // Odd steps come late by a fraction of a step: with steps of 0.125 s and a swing of 0.5, step 3
  // moves from 0.375 s to 0.4375 s. The limit of 0.5 in SetSwing keeps it ahead of step 4.
  return (step % 2 != 0) ? t + swing_ * secondsPerStep() : t;
}

void Song::SetSwing(float amount) { swing_ = std::clamp(amount, 0.0f, 0.5f); }

void Song::SetLengthBars(int bars) { minimumSteps_ = Bar(std::max(0, bars)); }

int64_t Song::lengthSteps() const {
  // placedEnd_ counts the rests that close a pattern, which the notes alone would not show.
  // Fractional notes round up: 1.5 steps from step 4 end at step 6.
  int64_t end = std::max(minimumSteps_, placedEnd_);
  for (const Track& t : tracks_)
    for (const ScheduledNote& n : t.notes)
      end = std::max(end, n.step + static_cast<int64_t>(std::ceil(n.lengthSteps)));
  return end;
}

int Song::AddTrack(std::string name, std::shared_ptr<const Instrument> instrument, TrackSettings settings) {
  tracks_.push_back({std::move(name), std::move(instrument), settings, {}});
  return static_cast<int>(tracks_.size()) - 1;
}

// Notes stored by Place and AddNote have passed this check, so the rendering code calls the
// instrument of a track with notes without testing it again.
bool Song::CheckTrack(int track) const {
  if (track >= 0 && track < trackCount() && tracks_[track].instrument) return true;
  Log::Write("Song \"" + name_ + "\": no track " + std::to_string(track) + " with an instrument");
  return false;
}

bool Song::Place(int track, std::string_view text, int64_t atStep, Placement placement) {
  if (!CheckTrack(track)) return false;
  std::string error;
  auto pattern = Pattern::Parse(text, &error);
  // Parsing finishes before anything is stored, so a bad token leaves the song as it was.
  if (!pattern) {
    Log::Write("Song \"" + name_ + "\", track \"" + tracks_[track].name + "\": " + error);
    return false;
  }
  return Place(track, *pattern, atStep, placement);
}

bool Song::Place(int track, const Pattern& pattern, int64_t atStep, Placement placement) {
  if (!CheckTrack(track)) return false;
  if (atStep < 0) {
    Log::Write("Song \"" + name_ + "\", track \"" + tracks_[track].name + "\": step " + std::to_string(atStep) +
               " is before the start");
    return false;
  }
  auto& notes = tracks_[track].notes;
  // A 16-step pattern placed at step 32 with 4 repeats ends at 32 + 64 = 96. The cast makes the
  // product 64 bits wide.
  placedEnd_ = std::max(placedEnd_, atStep + static_cast<int64_t>(std::max(0, placement.repeats)) * pattern.lengthSteps);
  for (int r = 0; r < std::max(0, placement.repeats); ++r) {
    const int64_t base = atStep + static_cast<int64_t>(r) * pattern.lengthSteps;
    for (const PatternNote& n : pattern.notes)
      notes.push_back({base + n.step, n.midiNote + static_cast<float>(placement.transpose),
                       static_cast<float>(n.lengthSteps), n.velocity * placement.velocity});
  }
  return true;
}

bool Song::AddNote(int track, int64_t step, float midiNote, float lengthSteps, float velocity) {
  if (!CheckTrack(track)) return false;
  if (step < 0 || !(lengthSteps > 0)) {
    Log::Write("Song \"" + name_ + "\", track \"" + tracks_[track].name + "\": note at step " +
               std::to_string(step) + " with length " + std::to_string(lengthSteps) + " left out");
    return false;
  }
  tracks_[track].notes.push_back({step, midiNote, lengthSteps, velocity});
  return true;
}

std::optional<uint64_t> Song::Fingerprint(int sampleRate) const {
  SoundDescription d;
  // The rate gets the same fallback as in Render, so 0 and 48000 share a key. A new setting that
  // affects the sound must be added here, or differing songs would get the same key.
  d.Add(kSynthesisVersion).Add(sampleRate > 0 ? sampleRate : 48000).Add(name_).Add(bpm_).Add(stepsPerBeat_);
  d.Add(beatsPerBar_).Add(swing_).Add(minimumSteps_).Add(placedEnd_).Add(tracks_.size());
  for (const Track& t : tracks_) {
    d.Add(t.name).Add(t.settings.gain).Add(t.settings.pan).Add(t.settings.echoSteps);
    d.Add(t.settings.echoFeedback).Add(t.settings.echoMix);
    if (!t.instrument->Describe(d)) return std::nullopt;
    // The count ahead of the notes keeps one track's notes from reading as the start of the next
    // track.
    d.Add(t.notes.size());
    for (const ScheduledNote& n : t.notes) d.Add(n.step).Add(n.midiNote).Add(n.lengthSteps).Add(n.velocity);
  }
  return Hash64(std::as_bytes(std::span<const char>(d.bytes())));
}

// One note or chord of a track, placed in the clip.
struct Song::Event {
  size_t start;   // first frame
  size_t length;  // frames
  NoteEvent note;
  std::vector<float> pitches;
};

// Renders a track's notes into `mono`. The notes are split, in order of
// start, into a fixed number of groups rendered side by side, each into its
// own short buffer; the buffers are then added in group order, so the result
// is the same on every machine whatever its number of cores.
void Song::RenderTrackNotes(size_t trackIndex, int rate, std::vector<float>& mono) const {
  const Track& t = tracks_[trackIndex];
  const double stepSeconds = secondsPerStep();
  const size_t frames = mono.size();
  std::vector<Event> events;
  for (size_t ni = 0; ni < t.notes.size();) {
    const ScheduledNote& n = t.notes[ni];
    // Notes that start and end together are one chord for the instrument.
    std::vector<float> pitches;
    // Only neighbours in stored order join a chord; equal notes with another one between them stay
    // separate events. The index of the first note also feeds the seed, so the order in which
    // notes were added can affect the noise.
    size_t next = ni;
    while (next < t.notes.size() && t.notes[next].step == n.step && t.notes[next].lengthSteps == n.lengthSteps &&
           t.notes[next].velocity == n.velocity)
      pitches.push_back(t.notes[next++].midiNote);
    // Every hit gets its own noise, the same on every render.
    const uint32_t seed = static_cast<uint32_t>((trackIndex + 1) * 2654435761u) ^ static_cast<uint32_t>(ni * 40503u + 1u);
    NoteEvent e{n.midiNote, n.velocity, static_cast<float>(n.lengthSteps * stepSeconds), seed | 1u};
    ni = next;
    const size_t start = static_cast<size_t>(std::llround(StepTime(n.step) * rate));
    // Together with the length limit below, this keeps each event inside the track buffer, which
    // the final addition relies on.
    if (start >= frames) continue;
    const size_t length =
        std::min(frames - start, static_cast<size_t>(std::ceil(t.instrument->SoundingSeconds(e) * rate)));
    events.push_back({start, length, e, std::move(pitches)});
  }
  // A group takes its start from its first event, so the events must be in order or the offset
  // into its buffer would go below zero. Stability fixes the order of equal starts, and with it
  // the order of the float additions.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });

  // Threads pay off once a track holds a few seconds of sound.
  constexpr size_t kGroups = 8;
  size_t soundingFrames = 0;
  for (const Event& ev : events) soundingFrames += ev.length * ev.pitches.size();
  // The threshold is 4 s of sound, 192000 frames at 48000 Hz, with a chord counted once per pitch.
  // Without events the sum is 0, which leaves one empty group.
  const size_t groups = soundingFrames >= 4 * static_cast<size_t>(rate) ? std::min(kGroups, events.size()) : 1;
  struct Group {
    size_t first = 0, last = 0;  // events
    size_t start = 0;            // frame of buffer[0]
    std::vector<float> buffer;
  };
  std::vector<Group> parts(groups);
  // Reads the shared events and writes only its own group's buffer, so no lock is needed. The
  // instrument is shared, though: its Render and RenderChord must bear calls from several threads
  // at once.
  auto render = [&](Group& g) {
    size_t end = g.start;
    for (size_t i = g.first; i < g.last; ++i) end = std::max(end, events[i].start + events[i].length);
    g.buffer.assign(end - g.start, 0.0f);
    for (size_t i = g.first; i < g.last; ++i) {
      const Event& ev = events[i];
      const std::span<float> out(g.buffer.data() + (ev.start - g.start), ev.length);
      if (ev.pitches.size() == 1) t.instrument->Render(ev.note, rate, out);
      else t.instrument->RenderChord(ev.pitches, ev.note, rate, out);
    }
  };
  for (size_t gi = 0; gi < groups; ++gi) {
    Group& g = parts[gi];
    // Integer division leaves no gaps: 10 events in 8 groups put two each in groups 3 and 7 and
    // one in each of the others.
    g.first = events.size() * gi / groups;
    g.last = events.size() * (gi + 1) / groups;
    g.start = g.first < g.last ? events[g.first].start : 0;
  }
  if (groups == 1) {
    render(parts[0]);
  } else {
    std::vector<std::future<void>> running;
    // std::ref is needed because std::async copies its arguments, and the buffer has to end up in
    // parts. The calling thread renders group 0 itself.
    for (size_t gi = 1; gi < groups; ++gi) running.push_back(std::async(std::launch::async, render, std::ref(parts[gi])));
    render(parts[0]);
    // Waits for the group and passes on an exception thrown in it.
    for (auto& r : running) r.get();
  }
  for (const Group& g : parts)
    for (size_t i = 0; i < g.buffer.size(); ++i) mono[g.start + i] += g.buffer[i];
}

int64_t Song::RenderedFrames(int sampleRate) const {
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  const double stepSeconds = secondsPerStep();
  double endSeconds = StepTime(lengthSteps());
  bool anyEcho = false;
  for (const Track& t : tracks_) {
    anyEcho = anyEcho || (t.settings.echoSteps > 0 && t.settings.echoMix > 0);
    for (const ScheduledNote& n : t.notes) {
      NoteEvent e{n.midiNote, n.velocity, static_cast<float>(n.lengthSteps * stepSeconds), 1};
      // A release or decay may ring past the last step, so the clip lasts until the latest note
      // has died away.
      endSeconds = std::max(endSeconds, StepTime(n.step) + t.instrument->SoundingSeconds(e));
    }
  }
  // Room for the repeats to fade; echoes that would sound later are cut off by the end of the
  // clip.
  if (anyEcho) endSeconds += 1.5;
  return static_cast<int64_t>(std::ceil(endSeconds * rate));
}

std::shared_ptr<AudioClip> Song::Render(int sampleRate) const {
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  const double stepSeconds = secondsPerStep();
  const size_t frames = static_cast<size_t>(RenderedFrames(rate));

  std::vector<float> stereo(frames * 2, 0.0f);
  std::vector<float> mono(frames);
  std::vector<float> echo;
  for (size_t ti = 0; ti < tracks_.size(); ++ti) {
    const Track& t = tracks_[ti];
    if (t.notes.empty()) continue;
    // The buffer is reused from track to track, and RenderTrackNotes adds to what it finds.
    std::fill(mono.begin(), mono.end(), 0.0f);
    RenderTrackNotes(ti, rate, mono);

    const TrackSettings& s = t.settings;
    if (s.echoSteps > 0 && s.echoMix > 0) {
      // At least one frame, so that the loop below reads only echo values already computed. Three
      // steps of 0.125 s at 48000 Hz make 18000 frames.
      const size_t delay = std::max<size_t>(1, static_cast<size_t>(std::llround(s.echoSteps * stepSeconds * rate)));
      const float feedback = std::clamp(s.echoFeedback, 0.0f, 0.95f);
      echo.assign(frames, 0.0f);
      // Each repeat feeds the next: with a mix of 0.3 and feedback of 0.5 they come at 0.3, 0.15
      // and 0.075 of the note. The limit of 0.95 makes them die away.
      for (size_t i = delay; i < frames; ++i) echo[i] = mono[i - delay] + feedback * echo[i - delay];
      for (size_t i = 0; i < frames; ++i) mono[i] += s.echoMix * echo[i];
    }

    // Equal-power pan, scaled so that the centre keeps full level.
    const float angle = (std::clamp(s.pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    // At the centre both factors are 0.7071 * 1.4142 = 1; hard left gives about 1.414 on the left
    // and 0 on the right.
    const float left = std::cos(angle) * std::numbers::sqrt2_v<float> * s.gain;
    const float right = std::sin(angle) * std::numbers::sqrt2_v<float> * s.gain;
    for (size_t i = 0; i < frames; ++i) {
      stereo[2 * i] += mono[i] * left;
      stereo[2 * i + 1] += mono[i] * right;
    }
  }

  float peak = 0;
  for (float v : stereo) peak = std::max(peak, std::fabs(v));
  // One factor for the whole song keeps the balance between tracks: a peak of 1.4 scales by 0.7.
  // Quieter songs are not raised.
  if (peak > 0.98f) {
    const float scale = 0.98f / peak;
    for (float& v : stereo) v *= scale;
  }
  auto clip = AudioClip::Create(name_, 2, rate, std::move(stereo));
#if defined(BP_TRIM_AFTER_RENDER)
  // The scratch buffers of the rendering threads would otherwise stay with
  // the process for the rest of the run.
  malloc_trim(0);
#endif
  return clip;
}

}  // namespace bp::synth
