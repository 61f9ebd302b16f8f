// ADSR envelope: level of a note at a moment, given how long it was held.
#pragma once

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

}  // namespace bp::synth
