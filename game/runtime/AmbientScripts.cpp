#include "game/runtime/AmbientScripts.h"
#include "game/runtime/SceneLookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/runtime/FrameTurn.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/Settings.h"

namespace beatpath {

using bp::Vector3;

void MusicScript::Awake() {
  if (auto* source = Source()) source->SetGroup(bp::AudioGroup::Music);
}

void MusicScript::RemapReferences(const bp::RefRemapper& map) { map(source_); }

bp::AudioSource* MusicScript::Source() {
  if (!source_) source_ = GetComponent<bp::AudioSource>();
  return source_.get();
}

void MusicScript::Update() {
  bp::AudioSource* source = Source();
  if (activated) {
    if (source) clock.Follow(*source);
    return;
  }
  if (!(PathFollower::distanceTravelled > 0.0f)) return;
  activated = true;
  if (!source) return;
  source->Play();
  const Settings& settings = Settings::Current();
  clock.Start(*source, settings.audioOffsetMs / 1000.0, settings.visualOffsetMs / 1000.0);
}

void EternalMusic::Awake() {
  bp::DontDestroyOnLoad(gameObject());
  _audioSource = GetComponent<bp::AudioSource>();
}

void EternalMusic::PlayMusic() {
  if (_audioSource && !_audioSource->isPlaying()) _audioSource->Play();
}

void EternalMusic::StopMusic() {
  if (_audioSource) _audioSource->Stop();
}

void PictureOnlyBehaviour::Start() {
  if (bp::App::isHeadless()) bp::World::Current().SetAsleepInUpdate(this, true);
}

void SawbladeScript::Update() {
  // Turning the z Euler angle is turning about the own z axis.
  static FrameTurn turn(Vector3{0, 0, -180.0f});
  bp::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() * turn.For(bp::Time::deltaTime()));
}

void SpikeballScript::Update() {
  static FrameTurn turn(Vector3{3 * 15, 8 * 15, 10 * 15});
  bp::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() * turn.For(bp::Time::deltaTime()));
}

void EffectSphereScript::Update() {
  const float shrink = 3.0f * bp::Time::deltaTime();
  const Vector3 s = transform()->localScale() - Vector3{shrink, shrink, shrink};
  transform()->SetLocalScale(s);
  if (s.x <= 0.0f) bp::Destroy(gameObject());
}

void VolumeGetter::RemapReferences(const bp::RefRemapper& map) {
  map(music);
  map(audioSource);
}

void VolumeGetter::Awake() {
  // Placed from a template, it cannot name the scene's music: the level song
  // (the object with the MusicScript) is taken then.
  if (!music)
    if (auto* song = FindSceneObject<MusicScript>()) music = song->gameObject();
  if (music) audioSource = music->GetComponent<bp::AudioSource>();
  clipSampleData.assign(static_cast<size_t>(std::max(sampleDataLength, 0)), 0.0f);
}

float SongLoudness::Of(const bp::AudioSource* source, size_t samples) {
  // The loudness is a function of the clip, the play position and the
  // window: any number of pulsers in a frame share one reading. Pulsers and
  // volume readers use different windows, so each window keeps its own
  // reading rather than the two displacing each other every call.
  struct Reading {
    std::shared_ptr<bp::AudioClip> clip;
    int64_t position = -1;
    std::vector<float> buffer;
    float loudness = 0.0f;
  };
  static std::array<Reading, 4> readings;
  static size_t nextSlot = 0;
  if (!source || !source->clip() || samples == 0) return 0.0f;
  const std::shared_ptr<bp::AudioClip>& current = source->clip();
  // Headless nothing shows a pulse: a song not yet made is not synthesised
  // just to be measured.
  if (bp::App::isHeadless() && !current->samplesReady()) return 0.0f;
  const int64_t at = source->timeSamples();
  Reading* reading = nullptr;
  for (Reading& r : readings)
    if (r.buffer.size() == samples) reading = &r;
  if (!reading) {
    reading = &readings[nextSlot];
    nextSlot = (nextSlot + 1) % readings.size();
    reading->buffer.assign(samples, 0.0f);
    reading->clip.reset();
  }
  if (current != reading->clip || at != reading->position) {
    reading->loudness = MeanAbsoluteSample(source, reading->buffer);
    reading->clip = current;
    reading->position = at;
  }
  return reading->loudness;
}

float MeanAbsoluteSample(const bp::AudioSource* source, std::vector<float>& buffer) {
  if (buffer.empty()) return 0.0f;
  // Past the clip's end the buffer reads as silence.
  std::fill(buffer.begin(), buffer.end(), 0.0f);
  if (source && source->clip()) source->clip()->GetData(std::span<float>(buffer), source->timeSamples());
  float sum = 0.0f;
  for (float s : buffer) sum += std::fabs(s);
  return sum / static_cast<float>(buffer.size());
}

float VolumeGetter::GetVolume() {
  if (clipSampleData.empty()) return clipLoudness = 0.0f;
  clipLoudness = SongLoudness::Of(audioSource.get(), clipSampleData.size());
  return clipLoudness;
}

void SongPulse::RemapReferences(const bp::RefRemapper& map) { map(audioSource); }

void SongPulse::Awake() {
  baseScale = transform()->localScale();
  if (!audioSource)
    if (auto* song = FindSceneObject<MusicScript>())
      audioSource = song->GetComponent<bp::AudioSource>();
}

void SongPulse::Update() {
  const bp::AudioSource* source = audioSource && audioSource->isPlaying() ? audioSource.get() : nullptr;
  const float measured = source ? SongLoudness::Of(source, kSamples) : 0.0f;
  transform()->SetLocalScale(baseScale * (1.0f + amount * measured));
}

void VolumeGetter::Update() {
  volume = GetVolume();
  transform()->SetLocalScale({volume, volume, volume});
}

}  // namespace beatpath
