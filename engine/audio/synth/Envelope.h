// ADSR envelope: level of a note at a moment, given how long it was held.
#pragma once

#include <cstdint>

namespace bp::synth {

struct Adsr {
  float attack = 0.005f;   // seconds from 0 to 1
  float decay = 0.1f;      // seconds from 1 down to the sustain level
  float sustain = 0.7f;    // level while held, 0..1
  float release = 0.1f;    // seconds from the level at release down to 0

  // Level (0..1) `t` seconds after the note started, for a note held
  // `heldSeconds`. Releasing during the attack or decay fades from the level
  // reached then, so short notes never click.
  float Level(float t, float heldSeconds) const;
  // How long a note held `heldSeconds` sounds in all.
  float SoundingSeconds(float heldSeconds) const { return heldSeconds + release; }
};

// The same envelope sample by sample, for rendering: a multiply-add a sample,
// and an exact Level only where a stage changes.
class EnvelopeRun {
 public:
  EnvelopeRun(const Adsr& envelope, float heldSeconds, int sampleRate);
  float Next() {
    if (sample_ >= boundary_) StartSegment();
    // From the segment's start, not summed step by step, so long stages do
    // not drift.
    const float v = level_ + step_ * static_cast<float>(sample_ - segmentStart_);
    ++sample_;
    return v > 0 ? v : 0;
  }

 private:
  void StartSegment();

  Adsr e_;
  float rate_;
  float held_;
  int64_t sample_ = 0;
  int64_t boundary_ = 0;  // first sample of the next segment
  int64_t segmentStart_ = 0;
  int64_t edges_[4];      // ends of attack, decay, hold and release in samples
  float level_ = 0;  // at segmentStart_
  float step_ = 0;
};

}  // namespace bp::synth
