#include "engine/audio/synth/Song.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <span>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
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
  if (!(bpm > 0)) Log::Write("Song \"" + name_ + "\": tempo " + std::to_string(bpm) + " BPM, using 120");
}

double Song::StepTime(int64_t step) const {
  const double t = static_cast<double>(step) * secondsPerStep();
  return (step % 2 != 0) ? t + swing_ * secondsPerStep() : t;
}

void Song::SetSwing(float amount) { swing_ = std::clamp(amount, 0.0f, 0.5f); }

void Song::SetLengthBars(int bars) { minimumSteps_ = Bar(std::max(0, bars)); }

int64_t Song::lengthSteps() const {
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

bool Song::CheckTrack(int track) const {
  if (track >= 0 && track < trackCount() && tracks_[track].instrument) return true;
  Log::Write("Song \"" + name_ + "\": no track " + std::to_string(track) + " with an instrument");
  return false;
}

bool Song::Place(int track, std::string_view text, int64_t atStep, Placement placement) {
  if (!CheckTrack(track)) return false;
  std::string error;
  auto pattern = Pattern::Parse(text, &error);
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

std::vector<ScoreNote> Song::NotesOf(std::string_view track) const {
  for (const Track& t : tracks_)
    if (t.name == track) return t.notes;
  return {};
}

std::optional<uint64_t> Song::Fingerprint(int sampleRate) const {
  SoundDescription d;
  d.Add(kSynthesisVersion).Add(sampleRate > 0 ? sampleRate : 48000).Add(name_).Add(bpm_).Add(stepsPerBeat_);
  d.Add(beatsPerBar_).Add(swing_).Add(minimumSteps_).Add(placedEnd_).Add(tracks_.size());
  for (const Track& t : tracks_) {
    d.Add(t.name).Add(t.settings.gain).Add(t.settings.pan).Add(t.settings.echoSteps);
    d.Add(t.settings.echoFeedback).Add(t.settings.echoMix);
    if (!t.instrument->Describe(d)) return std::nullopt;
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

// A track's notes as events in order of start; notes that start and end
// together are one chord for the instrument.
std::vector<Song::Event> Song::TrackEvents(size_t trackIndex, int rate, size_t frames) const {
  const Track& t = tracks_[trackIndex];
  const double stepSeconds = secondsPerStep();
  std::vector<Event> events;
  for (size_t ni = 0; ni < t.notes.size();) {
    const ScheduledNote& n = t.notes[ni];
    std::vector<float> pitches;
    size_t next = ni;
    while (next < t.notes.size() && t.notes[next].step == n.step && t.notes[next].lengthSteps == n.lengthSteps &&
           t.notes[next].velocity == n.velocity)
      pitches.push_back(t.notes[next++].midiNote);
    // Every hit gets its own noise, the same on every render.
    const uint32_t seed = static_cast<uint32_t>((trackIndex + 1) * 2654435761u) ^ static_cast<uint32_t>(ni * 40503u + 1u);
    NoteEvent e{n.midiNote, n.velocity, static_cast<float>(n.lengthSteps * stepSeconds), seed | 1u};
    ni = next;
    const size_t start = static_cast<size_t>(std::llround(StepTime(n.step) * rate));
    if (start >= frames) continue;
    const size_t length =
        std::min(frames - start, static_cast<size_t>(std::ceil(t.instrument->SoundingSeconds(e) * rate)));
    events.push_back({start, length, e, std::move(pitches)});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
  return events;
}

namespace {

// The echo of a track: every repeat `delay` frames after the last, `feedback`
// times as loud, mixed in at `mix`.
struct Echo {
  size_t delay = 0;  // 0: none
  float feedback = 0;
  float mix = 0;
  // How long the repeats of a sound stay above -80 dB.
  size_t TailFrames() const {
    if (delay == 0) return 0;
    int repeats = 1;
    for (float level = mix; level > 1e-4f && repeats < 64; level *= feedback) ++repeats;
    return delay * static_cast<size_t>(repeats);
  }
  // Adds the repeats of `dry` into it.
  void Apply(std::vector<float>& dry) const {
    if (delay == 0 || dry.size() <= delay) return;
    std::vector<float> wet(dry.size(), 0.0f);
    for (size_t i = delay; i < dry.size(); ++i) wet[i] = dry[i - delay] + feedback * wet[i - delay];
    for (size_t i = 0; i < dry.size(); ++i) dry[i] += mix * wet[i];
  }
};

}  // namespace

// The clip runs to the end of the content or of the longest ringing note,
// plus the echoes dying away.
int64_t Song::RenderedFrames(int sampleRate) const {
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  const double stepSeconds = secondsPerStep();
  double endSeconds = StepTime(lengthSteps());
  bool anyEcho = false;
  for (const Track& t : tracks_) {
    anyEcho = anyEcho || (t.settings.echoSteps > 0 && t.settings.echoMix > 0);
    for (const ScheduledNote& n : t.notes) {
      NoteEvent e{n.midiNote, n.velocity, static_cast<float>(n.lengthSteps * stepSeconds), 1};
      endSeconds = std::max(endSeconds, StepTime(n.step) + t.instrument->SoundingSeconds(e));
    }
  }
  if (anyEcho) endSeconds += 1.5;
  return static_cast<int64_t>(std::ceil(endSeconds * rate));
}

// The song is rendered in stretches of time, side by side: each stretch holds
// the notes that start in it, with their tails and echoes running on past its
// end, and the stretches are added into the clip in order, so the result is the
// same on every machine whatever its number of cores.
void Song::RenderStretches(int rate, size_t frames,
                           const std::function<void(size_t start, const std::vector<float>& stereo)>& add) const {
  const double stepSeconds = secondsPerStep();
  struct TrackPlan {
    std::vector<Event> events;
    Echo echo;
    float left = 0, right = 0;
  };
  std::vector<TrackPlan> plans(tracks_.size());
  for (size_t ti = 0; ti < tracks_.size(); ++ti) {
    const TrackSettings& s = tracks_[ti].settings;
    TrackPlan& plan = plans[ti];
    plan.events = TrackEvents(ti, rate, frames);
    if (s.echoSteps > 0 && s.echoMix > 0)
      plan.echo = {std::max<size_t>(1, static_cast<size_t>(std::llround(s.echoSteps * stepSeconds * rate))),
                   std::clamp(s.echoFeedback, 0.0f, 0.95f), s.echoMix};
    // Equal-power pan, scaled so that the centre keeps full level.
    const float angle = (std::clamp(s.pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    plan.left = std::cos(angle) * std::numbers::sqrt2_v<float> * s.gain;
    plan.right = std::sin(angle) * std::numbers::sqrt2_v<float> * s.gain;
  }

  // Six-second stretches: long enough that tails are a small extra, short
  // enough that a few of them take little memory.
  const size_t stretch = std::max<size_t>(1, 6 * static_cast<size_t>(rate));
  const size_t stretches = std::max<size_t>(1, (frames + stretch - 1) / stretch);
  struct Part {
    size_t start = 0;
    std::vector<float> stereo;
  };
  auto render = [&](size_t index) {
    Part part;
    part.start = index * stretch;
    const size_t end = std::min(frames, part.start + stretch);
    std::vector<float> mono;
    for (size_t ti = 0; ti < plans.size(); ++ti) {
      const TrackPlan& plan = plans[ti];
      const Track& t = tracks_[ti];
      auto first = std::lower_bound(plan.events.begin(), plan.events.end(), part.start,
                                    [](const Event& e, size_t at) { return e.start < at; });
      auto last = std::lower_bound(first, plan.events.end(), end,
                                   [](const Event& e, size_t at) { return e.start < at; });
      if (first == last) continue;
      size_t reach = part.start;
      for (auto it = first; it != last; ++it) reach = std::max(reach, it->start + it->length);
      reach = std::min(frames, reach + plan.echo.TailFrames());
      mono.assign(reach - part.start, 0.0f);
      for (auto it = first; it != last; ++it) {
        const std::span<float> out(mono.data() + (it->start - part.start), it->length);
        if (it->pitches.size() == 1) t.instrument->Render(it->note, rate, out);
        else t.instrument->RenderChord(it->pitches, it->note, rate, out);
      }
      plan.echo.Apply(mono);
      if (part.stereo.size() < 2 * mono.size()) part.stereo.resize(2 * mono.size(), 0.0f);
      for (size_t i = 0; i < mono.size(); ++i) {
        part.stereo[2 * i] += mono[i] * plan.left;
        part.stereo[2 * i + 1] += mono[i] * plan.right;
      }
    }
    return part;
  };

  // Workers take the stretches in turn; this thread adds them in order as
  // they are done. A worker does not run more than a few stretches ahead of
  // the adding, so the finished ones waiting take little memory.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  const size_t ahead = threads;
  std::vector<std::optional<Part>> done(stretches);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0, added = 0;
  auto work = [&] {
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return next >= stretches || next < added + ahead; });
        if (next >= stretches) return;
        index = next++;
      }
      Part part = render(index);
      {
        std::lock_guard lock(mutex);
        done[index] = std::move(part);
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (size_t i = 0; i < std::min(threads, stretches); ++i) workers.emplace_back(work);
  while (added < stretches) {
    Part part;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return done[added].has_value(); });
      part = std::move(*done[added]);
      done[added].reset();
    }
    add(part.start, part.stereo);
    {
      std::lock_guard lock(mutex);
      ++added;
    }
    changed.notify_all();
  }
  for (auto& w : workers) w.join();
}

std::shared_ptr<AudioClip> Song::Render(int sampleRate) const {
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  const size_t frames = static_cast<size_t>(RenderedFrames(rate));
  std::vector<float> stereo(frames * 2, 0.0f);
  RenderStretches(rate, frames, [&](size_t start, const std::vector<float>& part) {
    float* to = stereo.data() + 2 * start;
    for (size_t i = 0; i < part.size(); ++i) to[i] += part[i];
  });

  float peak = 0;
  for (float v : stereo) peak = std::max(peak, std::fabs(v));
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

// The mix is added up in floats only where stretches still overlap; frames
// no later stretch reaches are turned into 16 bits at once, with room for a
// mix up to kHeadroom times full scale, and scaled to their final level at the
// end. A louder mix (not met in practice) is rendered again in floats.
std::shared_ptr<AudioClip> Song::Render(int sampleRate, SampleFormat format) const {
  if (format == SampleFormat::Float32) return Render(sampleRate);
  constexpr float kHeadroom = 2.0f;
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  const size_t frames = static_cast<size_t>(RenderedFrames(rate));
  std::vector<int16_t> out(frames * 2, 0);
  std::vector<float> open;  // the frames from `openStart` on, still being added to
  size_t openStart = 0;
  float peak = 0;
  auto settle = [&](size_t upTo) {
    const size_t n = std::min(2 * (upTo - openStart), open.size());
    int16_t* to = out.data() + 2 * openStart;
    for (size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::fabs(open[i]));
      to[i] = AudioClip::ToInt16Sample(open[i] * (1.0f / kHeadroom));
    }
    open.erase(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n));
    openStart = upTo;
  };
  RenderStretches(rate, frames, [&](size_t start, const std::vector<float>& part) {
    // Stretches come in order of start and no stretch reaches back before
    // its own, so everything before this one is final.
    settle(start);
    if (open.size() < part.size()) open.resize(part.size(), 0.0f);
    for (size_t i = 0; i < part.size(); ++i) open[i] += part[i];
  });
  settle(frames);
  if (peak > kHeadroom) return AudioClip::ToInt16(*Render(rate));
  // The final level, on a few threads: millions of samples.
  const float scale = (peak > 0.98f ? 0.98f / peak : 1.0f) * kHeadroom / AudioClip::kInt16Scale;
  const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> scaling;
  for (size_t p = 0; p < parts; ++p)
    scaling.emplace_back([&, p] {
      const size_t to = out.size() * (p + 1) / parts;
      for (size_t i = out.size() * p / parts; i < to; ++i)
        out[i] = AudioClip::ToInt16Sample(static_cast<float>(out[i]) * scale);
    });
  for (auto& t : scaling) t.join();
  auto clip = AudioClip::CreateInt16(name_, 2, rate, std::move(out));
#if defined(BP_TRIM_AFTER_RENDER)
  malloc_trim(0);
#endif
  return clip;
}

std::shared_ptr<AudioClip> Song::RenderLoop(int sampleRate) const {
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  auto clip = Render(rate);
  if (!clip) return clip;
  const size_t loop = static_cast<size_t>(std::llround(static_cast<double>(lengthSteps()) * secondsPerStep() * rate));
  if (loop == 0) return clip;
  std::vector<float> samples = clip->Samples();
  std::vector<float> folded(2 * loop, 0.0f);
  for (size_t i = 0; i < samples.size(); ++i) folded[i % folded.size()] += samples[i];
  float peak = 0;
  for (float v : folded) peak = std::max(peak, std::fabs(v));
  if (peak > 0.98f) {
    const float scale = 0.98f / peak;
    for (float& v : folded) v *= scale;
  }
  return AudioClip::Create(name_, 2, rate, std::move(folded));
}

}  // namespace bp::synth
