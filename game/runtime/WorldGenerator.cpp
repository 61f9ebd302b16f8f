#include "game/runtime/WorldGenerator.h"

#include <cmath>
#include <string>
#include <unordered_map>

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

void SetUpColorChanger(ColorChanger* changer, ColorChangerEditor* editorChanger, float d, float y, float a,
                       bool editorColours) {
  if (editorColours) {
    if (editorChanger) {
      const float value = std::fmin((y + 10.0f) / 10.0f, 1.0f) * 0.9f;
      editorChanger->myColor = bp::HSVToRGB(std::fmod(a / 360.0f, 1.0f), 0.7f, value);
      editorChanger->myDistance = d;
      editorChanger->myY = y;
    }
    return;
  }
  if (changer) {
    changer->myColor = ColorChanger::ColorAtValues(y, a);
    changer->myDistance = d;
  }
}

// Where the parts a spawned object is told about sit in its component list,
// found once per catalogue template: a copy lists its components in the
// template's order, so the spawner looks at one place instead of casting
// every component of every copy. A copy whose list differs from its
// template's (an Awake that added or removed one) is searched as before.
class RowObjectParts {
 public:
  static const RowObjectParts& Of(const bp::GameObject* original) {
    // By instance id: ids are never reused, addresses are.
    static std::unordered_map<uint64_t, RowObjectParts> known;
    RowObjectParts& parts = known[original->GetInstanceID()];
    if (parts.components_ != original->components().size()) parts = RowObjectParts(original);
    return parts;
  }

  template <class T>
  T* Find(const bp::GameObject* copy, int slot) const {
    const auto& list = copy->components();
    const Slot& s = slots_[slot];
    if (list.size() == components_) {
      if (s.index < 0) return nullptr;
      bp::Component* c = list[static_cast<size_t>(s.index)].get();
      if (c->componentClass() == s.componentClass) return dynamic_cast<T*>(c);
    }
    return copy->GetComponent<T>();
  }

  enum { kAngle, kDistance, kItem, kChanger, kEditorChanger, kSlots };
  RowObjectParts() = default;

 private:
  struct Slot {
    int index = -1;
    const void* componentClass = nullptr;
  };
  explicit RowObjectParts(const bp::GameObject* original) : components_(original->components().size()) {
    Locate<ReceivesPlacedAngle>(original, kAngle);
    Locate<ReceivesPlacedDistance>(original, kDistance);
    Locate<ItemScript>(original, kItem);
    Locate<ColorChanger>(original, kChanger);
    Locate<ColorChangerEditor>(original, kEditorChanger);
  }
  template <class T>
  void Locate(const bp::GameObject* original, int slot) {
    const auto& list = original->components();
    for (size_t i = 0; i < list.size(); ++i)
      if (dynamic_cast<const T*>(list[i].get())) {
        slots_[slot] = {static_cast<int>(i), list[i]->componentClass()};
        return;
      }
  }
  size_t components_ = ~size_t{0};
  Slot slots_[kSlots];
};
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
  const bp::GameObject* original = templates[static_cast<size_t>(index)].get();
  bp::GameObject* go = bp::Instantiate(original, pose.point, pose.rotation);
  PoseRowObject(go->transform(), pose, d, y, z, a);
  const RowObjectParts& parts = RowObjectParts::Of(original);

  // Every pad kind (jump, small, gravity) learns the angle it was placed at.
  if (auto* pad = parts.Find<ReceivesPlacedAngle>(go, RowObjectParts::kAngle)) pad->SetPlacedAngle(a);
  if (index >= indices.speedPortalFirst && index < indices.speedPortalFirst + 3) {
    if (auto* portal = parts.Find<ReceivesPlacedDistance>(go, RowObjectParts::kDistance))
      portal->SetPlacedDistance(d);
  } else if (index == indices.colorChanger) {
    if (editorColours)
      SetUpColorChanger(nullptr, parts.Find<ColorChangerEditor>(go, RowObjectParts::kEditorChanger), d, y, a, true);
    else
      SetUpColorChanger(parts.Find<ColorChanger>(go, RowObjectParts::kChanger), nullptr, d, y, a, false);
  }

  if (auto* item = parts.Find<ItemScript>(go, RowObjectParts::kItem)) {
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
  static const bp::Quaternion kQuarterTurn = bp::Quaternion::Euler(0, 0, 90);
  const bp::Quaternion turned = pose.rotation * kQuarterTurn;
  Vector3 at = pose.point + (turned * Vector3::up()) * up + (turned * Vector3::right()) * right;
  // A tiny lift by distance keeps overlapping faces from flickering.
  at += Vector3::up() * (std::fmod(d, 100.0f) / 10000.0f);
  t->SetPositionAndRotation(at, turned * bp::Quaternion::AngleAxis(-angle, Vector3::right()));
}

void RowSpawner::SetUpEditorColorChanger(bp::GameObject* go, float d, float up, float angle) {
  SetUpColorChanger(nullptr, go->GetComponent<ColorChangerEditor>(), d, up, angle, true);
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
