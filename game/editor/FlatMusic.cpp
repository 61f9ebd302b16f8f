/*
 * Moves a line along x at the song's pace and pushes the camera along. PlaySong asks SongTimeline
 * where to start, seeks the audio there and sets playX and spd; Update then advances playX by spd
 * each frame, without reading the audio's own clock. `playing` gates this: a frame that finds it
 * false returns before the line moves.
 */
#include "game/editor/FlatMusic.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/editor/FlatCamera.h"
#include "game/editor/FlatEditor.h"
#include "game/editor/SongTimeline.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

void FlatMusic::RemapReferences(const bp::RefRemapper& map) {
  map(timeLine);
  map(marker);
  map(markerButton);
  map(audioSource);
  map(editor);
  map(playButtonImage);
}

void FlatMusic::Update() {
  std::erase_if(dropped_, [](const bp::Ref<bp::GameObject>& m) { return !m || m->IsDestroyRequested(); });
  if (markerButton) markerButton->SetActive(!dropped_.empty());
  if (audioSource) audioSource->SetClip(LevelEditor::song);

  // Left Shift + P is the play-test key; P alone is the timeline's.
  const bool shift = bp::Input::GetKey(bp::Key::LeftShift) || bp::Input::GetKey(bp::Key::RightShift);
  // Handled before `playing` is tested, so a start or stop takes effect in the same frame.
  if (bp::Input::GetKeyDown(bp::Key::P) && !shift) PlayButton();
  if (bp::Input::GetKeyDown(bp::Key::M)) RemoveMarkers();
  if (timeLine) timeLine->SetActive(playing);
  if (!playing) {
    if (playButtonImage) playButtonImage->sprite = playSprite;
    return;
  }

  if (playButtonImage) playButtonImage->sprite = stopSprite;
  playX += spd * bp::Time::deltaTime();
  if (timeLine) timeLine->transform()->SetPosition({playX, 0, 0});
  const int column = static_cast<int>(std::floor(playX));
  if (column >= SongTimeline::kLastColumn) StopSong();
  // The new speed counts from the next frame, as this one has already moved the line.
  if (editor) spd = SongTimeline::SpeedAtColumn(editor->grid(), column, spd);

  if (bp::Camera* main = bp::Camera::main()) {
    bp::Vector3 p = main->transform()->position();
    // Only pushes the camera to the right: with the line at 40 and the camera at 50, nothing moves
    // until the line passes 50.
    if (playX > p.x) {
      p.x = playX;
      main->transform()->SetPosition(p);
    }
  }
  if (bp::Input::GetKeyDown(bp::Key::Space) && marker) {
    bp::GameObject* dropped = bp::Instantiate(marker.get(), {playX, 0, 0}, bp::Quaternion::identity());
    dropped->SetTag(kMarkerTag);
    dropped_.emplace_back(dropped);
  }
}

void FlatMusic::PlayButton() {
  if (playing) StopSong();
  else PlaySong();
}

void FlatMusic::PlaySong() {
  playing = true;
  spd = SongTimeline::kStartSpeed;
  if (audioSource) audioSource->Stop();  // also rewinds to 0
  playX = 0;

  bp::Camera* main = bp::Camera::main();
  const FlatCamera* fc = main ? main->GetComponent<FlatCamera>() : nullptr;
  const float leftSide = fc ? fc->leftSide : 0.0f;
  const SongTimeline::Start start =
      editor ? SongTimeline::FindStart(editor->grid(), leftSide, LevelEditor::songStartTime)
             : SongTimeline::Start{};
  playX = start.playX;
  spd = start.speed;

  const auto clip = audioSource ? audioSource->clip() : nullptr;
  // Without a clip, or with a start at or past its end, `playing` falls back to false and nothing
  // sounds.
  if (clip && start.songTime < clip->length()) {
    audioSource->SetTime(start.songTime);
    audioSource->Play();
  } else {
    playing = false;  // the view lies past the song's end
  }
}

void FlatMusic::StopSong() {
  playing = false;
  if (audioSource) audioSource->Stop();
}

void FlatMusic::RemoveMarkers() {
  bp::World& world = bp::World::Current();
  // Searches by tag, so markers that are not in dropped_ go too. The emptied list then makes
  // Update hide the button.
  for (bp::GameObject* go : world.FindGameObjectsWithTag(kMarkerTag)) bp::Destroy(go);
  dropped_.clear();
}

}  // namespace beatpath
