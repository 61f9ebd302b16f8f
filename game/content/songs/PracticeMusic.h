// The music of practice mode: a calm loop of kick, hats, pad chords and an
// arpeggio at the tempo of the level being practised, so that the obstacles
// laid out on the level's beat still fall on the music.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/Song.h"
#include "engine/core/Component.h"

namespace beatpath {

// The tempo of the practice music where a scene has no song of its own.
inline constexpr float kPracticeDefaultTempo = 120.0f;
// How long the loop is.
inline constexpr int kPracticeLoopBars = 8;

// The loop's score at `bpm` (kPracticeDefaultTempo for a tempo that is not
// positive).
bp::synth::Song PracticeMusicScore(float bpm);
// The loop at `bpm`, exactly kPracticeLoopBars long so that it plays on in
// time round after round; the last one made is kept for the next call.
std::shared_ptr<bp::AudioClip> PracticeMusic(float bpm);

// On the practice music object: gives its AudioSource the loop at `bpm`
// when the object is made, so the loop is synthesised only when practice
// starts, not with every level.
class PracticeMusicTempo : public bp::Behaviour {
  BP_COMPONENT(PracticeMusicTempo)

 public:
  float bpm = kPracticeDefaultTempo;
  void Awake() override;
};

}  // namespace beatpath
