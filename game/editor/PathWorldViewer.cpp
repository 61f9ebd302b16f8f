/*
 * Builds preview objects from grid rows and poses them on the spline as children of holder. Start
 * takes the grid; the drop-down, the slider and the arrow keys then all lead to UpdatePath, which
 * chooses the work by mode. Full mode records its objects in items, one entry per row, so that a
 * later call can re-pose them. Section mode leaves items empty and rebuilds on each call.
 * DestroyObjects finds what to remove through holder, so anything else parented there goes too.
 */
#include "game/editor/PathWorldViewer.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/ui/Selectable.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/WorldGenerator.h"

namespace beatpath {

namespace {
enum Column { kIndex = 0, kDistance = 1, kUp = 2, kRight = 3, kAngle = 4 };
constexpr int kColorChangerIndex = kEditorIndices.colorChanger;
constexpr float kFastArrows = 10.0f;
}  // namespace

int PathWorldViewer::mode() const { return dropdown ? dropdown->value() : kNone; }

void PathWorldViewer::Start() {
  if (!holder) holder = gameObject();
  if (!splinePath) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
  data = LevelEditor::levelData;
  // Takes the last row as the furthest, which holds while the rows are in ascending distance.
  // Without a usable grid the limit stays 0.
  if (HasGrid() && data.rows > 0) furthestBlockX = data.at(data.rows - 1, kDistance);
  bp::Ref<PathWorldViewer> self = this;
  // The listeners test the Ref before each call, so an event does nothing once it no longer refers
  // to this viewer.
  if (dropdown) dropdown->onValueChanged.AddListener([self](int) {
    if (self) self->UpdatePath();
  });
  if (slider) slider->onValueChanged.AddListener([self](float) {
    if (self) self->SliderUpdated();
  });
}

void PathWorldViewer::Update() {
  const bool section = mode() == kSection;
  // Runs before the early return below, so that leaving section mode also hides the slider.
  if (slider && slider->gameObject()->activeSelf() != section) slider->gameObject()->SetActive(section);
  if (!section) return;
  float direction = 0;
  if (bp::Input::GetKey(bp::Key::Left)) direction -= 1;
  if (bp::Input::GetKey(bp::Key::Right)) direction += 1;
  if (direction == 0) return;
  const float boost = bp::Input::GetKey(bp::Key::LeftShift) ? kFastArrows : 1.0f;
  playerPos += bp::Time::deltaTime() * direction * spd * boost;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  playerPos = std::clamp(playerPos, 0.0f, static_cast<float>(std::max(furthestBlockX, 0)));
  UpdateSlider();
  UpdatePath();
}

void PathWorldViewer::UpdatePath() {
  if (!splinePath || !HasGrid()) return;
  switch (mode()) {
    case kSection:
      DestroyObjects();
      // Clearing items along with the objects makes the next switch to full mode see a size that
      // differs from the row count and build anew, instead of moving objects that are gone.
      items.clear();
      GeneratePart();
      break;
    case kFull:
      GenerateFull();
      break;
    default:
      DestroyObjects();
      items.clear();
      break;
  }
}

void PathWorldViewer::GenerateFull() {
  if (!splinePath || !holder || !HasGrid()) return;
  if (static_cast<int>(items.size()) == data.rows) {
    // Same objects, new curve: only their poses change.
    for (int row = 0; row < data.rows; ++row) MoveObject(row);
    return;
  }
  DestroyObjects();
  items.clear();
  items.reserve(static_cast<size_t>(data.rows));
  // A row that yields no object still adds a null entry, so items[row] keeps matching the grid row
  // and the size test above can succeed.
  for (int row = 0; row < data.rows; ++row) items.emplace_back(CreateObject(row));
}

void PathWorldViewer::GeneratePart() {
  if (!splinePath || !holder || !HasGrid()) return;
  const bp::VertexPath& path = splinePath->path();
  if (sectionMarker) {
    const PathPose pose = PathPoseAt(path, playerPos);
    bp::Instantiate(sectionMarker.get(), pose.point, pose.rotation, holder->transform());
  }
  const float behind = playerPos - static_cast<float>(deletionDistance);
  const float ahead = playerPos + static_cast<float>(creationDistance);
  // Both bounds are exclusive. At playerPos 100 with the default distances, rows with a distance
  // above 50 and below 114 are shown. The second loop stops at the first row too far ahead, so
  // this too relies on ascending distances.
  int row = 0;
  while (row < data.rows && !(static_cast<float>(data.at(row, kDistance)) > behind)) ++row;
  for (; row < data.rows && static_cast<float>(data.at(row, kDistance)) < ahead; ++row) CreateObject(row);
}

bp::GameObject* PathWorldViewer::CreateObject(int ind) {
  const int index = data.at(ind, kIndex);
  // An index inside the catalogue can still have an empty entry, so the template itself is tested
  // as well as the range.
  if (index < 0 || index >= static_cast<int>(catalogue.size()) || !catalogue[static_cast<size_t>(index)]) {
    bp::Log::Write("Level row " + std::to_string(ind) + " names object " + std::to_string(index) +
                   ", which the catalogue does not hold; not previewed");
    return nullptr;
  }
  const float d = static_cast<float>(data.at(ind, kDistance));
  const float u = static_cast<float>(data.at(ind, kUp));
  const float r = static_cast<float>(data.at(ind, kRight));
  const float a = static_cast<float>(data.at(ind, kAngle));
  const PathPose pose = PathPoseAt(splinePath->path(), d);
  bp::GameObject* go =
      bp::Instantiate(catalogue[static_cast<size_t>(index)].get(), pose.point, pose.rotation, holder->transform());
  // MoveObject poses through the same call, so a moved object ends up where a newly created one
  // would.
  RowSpawner::PoseRowObject(go->transform(), pose, d, u, r, a);
  if (index == kColorChangerIndex) RowSpawner::SetUpEditorColorChanger(go, d, u, a);
  if (auto* item = go->GetComponent<ItemScript>()) {
    item->xPos = d;
    item->startSmall = false;
  }
  return go;
}

void PathWorldViewer::MoveObject(int ind) {
  bp::GameObject* go = items[static_cast<size_t>(ind)].get();
  if (!go) return;  // a row the catalogue does not hold
  const float d = static_cast<float>(data.at(ind, kDistance));
  RowSpawner::PoseRowObject(go->transform(), PathPoseAt(splinePath->path(), d), d,
                            static_cast<float>(data.at(ind, kUp)), static_cast<float>(data.at(ind, kRight)),
                            static_cast<float>(data.at(ind, kAngle)));
}

void PathWorldViewer::DestroyObjects() {
  if (!holder) return;
  bp::Transform* t = holder->transform();
  // At once, so a rebuild in the same frame starts from an empty holder.
  while (t->childCount() > 0) bp::DestroyImmediate(t->GetChild(t->childCount() - 1)->gameObject());
}

// Turns the position into a fraction of the level: 30 of 120 gives 0.25. A last distance of 0 is
// handled apart because it would divide by zero.
void PathWorldViewer::UpdateSlider() {
  if (!slider) return;
  // Without notifying: the slider's own event would only set playerPos again.
  slider->SetValueWithoutNotify(furthestBlockX == 0 ? 0.0f : playerPos / static_cast<float>(furthestBlockX));
}

void PathWorldViewer::SliderUpdated() {
  if (!slider) return;
  // The inverse of UpdateSlider: 0.25 of 120 puts the section at 30.
  playerPos = slider->value() * static_cast<float>(furthestBlockX);
  UpdatePath();
}

void PathWorldViewer::RemapReferences(const bp::RefRemapper& map) {
  map(splinePath);
  map(holder);
  map(dropdown);
  map(slider);
}

}  // namespace beatpath
