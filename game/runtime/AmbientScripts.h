// What makes a running level move and sound: the level song that starts with
// the avatar's first movement, the practice music that outlives scene loads,
// spinning decorations, shrinking effect spheres and objects that pulse with
// the song's loudness.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/runtime/SongClock.h"

namespace bp {
class AudioSource;
}

namespace beatpath {

// Starts its object's audio source in the first frame after the avatar moved,
// and from then on keeps the level's clock on the song. The source plays
// under the music volume.
class MusicScript : public bp::Behaviour {
  BP_COMPONENT(MusicScript)

 public:
  bool activated = false;
  SongClock clock;
  void Awake() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  // Its object's source, looked up again only while there is none.
  bp::AudioSource* Source();
  bp::Ref<bp::AudioSource> source_;
};

// The practice music (tag "EternalMusic"): kept across scene loads.
class EternalMusic : public bp::Behaviour {
  BP_COMPONENT(EternalMusic)

 public:
  bp::Ref<bp::AudioSource> _audioSource;
  void PlayMusic();
  void StopMusic();
  void Awake() override;
};

// A behaviour whose every-frame work changes only what is drawn: with nothing
// ever drawn (a headless run) it sleeps in the Update pass from its start
// instead of being called for nothing every frame.
class PictureOnlyBehaviour : public bp::Behaviour {
 public:
  void Start() override;
};

// Turns at -180 degrees per second about its own z axis.
class SawbladeScript : public PictureOnlyBehaviour {
  BP_COMPONENT(SawbladeScript)

 public:
  void Update() override;
};

// Tumbles by (45, 120, 150) degrees per second about its own axes.
class SpikeballScript : public PictureOnlyBehaviour {
  BP_COMPONENT(SpikeballScript)

 public:
  void Update() override;
};

// Shrinks by 3 units of scale per second and goes when it reaches 0.
class EffectSphereScript : public bp::Behaviour {
  BP_COMPONENT(EffectSphereScript)

 public:
  void Update() override;
};

// Scales its object by the loudness of the song at its current position.
class VolumeGetter : public PictureOnlyBehaviour {
  BP_COMPONENT(VolumeGetter)

 public:
  int sampleDataLength = 128;
  float clipLoudness = 0.0f;
  std::vector<float> clipSampleData;
  bp::Ref<bp::GameObject> music;  // the level song when not set
  bp::Ref<bp::AudioSource> audioSource;
  float volume = 0.0f;

  // Mean absolute sample over sampleDataLength samples from the playing position.
  float GetVolume();

  void Awake() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

// The song's loudness: the mean absolute value of `samples` samples of the
// source's clip from its play position, read once however many ask.
class SongLoudness {
 public:
  static float Of(const bp::AudioSource* source, size_t samples);
};

// Mean absolute value of buffer.size() samples of the source's clip from its
// current sample position (0 without a clip); fills the buffer.
float MeanAbsoluteSample(const bp::AudioSource* source, std::vector<float>& buffer);

// Makes a glowing object (a pad's halo, an orb's core) swell slightly with
// the song: scale = its own scale x (1 + amount x loudness).
class SongPulse : public PictureOnlyBehaviour {
  BP_COMPONENT(SongPulse)

 public:
  float amount = 0.8f;
  bp::Vector3 baseScale{1, 1, 1};  // taken when it wakes
  bp::Ref<bp::AudioSource> audioSource;  // the level song's, found when it wakes

  void Awake() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  static constexpr size_t kSamples = 64;
};

}  // namespace beatpath
