#include "game/runtime/WorldGenerator.h"

#include <cmath>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/LevelGridCheck.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/SpawnHooks.h"

namespace beatpath {

using bp::Vector3;

namespace {
enum Column { kIndex = 0, kDistance = 1, kUp = 2, kRight = 3, kAngle = 4 };

void SetUpColorChanger(bp::GameObject* go, float d, float y, float a, bool editorColours) {
  if (editorColours) {
    if (auto* changer = go->GetComponent<ColorChangerEditor>()) {
      const float value = std::fmin((y + 10.0f) / 10.0f, 1.0f) * 0.9f;
      changer->myColor = bp::HSVToRGB(std::fmod(a / 360.0f, 1.0f), 0.7f, value);
      changer->myDistance = d;
      changer->myY = y;
    }
    return;
  }
  if (auto* changer = go->GetComponent<ColorChanger>()) {
    changer->myColor = ColorChanger::ColorAtValues(y, a);
    changer->myDistance = d;
  }
}
}  // namespace

bp::GameObject* RowSpawner::SpawnRow(const Grid& grid, int row,
                                     const std::vector<bp::Ref<bp::GameObject>>& templates,
                                     const PathFollower* follower, const CatalogueIndices& indices,
                                     bool editorColours) {
  const int index = grid.at(row, kIndex);
  const float d = static_cast<float>(grid.at(row, kDistance));
  const float y = static_cast<float>(grid.at(row, kUp));
  const float z = static_cast<float>(grid.at(row, kRight));
  const float a = static_cast<float>(grid.at(row, kAngle));

  if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)]) {
    bp::Log::Write("Level row " + std::to_string(row) + " names object " + std::to_string(index) +
                   ", which the catalogue does not hold; skipped");
    return nullptr;
  }

  const PathPose pose = PathPoseAt(follower, d);
  bp::GameObject* go = bp::Instantiate(templates[static_cast<size_t>(index)].get(), pose.point, pose.rotation);
  PoseRowObject(go->transform(), pose, d, y, z, a);

  // Every pad kind (jump, small, gravity) learns the angle it was placed at.
  if (auto* pad = go->GetComponent<ReceivesPlacedAngle>()) pad->SetPlacedAngle(a);
  if (index >= indices.speedPortalFirst && index < indices.speedPortalFirst + 3) {
    if (auto* portal = go->GetComponent<ReceivesPlacedDistance>()) portal->SetPlacedDistance(d);
  } else if (index == indices.colorChanger) {
    SetUpColorChanger(go, d, y, a, editorColours);
  }

  if (auto* item = go->GetComponent<ItemScript>()) {
    item->xPos = d;
    // Drawn in the frame it spawns: already at its starting scale, not at full size.
    if (item->startSmall) go->transform()->SetLocalScale(Vector3::zero());
  }
  return go;
}

void RowSpawner::PoseRowObject(bp::Transform* t, const PathPose& pose, float d, float up, float right,
                               float angle) {
  // Worked out in full and written once: the preview re-poses thousands of
  // objects per path change, and each write walks the object's children.
  const bp::Quaternion turned = pose.rotation * bp::Quaternion::Euler(0, 0, 90);
  Vector3 at = pose.point + (turned * Vector3::up()) * up + (turned * Vector3::right()) * right;
  // A tiny lift by distance keeps overlapping faces from flickering.
  at += Vector3::up() * (std::fmod(d, 100.0f) / 10000.0f);
  t->SetPositionAndRotation(at, turned * bp::Quaternion::AngleAxis(-angle, Vector3::right()));
}

void RowSpawner::SetUpEditorColorChanger(bp::GameObject* go, float d, float up, float angle) {
  SetUpColorChanger(go, d, up, angle, true);
}

int RowSpawner::SpawnDue(const Grid& grid, int& arrayIndex, float renderDistance,
                         const std::vector<bp::Ref<bp::GameObject>>& templates, const PathFollower* follower,
                         const CatalogueIndices& indices, bool editorColours) {
  if (grid.columns < 5) return 0;
  const float reach = PathFollower::distanceTravelled + renderDistance;
  int spawned = 0;
  while (arrayIndex < grid.rows && reach > static_cast<float>(grid.at(arrayIndex, kDistance))) {
    SpawnRow(grid, arrayIndex, templates, follower, indices, editorColours);
    ++arrayIndex;
    ++spawned;
  }
  return spawned;
}

// ------------------------------------------------------------ built-in levels

Grid WorldGenerator::LoadSaveFile() { return BuiltinTables::ForScene(bp::SceneManager::activeSceneName()); }

void WorldGenerator::Awake() { myarrays = LoadSaveFile(); }

void WorldGenerator::Update() {
  RowSpawner::SpawnDue(myarrays, arrayIndex, renderDistance, itemTemplates, pathFollower.get(), kBuiltinIndices,
                       false);
}

void WorldGenerator::RemapReferences(const bp::RefRemapper& map) { map(pathFollower); }

// ------------------------------------------------------------ workspace levels

void WorldGeneratorEditor::Awake() {
  // A player-made grid may hold anything: only its sound rows are spawned.
  hasGrid = LevelEditor::levelData.columns >= 5;
  myarrays = LevelGridCheck::SoundRows(LevelEditor::levelData);
}

void WorldGeneratorEditor::Update() {
  if (!hasGrid) return;
  RowSpawner::SpawnDue(myarrays, arrayIndex, renderDistance, items, pathFollower.get(), kEditorIndices, true);
}

void WorldGeneratorEditor::RemapReferences(const bp::RefRemapper& map) { map(pathFollower); }

}  // namespace beatpath
