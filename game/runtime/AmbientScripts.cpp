#include "game/runtime/AmbientScripts.h"
#include "game/runtime/SceneLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/runtime/PathFollower.h"
#include "game/settings/Settings.h"

namespace beatpath {

using bp::Vector3;

void MusicScript::Update() {
  auto* source = GetComponent<bp::AudioSource>();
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

void SawbladeScript::Update() {
  Vector3 e = transform()->localEulerAngles();
  e.z += -180.0f * bp::Time::deltaTime();
  transform()->SetLocalEulerAngles(e);
}

void SpikeballScript::Update() {
  const float dt = bp::Time::deltaTime();
  transform()->Rotate(Vector3{dt * 3 * 15, dt * 8 * 15, dt * 10 * 15}, bp::Space::Self);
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
  clipLoudness = MeanAbsoluteSample(audioSource.get(), clipSampleData);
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
  // Every glow of a frame hears the same song: measure it once a frame.
  static const bp::AudioSource* measuredSource = nullptr;
  static int64_t measuredFrame = -1;
  static float measured = 0.0f;
  const bp::AudioSource* source = audioSource && audioSource->isPlaying() ? audioSource.get() : nullptr;
  if (source != measuredSource || bp::Time::frameCount() != measuredFrame) {
    measured = source ? MeanAbsoluteSample(source, samples_) : 0.0f;
    measuredSource = source;
    measuredFrame = bp::Time::frameCount();
  }
  transform()->SetLocalScale(baseScale * (1.0f + amount * measured));
}

void VolumeGetter::Update() {
  volume = GetVolume();
  transform()->SetLocalScale({volume, volume, volume});
}

}  // namespace beatpath
