// The workspace's scene side: the lists a scene's workspace indices point
// into (difficulty pictures, songs, floors, skies) and the rules that put the
// workspace's looks on the scene when it starts and every frame after.
// The workspace itself is LevelEditor's class-level state.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace bp {
class AudioClip;
class Material;
class Texture;
}  // namespace bp

namespace beatpath {

class LevelEditorObject : public bp::Behaviour {
  BP_COMPONENT(LevelEditorObject)

 public:
  std::vector<std::shared_ptr<bp::Texture>> difficultySprites;
  std::vector<std::shared_ptr<bp::AudioClip>> songs;
  std::vector<std::shared_ptr<bp::Material>> floors;
  std::vector<std::shared_ptr<bp::Material>> backgrounds;
  std::shared_ptr<bp::Material> SkyMat2;  // the star layer, when the scene has one

  // The sky and the "Ground" object's material from the workspace's indices.
  void UpdateMaterials();
  // UpdateMaterials, then the starting colour on sky, floor and stars.
  void UpdateColors();
  // A new, empty level in the workspace.
  void ResetMyData();

  // Entering "Save Select" resets the workspace; outside "Menu" the looks
  // and song are applied.
  void Start() override;
  // Outside "Menu": the materials and the song follow the workspace.
  void Update() override;

 private:
  void UpdateSong();
};

}  // namespace beatpath
