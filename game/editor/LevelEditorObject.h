// The scene object of the level workspace: the lists the workspace's indices
// point into (the editor catalogue and its names, the difficulty pictures,
// the songs, the floors and the skies) and the rules that put the
// workspace's floor, sky, colour and song on its scene. The workspace itself
// is LevelEditor's class-level state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class AudioClip;
class Material;
class Texture;
}  // namespace bp

namespace beatpath {

class LevelEditorObject : public bp::Behaviour {
  BP_COMPONENT(LevelEditorObject)

 public:
  // ---- scene data -------------------------------------------------------------
  std::vector<bp::Ref<bp::GameObject>> items;               // the editor catalogue
  std::vector<std::string> itemNames;                       // display names of items
  std::vector<std::shared_ptr<bp::Texture>> difficultySprites;
  std::vector<std::shared_ptr<bp::AudioClip>> songs;
  std::vector<std::shared_ptr<bp::Material>> floors;
  std::vector<std::shared_ptr<bp::Material>> backgrounds;
  std::shared_ptr<bp::Material> SkyMat2;                    // the sky's star layer, if the scene has one

  // Shows the online hub's page of the downloaded level in the workspace;
  // the online hub sets it (coming back from playing that level).
  static inline std::function<void()> showOnlineGamePage;

  // ---- operations -----------------------------------------------------------------
  // A new level in the workspace (LevelEditor::ResetMyData).
  void ResetMyData();
  // The scene's sky <- backgrounds[backgroundId]; the floor tiles tagged
  // "Ground" <- floors[floorId].
  void UpdateMaterials();
  // The workspace's starting colour on sky (unless background 2), floor and stars.
  void UpdateColors();
  void GoToScene(const std::string& sceneName);

  void SetSkyboxColor(bp::Color c);
  bp::Color GetSkyboxColor() const;
  void SetStarsColor(bp::Color c);
  bp::Color GetStarsColor() const;

  // The song of the workspace's songId (absent outside the list).
  std::shared_ptr<bp::AudioClip> CurrentSong() const;

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  // What UpdateMaterials put on the scene last, so that the per-frame rule
  // only touches the scene when the workspace's choice changed.
  int appliedBackground_ = -1;
  int appliedFloor_ = -1;
  std::vector<bp::Ref<bp::GameObject>> groundObjects_;
};

}  // namespace beatpath
