/*
 * Scores the practice loop on four tracks, renders it and hands it to an AudioSource.
 * PracticeMusicScore writes the notes, PracticeMusic renders them and keeps one clip, and
 * PracticeMusicTempo asks for that clip when its object wakes.
 */
#include "game/content/songs/PracticeMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "game/content/songs/BuiltinSongs.h"

namespace beatpath {

namespace synth = bp::synth;

synth::Song PracticeMusicScore(float bpm) {
  synth::Song song("Practice Loop", bpm > 0 ? bpm : kPracticeDefaultTempo);
  const int kick = song.AddTrack("kick", std::make_shared<synth::Drum>(synth::DrumKind::Kick), {.gain = 0.5f});
  const int hat = song.AddTrack("hat", std::make_shared<synth::Drum>(synth::DrumKind::HiHat), {.gain = 0.25f});
  const int pad = song.AddTrack("pad", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pad()),
                                {.gain = 0.3f});
  const int pluck = song.AddTrack("pluck", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Pluck()),
                                  {.gain = 0.35f});
  song.Place(kick, "x... .... x... ....", song.Bar(0), {.repeats = kPracticeLoopBars});
  song.Place(hat, "..x. ..x. ..x. ..x.", song.Bar(0), {.repeats = kPracticeLoopBars});
  // C major and A minor, root, third and fifth.
  song.Place(pad, "C3+E3+G3 - - - - - - - - - - - - - - - | A2+C3+E3 - - - - - - - - - - - - - - -", song.Bar(0),
             {.repeats = kPracticeLoopBars / 2});
  // The pattern is two bars long, so half as many repeats fill the loop: four for eight bars. An
  // odd kPracticeLoopBars would round down and leave the last bar without chords or arpeggio.
  song.Place(pluck, "C4 E4 G4 E4 C4 E4 G4 B4 C4 E4 G4 E4 C4 E4 G4 B4 | A3 C4 E4 C4 A3 C4 E4 G4 A3 C4 E4 C4 A3 C4 E4 G4",
             song.Bar(0), {.repeats = kPracticeLoopBars / 2});
  song.SetLengthBars(kPracticeLoopBars);
  return song;
}

std::shared_ptr<bp::AudioClip> PracticeMusic(float bpm) {
  static float keptTempo = 0;
  static std::shared_ptr<bp::AudioClip> kept;
  const synth::Song score = PracticeMusicScore(bpm);
  // Compares the score's tempo, not the argument, so 0 and 120 share one clip. A failed render
  // keeps null, and the next call tries again.
  if (!kept || keptTempo != score.bpm()) {
    auto loop = score.RenderLoop(kBuiltinSongRate);
    kept = loop ? bp::AudioClip::ToInt16(*loop) : nullptr;
    keptTempo = score.bpm();
  }
  return kept;
}

void PracticeMusicTempo::Awake() {
  if (auto* source = GetComponent<bp::AudioSource>()) source->SetClip(PracticeMusic(bpm));
}

}  // namespace beatpath
