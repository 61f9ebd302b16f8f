/*
 * Puts the workspace's sky, floor, colours and song on the scene. Start asks LevelEditor for a
 * plan and, if looks apply, sets materials, tints and song. Update then repeats materials and song
 * each frame, but not the tints, so a change of colour needs a call to UpdateColors. The
 * remembered ids keep that repetition cheap.
 */
#include "game/editor/LevelEditorObject.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/ColorChanger.h"

namespace beatpath {

void LevelEditorObject::RemapReferences(const bp::RefRemapper& map) {
  for (auto& item : items) map(item);
  for (auto& ground : groundObjects_) map(ground);
}

void LevelEditorObject::ResetMyData() { LevelEditor::ResetMyData(); }

void LevelEditorObject::GoToScene(const std::string& sceneName) { LevelEditor::GoToScene(sceneName); }

std::shared_ptr<bp::AudioClip> LevelEditorObject::CurrentSong() const {
  return LevelEditor::PickByIndex(songs, LevelEditor::songId);
}

void LevelEditorObject::UpdateMaterials() {
  const int background = LevelEditor::backgroundId;
  const int floor = LevelEditor::floorId;
  if (background != appliedBackground_) {
    // An index with no material leaves the sky as it is. The id is still remembered, so the pick
    // is not tried again every frame.
    if (auto sky = LevelEditor::PickByIndex(backgrounds, background)) bp::RenderSettings::skybox = sky;
    appliedBackground_ = background;
  }
  // An empty tile list forces another search, so tiles that appear after the floor was chosen
  // still get it.
  if (floor != appliedFloor_ || groundObjects_.empty()) {
    groundObjects_.clear();
    for (bp::GameObject* ground : bp::World::Current().FindGameObjectsWithTag("Ground")) groundObjects_.push_back(ground);
    if (auto material = LevelEditor::PickByIndex(floors, floor)) {
      for (const auto& ground : groundObjects_) {
        if (!ground) continue;
        for (bp::MeshRenderer* renderer : ground->GetComponentsInChildren<bp::MeshRenderer>(true))
          renderer->SetSharedMaterial(material);
      }
    }
    appliedFloor_ = floor;
  }
}

void LevelEditorObject::UpdateColors() {
  UpdateMaterials();
  const LevelLooks looks = LevelEditor::ComputeLooks();
  if (looks.skyTint) SetSkyboxColor(*looks.skyTint);
  // Colours the entry in `floors` itself, the material the tiles were given, so no tile needs
  // visiting.
  if (auto floor = LevelEditor::PickByIndex(floors, LevelEditor::floorId)) floor->color = looks.floorColor;
  if (SkyMat2) SetStarsColor(looks.starTint);
}

void LevelEditorObject::SetSkyboxColor(bp::Color c) { LevelColorFade::SetSkyboxColor(c); }
bp::Color LevelEditorObject::GetSkyboxColor() const { return LevelColorFade::GetSkyboxColor(); }
void LevelEditorObject::SetStarsColor(bp::Color c) { LevelColorFade::SetStarsColor(SkyMat2.get(), c); }
bp::Color LevelEditorObject::GetStarsColor() const { return LevelColorFade::GetStarsColor(SkyMat2.get()); }

void LevelEditorObject::Start() {
  const std::string& scene = bp::SceneManager::activeSceneName();
  const SceneStartPlan plan = LevelEditor::OnSceneStart(scene);
  // Comes before the looks test, since a plan may ask for the page alone.
  if (plan.showOnlineGamePage && showOnlineGamePage) showOnlineGamePage();
  if (!plan.applyLooks) return;
  UpdateColors();
  LevelEditor::song = CurrentSong();
}

void LevelEditorObject::Update() {
  if (!LevelEditor::appliesLooksIn(bp::SceneManager::activeSceneName())) return;
  UpdateMaterials();
  LevelEditor::song = CurrentSong();
}

}  // namespace beatpath
