// Short synthesised blips for the menus.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace bp::synth {

struct UiSounds {
  // A soft click-blip for a button press (about 70 ms, mono).
  static std::shared_ptr<AudioClip> Button(int sampleRate = 48000);
  // A bright rising two-note chime for choosing a level (about 200 ms, mono).
  static std::shared_ptr<AudioClip> LevelSelect(int sampleRate = 48000);
  // A falling blip for going back or a refusal (about 120 ms, mono).
  static std::shared_ptr<AudioClip> Back(int sampleRate = 48000);
  // One beat of a click track: a short sharp click at the very start of a
  // clip `beatSeconds` long (at least 0.1 s), so that looped it clicks on
  // every beat and the clip's position is the time since the last click.
  static std::shared_ptr<AudioClip> ClickBeat(double beatSeconds, int sampleRate = 48000);
};

}  // namespace bp::synth
