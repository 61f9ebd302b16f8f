// The song timeline of the flat editor: P (or the play button) plays the
// level's song from the view's left edge, at the song position where the
// avatar would be there, with a vertical line moving along x at the speed
// the speed portals set and the camera pulled along. Space drops a marker at
// the line; M (or the marker button) removes every marker.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class AudioSource;
class Image;
class Texture;
}  // namespace bp

namespace beatpath {

class FlatEditor;

class FlatMusic : public bp::Behaviour {
  BP_COMPONENT(FlatMusic)

 public:
  static constexpr const char* kMarkerTag = "Marker";

  bp::Ref<bp::GameObject> timeLine;
  bp::Ref<bp::GameObject> marker;        // template, tagged "Marker"
  bp::Ref<bp::GameObject> markerButton;  // shown while a marker exists
  bp::Ref<bp::AudioSource> audioSource;
  bp::Ref<FlatEditor> editor;            // its grid is the timeline's buckets
  std::shared_ptr<bp::Texture> playSprite, stopSprite;
  bp::Ref<bp::Image> playButtonImage;
  bool playing = false;
  float playX = 0;
  float spd = 10.4f;

  void Update() override;
  // Stops the song if it plays, else starts it.
  void PlayButton();
  void PlaySong();
  void StopSong();
  // Destroys every object tagged "Marker".
  void RemoveMarkers();
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  // The markers this timeline dropped, so a frame need not search the scene by tag.
  std::vector<bp::Ref<bp::GameObject>> dropped_;
};

}  // namespace beatpath
