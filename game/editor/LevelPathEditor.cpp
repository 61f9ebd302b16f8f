// Sections: start and quit · the frame · clicks · drag, arrow and keys ·
// undo and redo · the line.

#include "game/editor/LevelPathEditor.h"

#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/editor/PathEditRules.h"
#include "game/editor/PathWorldViewer.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/SaveSelect.h"
#include "game/runtime/PathFollower.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kSelectedPoint{"Selected Point"};
const StaticText kDegrees{"{0} degrees"};
const StaticText kPoints{"Points: {0}"};

}  // namespace

using bp::Input;
using bp::Key;
using bp::Vector3;

namespace {
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

// Callers pass pointers taken from references that may be empty, so a null object is ignored, as
// is a missing material. Only the first mesh renderer found is painted.
void Paint(bp::GameObject* go, const std::shared_ptr<bp::Material>& material) {
  if (!go || !material) return;
  if (auto* renderer = go->GetComponentInChildren<bp::MeshRenderer>()) renderer->SetSharedMaterial(material);
}

// Only the left Control key counts. HandleClick adds left Meta for clicks, while key steps, undo
// and redo go by this alone.
bool ControlHeld() { return Input::GetKey(Key::LeftControl); }
}  // namespace

// ------------------------------------------------------------ start and quit

void LevelPathEditor::Start() {
  PathFollower::distanceTravelled = 0.0f;
  bp::World& world = bp::World::Current();
  if (!cam) cam = world.FindObjectOfType<bp::Camera>();
  if (!splinePath) splinePath = world.FindObjectOfType<bp::PathCreator>();
  viewer_ = world.FindObjectOfType<PathWorldViewer>();
  if (LevelEditor::pathData.rows > 0) {
    // The stored path is built beside the scene's own anchors, which are destroyed only once at
    // least two have loaded. A path with one usable anchor is discarded and the defaults stay.
    AnchorList loaded = EditorDataToPathData(LevelEditor::pathData, anchor.get());
    if (loaded.size() >= 2) {
      for (const bp::Ref<bp::GameObject>& go : anchorObjects)
        if (go) bp::DestroyImmediate(go.get());
      anchorObjects = std::move(loaded);
    } else {
      // A path needs two anchors: the scene's default path is shown instead.
      for (const bp::Ref<bp::GameObject>& go : loaded)
        if (go) bp::DestroyImmediate(go.get());
      bp::Log::Write("The level's path has fewer than two usable anchors; the default path is shown");
    }
  }
  for (const bp::Ref<bp::GameObject>& go : anchorObjects) Paint(go.get(), normalColor);
  if (toggleImage) toggleImage->sprite = pathIs3d ? onSprite : offSprite;
  if (arrow) arrow->SetActive(false);
  UpdatePath();
  // A recovery copy needs a slot with a path, and slot "-1" gets none. The writer calls Snapshot
  // through `this`, so it must not be used after the editor is gone.
  const std::string slot = LevelEditor::currentSave;
  if (!SaveSelect::GetPath(slot).empty() && slot != "-1")
    recovery_.writer = std::make_unique<RecoveryWriter>(slot, [this] { return Snapshot(); });
}

// Exports the workspace and swaps in the anchors as they stand now. The workspace's own pathData
// stays as it was until SaveAndQuit.
Level LevelPathEditor::Snapshot() const {
  Level level = LevelEditor::ExportToLevelObject();
  level.pathData = GridToArray(PathDataToEditorData(anchorObjects));
  return level;
}

// A change to the anchors has to end here: it rebuilds the spline, then the viewer that shows it,
// and raises the revision that is passed to the recovery writer on each tick.
void LevelPathEditor::UpdatePath() {
  if (!splinePath) return;
  ++revision_;
  SetSplineFromAnchors(*splinePath, AnchorsOf(anchorObjects));
  if (viewer_) viewer_->UpdatePath();
}

void LevelPathEditor::SaveAndQuit() {
  EndPress();
  LevelEditor::pathData = PathDataToEditorData(anchorObjects);
  // The workspace holds the edits now; the hub's save writes the slot.
  if (recovery_.writer) recovery_.writer->Discard();
  bp::SceneManager::LoadScene(kReturnScene);
}

// Moves no anchor. The flag changes how later clicks, drags and keys are read, and whether the
// arrow and the angle line show.
void LevelPathEditor::ModeToggle() {
  pathIs3d = !pathIs3d;
  if (toggleImage) toggleImage->sprite = pathIs3d ? onSprite : offSprite;
}

std::string LevelPathEditor::DescribeAnchor(const PathAnchor& a, bool pathIs3d) {
  // "+ 0.0f" writes a negative zero as 0.00.
  char buf[160];
  // The widest float takes 43 characters here (sign, 39 digits, point, two decimals), so three of
  // them with brackets, separators and the closing zero need 136 of the 160.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", a.position.x + 0.0f, a.position.y + 0.0f, a.position.z + 0.0f);
  std::string text = kSelectedPoint.str() + "\n" + buf;
  if (pathIs3d) text += "\n" + kDegrees.Fill({std::to_string(a.angle)});
  return text;
}

void LevelPathEditor::UpdateUI() {
  if (objectLimitText)
    objectLimitText->text =
        kPoints.Fill({std::to_string(anchorObjects.size()) + "/" + std::to_string(anchorLimit)});
  if (!itemDescription) return;
  const bool shown = static_cast<bool>(selectedAnchor);
  if (itemDescription->gameObject()->activeSelf() != shown) itemDescription->gameObject()->SetActive(shown);
  if (shown) {
    const auto* script = selectedAnchor->GetComponent<AnchorScript>();
    itemDescription->text =
        DescribeAnchor({selectedAnchor->transform()->position(), script ? script->angle : 0}, pathIs3d);
  }
}

// ------------------------------------------------------------ the frame

void LevelPathEditor::Update() {
  // Real time, so the file is written on schedule whatever the time scale.
  if (recovery_.writer) recovery_.writer->Tick(bp::Time::unscaledDeltaTime(), revision_);
  // The recovery tick above keeps running while help is open; clicks, keys and the end of a press
  // wait until it closes.
  if (helpMenu && helpMenu->activeSelf()) return;
  mousePos = Vector3(Input::mousePosition());
  UpdateUI();
  // A press on a button, the slider or a panel belongs to the UI, not the path.
  if (Input::GetMouseButtonDown(kLeftButton) && !bp::UISystem::IsPointerOverUI()) HandleClick();
  // pressStart_ is set only by HandleClick, so a press that began on the UI never drags. Comparing
  // with the last frame's pointer keeps a still press from shifting the anchor.
  if (Input::GetMouseButton(kLeftButton) && selectedAnchor && mousePos != mousePosPrev && pressStart_) Drag();
  if (!Input::GetMouseButton(kLeftButton)) EndPress();
  UpdateArrow();
  if (selectedAnchor && !Input::GetMouseButton(kRightButton)) AnchorKeys();
  HistoryKeys();
  UpdateUI();
  mousePosPrev = mousePos;
}

int LevelPathEditor::IndexOf(const bp::GameObject* go) const {
  if (!go) return -1;
  for (size_t i = 0; i < anchorObjects.size(); ++i)
    if (anchorObjects[i].get() == go) return static_cast<int>(i);
  return -1;
}

int LevelPathEditor::AnchorUnderPointer() const {
  if (!cam) return -1;
  const bp::Ray ray = cam->ScreenPointToRay(mousePos);
  bp::RaycastHit hit;
  if (!bp::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, anchorMask)) return -1;
  // The collider may sit on a child of the anchor.
  for (bp::Transform* t = hit.collider->gameObject()->transform(); t; t = t->parent()) {
    // Compares each parent in turn with the list, so a hit on something that belongs to no anchor
    // ends at -1.
    const int index = IndexOf(t->gameObject());
    if (index >= 0) return index;
  }
  return -1;
}

std::optional<Vector3> LevelPathEditor::GroundUnderPointer() const {
  if (!cam) return std::nullopt;
  const bp::Ray ray = cam->ScreenPointToRay(mousePos);
  bp::RaycastHit hit;
  if (!bp::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, groundMask)) return std::nullopt;
  // Height is forced to 0 whatever the ground's shape, which keeps anchors placed or dragged in
  // flat mode on one plane.
  return Vector3{hit.point.x, 0.0f, hit.point.z};
}

// Unprojects the pointer at the view depth of `world`, so the anchor keeps its depth from the
// camera while it follows the pointer. Both callers test `cam` first; it is not tested here.
Vector3 LevelPathEditor::PointerAtDepthOf(Vector3 world) const {
  const float depth = cam->WorldToScreenPoint(world).z;
  return cam->ScreenToWorldPoint({mousePos.x, mousePos.y, depth});
}

// ------------------------------------------------------------ clicks

void LevelPathEditor::HandleClick() {
  // Kept before anything changes. EndPress records it against the anchors at release, so inserting
  // anchors and dragging one in the same press undo together.
  pressStart_ = AnchorsOf(anchorObjects);
  const int n = static_cast<int>(anchorObjects.size());
  const bool shift = Input::GetKey(Key::LeftShift);
  const bool control = ControlHeld() || Input::GetKey(Key::LeftMeta);
  // The first ray only matters for Shift- and Control-clicks.
  const int hit = (shift || control) ? AnchorUnderPointer() : -1;
  const path_edit::ClickDecision decision =
      path_edit::DecideClick({.shift = shift, .control = control, .anchorCount = n, .anchorLimit = anchorLimit,
                              .hitAnchor = hit});
  switch (decision.action) {
    case path_edit::ClickAction::Insert: InsertAround(hit); break;
    case path_edit::ClickAction::Append: Append(); break;
    case path_edit::ClickAction::Remove: Remove(hit); break;
    case path_edit::ClickAction::Select: break;
  }
  // The selection step casts again: the list may have changed.
  const int under = AnchorUnderPointer();
  if (under >= 0 && decision.maySelect) Select(anchorObjects[static_cast<size_t>(under)].get());
  else ClearSelection();
}

void LevelPathEditor::InsertAround(int k) {
  const int n = static_cast<int>(anchorObjects.size());
  if (!path_edit::CanInsertAround(k, n) || !splinePath) return;
  const bp::VertexPath& path = splinePath->path();
  auto timeOf = [&](int i) {
    return path.GetClosestTimeOnPath(anchorObjects[static_cast<size_t>(i)]->transform()->position());
  };
  const path_edit::InsertTimes times = path_edit::InsertTimesAround(timeOf(k - 1), timeOf(k), timeOf(k + 1));
  // Both points come from the curve as it was; the spline is rebuilt only after both anchors are
  // in the list.
  bp::GameObject* a = NewAnchor(path.GetPointAtTime(times.before));
  bp::GameObject* b = NewAnchor(path.GetPointAtTime(times.after));
  // The later one goes in first, so that k still points at the clicked anchor for the second. With
  // A, B, C and k = 1 the list becomes A, B, b, C and then A, a, B, b, C.
  anchorObjects.insert(anchorObjects.begin() + (k + 1), bp::Ref<bp::GameObject>(b));
  anchorObjects.insert(anchorObjects.begin() + k, bp::Ref<bp::GameObject>(a));
  UpdatePath();
}

void LevelPathEditor::Append() {
  std::optional<Vector3> at;
  if (pathIs3d) {
    if (cam && !anchorObjects.empty() && anchorObjects.back())
      at = PointerAtDepthOf(anchorObjects.back()->transform()->position());
  } else {
    at = GroundUnderPointer();
  }
  if (!at) return;
  anchorObjects.emplace_back(NewAnchor(*at));
  UpdatePath();
}

void LevelPathEditor::Remove(int k) {
  // Fetched before the erase, which drops the list's reference; the pointer is still needed to
  // compare and destroy.
  bp::GameObject* go = anchorObjects[static_cast<size_t>(k)].get();
  anchorObjects.erase(anchorObjects.begin() + k);
  if (selectedAnchor.get() == go) selectedAnchor = nullptr;
  // At once, so the selection ray of this click no longer sees it.
  bp::DestroyImmediate(go);
  UpdatePath();
}

// Returns an anchor that is in the scene but not yet in anchorObjects; the caller adds it and then
// calls UpdatePath. Its position is rounded, by its script or here.
bp::GameObject* LevelPathEditor::NewAnchor(Vector3 at) {
  bp::GameObject* go = bp::Instantiate(anchor.get(), at, bp::Quaternion::identity());
  if (auto* script = go->GetComponent<AnchorScript>()) script->Snap();
  else go->transform()->SetPosition(SnapToHundredths(at));
  Paint(go, normalColor);
  return go;
}

void LevelPathEditor::Select(bp::GameObject* go) {
  // The old one comes first: clicking the selected anchor again paints it normal, then selected.
  if (selectedAnchor) Paint(selectedAnchor.get(), normalColor);
  selectedAnchor = go;
  Paint(go, selectedColor);
}

void LevelPathEditor::ClearSelection() {
  if (selectedAnchor) Paint(selectedAnchor.get(), normalColor);
  selectedAnchor = nullptr;
}

// ------------------------------------------------------------ drag, arrow and keys

void LevelPathEditor::Drag() {
  bp::Transform* t = selectedAnchor->transform();
  if (pathIs3d) {
    if (!cam) return;
    t->SetPosition(PointerAtDepthOf(t->position()));
  } else {
    const std::optional<Vector3> ground = GroundUnderPointer();
    if (!ground) return;
    // Sets the height to 0 too, so a raised anchor dragged in flat mode comes down to the ground
    // plane.
    t->SetPosition(*ground);
  }
  if (auto* script = selectedAnchor->GetComponent<AnchorScript>()) script->Snap();
  // Only the path is refreshed here; the history waits for EndPress, so a long drag is one step.
  UpdatePath();
}

void LevelPathEditor::UpdateArrow() {
  if (!arrow) return;
  const bool shown = selectedAnchor && pathIs3d;
  if (arrow->activeSelf() != shown) arrow->SetActive(shown);
  if (!shown || !splinePath) return;
  const bp::VertexPath& path = splinePath->path();
  const Vector3 at = selectedAnchor->transform()->position();
  arrow->transform()->SetPositionAndRotation(at, path.GetRotationAtDistance(path.GetClosestDistanceAlongPath(at)));
}

void LevelPathEditor::AnchorKeys() {
  const bool control = ControlHeld();
  const bool shift = Input::GetKey(Key::LeftShift);
  // Copied before either change, so a move and a twist in the same frame become one step.
  const std::vector<PathAnchor> before = AnchorsOf(anchorObjects);
  bool changed = false;
  const Vector3 direction = path_edit::MoveDirection(
      {.w = Input::GetKeyDown(Key::W), .s = Input::GetKeyDown(Key::S), .a = Input::GetKeyDown(Key::A),
       .d = Input::GetKeyDown(Key::D), .q = Input::GetKeyDown(Key::Q), .e = Input::GetKeyDown(Key::E)},
      pathIs3d);
  if (direction != Vector3{}) {
    // Key moves keep their exact step and are not snapped.
    bp::Transform* t = selectedAnchor->transform();
    t->SetPosition(t->position() + direction * path_edit::MoveStep(control, shift));
    UpdatePath();
    changed = true;
  }
  if (TwistKeysApply()) {
    auto* script = selectedAnchor->GetComponent<AnchorScript>();
    const int delta = path_edit::TwistDelta(Input::GetKeyDown(Key::Z), Input::GetKeyDown(Key::C),
                                            path_edit::AngleStep(control, shift));
    if (script && delta != 0) {
      script->angle = path_edit::WrapAngle(script->angle + delta);
      UpdatePath();
      changed = true;
    }
  }
  if (changed) Changed(before);
}

// AnchorKeys and HistoryKeys share this test, so one press of Z cannot both twist and undo.
bool LevelPathEditor::TwistKeysApply() const {
  return pathIs3d && selectedAnchor && !Input::GetMouseButton(kRightButton);
}

// ------------------------------------------------------------ undo and redo

void LevelPathEditor::HistoryKeys() {
  if (!ControlHeld()) return;
  // Control + Z twists a selected anchor in 3D mode; elsewhere it undoes.
  if (Input::GetKeyDown(Key::Z) && !TwistKeysApply()) {
    if (Input::GetKey(Key::LeftShift)) Redo();
    else Undo();
  }
  // Y is not a twist key, so it redoes even with an anchor selected in 3D mode.
  if (Input::GetKeyDown(Key::Y)) Redo();
}

void LevelPathEditor::Changed(const std::vector<PathAnchor>& before) {
  // Inside a press the change joins the press's step.
  if (pressStart_) return;
  history_.Record(before, AnchorsOf(anchorObjects));
}

// Does nothing without an open press, so Update can call it in each frame the button is up. Undo
// and Redo call it to turn a drag in progress into a step first; the cleared pressStart_ then
// stops that drag until the next click.
void LevelPathEditor::EndPress() {
  if (!pressStart_) return;
  history_.Record(*pressStart_, AnchorsOf(anchorObjects));
  pressStart_.reset();
}

void LevelPathEditor::Undo() {
  EndPress();
  if (auto back = history_.Undo(AnchorsOf(anchorObjects))) SetAnchors(*back);
}

void LevelPathEditor::Redo() {
  EndPress();
  if (auto forward = history_.Redo(AnchorsOf(anchorObjects))) SetAnchors(*forward);
}

// Deselects first, as the selected object may be among those destroyed. Objects are reused: going
// from 5 anchors to 3 destroys the last two and repositions the others.
void LevelPathEditor::SetAnchors(const std::vector<PathAnchor>& anchors) {
  ClearSelection();
  while (anchorObjects.size() > anchors.size()) {
    if (anchorObjects.back()) bp::DestroyImmediate(anchorObjects.back().get());
    anchorObjects.pop_back();
  }
  for (size_t i = 0; i < anchors.size(); ++i) {
    if (i >= anchorObjects.size()) anchorObjects.emplace_back(NewAnchor(anchors[i].position));
    bp::GameObject* go = anchorObjects[i].get();
    // NewAnchor rounds its position, while key moves may have left finer values, so the exact one
    // is written again.
    go->transform()->SetPosition(anchors[i].position);
    if (auto* script = go->GetComponent<AnchorScript>()) script->angle = anchors[i].angle;
  }
  UpdatePath();
}

void LevelPathEditor::RemapReferences(const bp::RefRemapper& map) {
  map(splinePath);
  for (bp::Ref<bp::GameObject>& go : anchorObjects) map(go);
  map(selectedAnchor);
  map(itemDescription);
  map(objectLimitText);
  map(toggleImage);
  map(arrow);
  map(helpMenu);
  map(cam);
}

// ------------------------------------------------------------ the line

void LevelPathRenderer::Start() {
  if (!lr) lr = GetComponent<bp::LineRenderer>();
  if (!splinePath) splinePath = bp::World::Current().FindObjectOfType<bp::PathCreator>();
}

void LevelPathRenderer::Update() {
  if (!lr || !splinePath) return;
  // Copied anew each frame, so the line follows an edited path without being told.
  positions = splinePath->path().localPoints();
  lr->SetPositions(positions);
}

void LevelPathRenderer::RemapReferences(const bp::RefRemapper& map) {
  map(lr);
  map(splinePath);
}

}  // namespace beatpath
