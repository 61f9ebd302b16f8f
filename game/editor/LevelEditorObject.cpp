#include "game/editor/LevelEditorObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

void LevelEditorObject::UpdateMaterials() {
  if (auto sky = LevelEditor::PickByIndex(backgrounds, LevelEditor::backgroundId)) bp::RenderSettings::skybox = sky;
  auto floor = LevelEditor::PickByIndex(floors, LevelEditor::floorId);
  if (!floor) return;
  if (bp::GameObject* ground = bp::World::Current().FindWithTag("Ground"))
    if (auto* renderer = ground->GetComponent<bp::MeshRenderer>()) renderer->SetSharedMaterial(floor);
}

void LevelEditorObject::UpdateColors() {
  UpdateMaterials();
  const LevelLooks looks = LevelEditor::ComputeLooks();
  if (looks.skyTint && bp::RenderSettings::skybox) bp::RenderSettings::skybox->SetColor("_Tint", *looks.skyTint);
  if (auto floor = LevelEditor::PickByIndex(floors, looks.floorIndex)) floor->color = looks.floorColor;
  if (SkyMat2) SkyMat2->SetColor("_TintColor", looks.starTint);
}

void LevelEditorObject::ResetMyData() { LevelEditor::ResetMyData(); }

void LevelEditorObject::UpdateSong() { LevelEditor::song = LevelEditor::PickByIndex(songs, LevelEditor::songId); }

void LevelEditorObject::Start() {
  const SceneStartPlan plan = LevelEditor::OnSceneStart(bp::SceneManager::activeSceneName());
  if (!plan.applyLooks) return;
  UpdateColors();
  UpdateSong();
}

void LevelEditorObject::Update() {
  if (!LevelEditor::appliesLooksIn(bp::SceneManager::activeSceneName())) return;
  UpdateMaterials();
  UpdateSong();
}

}  // namespace beatpath
