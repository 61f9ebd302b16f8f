// Sections: construction · scene start · every frame · placing, removing,
// picking · render window · cursor and labels · leaving.

#include "game/editor/FlatEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/common/GameWords.h"
#include "game/editor/FlatCamera.h"
#include "game/editor/FlatItem.h"
#include "game/editor/LevelEditorObject.h"
#include "game/editor/PortalState.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/SaveSelect.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"
#include "game/translation/StaticText.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {
namespace {

const StaticText kObjectLimitReached{"Object limit reached ({0}): remove objects to place more"};
const StaticText kDegrees{"{0} degrees"};
const StaticText kObjects{"Objects: {0}"};
const StaticText kStatusLine{"Cell {0}   Angle {1}   Layer {2}   Objects {3}"};

}  // namespace

namespace {

// Limits of the camera's orthographic size, which is half the view's height in world units.
constexpr float kMinZoom = 5;
constexpr float kMaxZoom = 15;
constexpr float kClickPixels = 16;  // a middle press that moves less is a click
constexpr int kMaxStrokeFill = 64;  // cells filled in between for one frame's move

bool ControlHeld() { return bp::Input::GetKey(bp::Key::LeftControl) || bp::Input::GetKey(bp::Key::RightControl); }
bool ShiftHeld() { return bp::Input::GetKey(bp::Key::LeftShift) || bp::Input::GetKey(bp::Key::RightShift); }

bool IsColorChanger(int32_t index) {
  const auto& entries = EditorCatalogueEntries();
  return index >= 0 && static_cast<size_t>(index) < entries.size() &&
         entries[static_cast<size_t>(index)].kind == ItemKind::ColorChangerEditor;
}

}  // namespace

// ------------------------------------------------------------ construction

FlatEditor::FlatEditor() {
  // Every column gets its cell up front, because LiveAt and MutableLive index without a range
  // check.
  for (auto& layer : live_) layer.resize(FlatGrid::kColumns);
}

// A copy carries the scene data; its grid starts empty.
FlatEditor::FlatEditor(const FlatEditor& other)
    : bp::Behaviour(other), FlatGridListener(other), cam(other.cam), cursorObject(nullptr),
      zColors(other.zColors), itemDescription(other.itemDescription), objectLimitText(other.objectLimitText),
      statusText(other.statusText), cellMarker(other.cellMarker), objectLimit(other.objectLimit),
      currentIndex(other.currentIndex), numberOfItems(other.numberOfItems), editor(other.editor), items(other.items),
      itemNames(other.itemNames) {
  // The live objects are not copied either. edits_ is not in the list above, so its default
  // initializer binds it to this editor's own grid_ and not to the other's.
  for (auto& layer : live_) layer.resize(FlatGrid::kColumns);
}

FlatEditor::~FlatEditor() { grid_.SetListener(nullptr); }

void FlatEditor::RemapReferences(const bp::RefRemapper& map) {
  map(cam);
  map(cursorObject);
  map(itemDescription);
  map(objectLimitText);
  map(statusText);
  map(cellMarker);
  map(editor);
}

// The editor's camera is the scene's main camera; it is asked directly, as
// the render window asks for it for every object placed.
FlatCamera* FlatEditor::flatCamera() const { return cam ? cam->GetComponent<FlatCamera>() : nullptr; }

// ------------------------------------------------------------ scene start

void FlatEditor::Start() {
  PathFollower::distanceTravelled = 0;  // nothing in the editor counts as passed
  if (editor) {
    items = editor->items;
    itemNames = editor->itemNames;
  }
  // Set before LoadGrid, which passes it on to the conversion of the level grid.
  numberOfItems = static_cast<int32_t>(items.size());
  UpdateCursorObject();

  // The order matters: the view is restored first, the clamp then works out the camera's edges
  // from it, and RefreshObjects reads those edges for its window. LoadGrid runs while the window
  // is still empty (0 to -1), so it makes no live objects; RefreshObjects makes the ones in view.
  RestoreView();
  if (FlatCamera* fc = flatCamera()) fc->ClampPosition();
  LoadGrid(LevelEditor::levelData);
  RefreshObjects();
  UpdateBackground();
  UpdateUI();

  // Without a path for the slot, or with slot "-1", recovery_ stays null, which is why each use of
  // it is guarded.
  const std::string slot = LevelEditor::currentSave;
  if (!SaveSelect::GetPath(slot).empty() && slot != "-1")
    recovery_ = std::make_unique<RecoveryWriter>(slot, [this] { return Snapshot(); });
}

void FlatEditor::LoadGrid(const Grid& grid) {
  for (auto& layer : live_)
    for (auto& cell : layer) {
      for (auto& go : cell)
        if (go) bp::Destroy(go.get());
      cell.clear();
    }
  // The listener is off while the grid is replaced, so the swap cannot report changes against live
  // cells that were just emptied. The grid is assigned in place, which keeps the reference held by
  // edits_ valid.
  grid_.SetListener(nullptr);
  grid_ = LevelEditor::EditorDataToFlatData(grid, numberOfItems);
  edits_.Reset();
  grid_.SetListener(this);
  for (int z = FlatGrid::kMinZ; z <= FlatGrid::kMaxZ; ++z)
    for (int x = 0; x < FlatGrid::kColumns; ++x) {
      const FlatGrid::Cell& cell = grid_.At(z, x);
      // Replays the loaded values as insertions, in cell order, so that each live cell ends up
      // with one entry per value at the same position.
      for (size_t i = 0; i < cell.size(); ++i) Inserted(cell[i], i);
    }
}

void FlatEditor::RestoreView() {
  // The stored view is used once: the reset below makes a later Start open at the scene's own view
  // unless RememberView has run again.
  if (!returnView || !cam) return;
  cam->orthographicSize = std::clamp(returnView->size, kMinZoom, kMaxZoom);
  cam->transform()->SetPosition({returnView->x, returnView->y, -10});
  // The layer is clamped because it indexes zColors and the live layers.
  currentZ = std::clamp(returnView->layer, FlatGrid::kMinZ, FlatGrid::kMaxZ);
  returnView.reset();
}

// ------------------------------------------------------------ every frame

void FlatEditor::Update() {
  // Runs first, because Place and Remove read overUI later in this frame.
  NullifyIfOverUI();

  const bp::Vector2 pointer = bp::Input::mousePosition();
  mousePos = {pointer.x, pointer.y, 0};
  if (cam) {
    mousePosWorld = cam->ScreenToWorldPoint(mousePos);
    mousePosWorld.z = 0;
  }
  mousePosWorldInt = GetIntWorldCoords(mousePosWorld);

  const float wheel = bp::Input::mouseScrollDelta().y;
  if (wheel != 0) {
    // Scrolling down gives a larger size, so it zooms out; without Left Control it moves to the
    // next kind.
    if (bp::Input::GetKey(bp::Key::LeftControl)) ChangeZoom(wheel < 0 ? 1.0f : -1.0f);
    else SetCurrentIndex(currentIndex + (wheel < 0 ? 1 : -1));
  }

  if (bp::Input::GetMouseButtonDown(2)) mousePosFirstHeld = mousePos;
  // FlatCamera drags the view with the same button, so the distance between press and release
  // tells a pick from a pan.
  if (bp::Input::GetMouseButtonUp(2) && bp::Vector3::Distance(mousePosFirstHeld, mousePos) < kClickPixels) Pick();

  UpdateUI();
  RepositionCursorObject();
  UpdateBackground();

  Place();
  Remove();
  HandleKeys();

  // Stored after Place, which compares this frame's cell with the previous one to see whether the
  // pointer entered a new cell.
  mousePosPrev = mousePos;
  mousePosWorldIntPrev = mousePosWorldInt;

  const int prevX = lastX;
  if (cam) lastX = bp::Mathf::RoundToInt(cam->transform()->position().x);
  // lastX starts at 0, so the first frame just records the camera's column; Start has already
  // shown the window. After that the window is updated when the camera reaches another whole
  // column.
  if (prevX != 0 && lastX != prevX) UpdateRendering(prevX);

  if (recovery_) recovery_->Tick(bp::Time::unscaledDeltaTime(), edits_.revision());
}

void FlatEditor::NullifyIfOverUI() {
  // Latches on the press and holds until the left button is up, so a drag that begins on a control
  // and leaves it does not start placing objects.
  if (bp::UISystem::IsPointerOverUI() && bp::Input::GetMouseButtonDown(0)) overUI = true;
  else if (!bp::Input::GetMouseButton(0)) overUI = false;
}

void FlatEditor::HandleKeys() {
  using bp::Input;
  using bp::Key;
  if (ControlHeld()) {
    // With Control held, Z and Y are undo and redo, not layer keys.
    if (Input::GetKeyDown(Key::Z)) ShiftHeld() ? Redo() : Undo();
    if (Input::GetKeyDown(Key::Y)) Redo();
  }

  // Left Shift + P play-tests from the view (P alone is the song timeline's).
  if (Input::GetKeyDown(Key::P) && ShiftHeld()) PlaytestFromView();

  int turn = 0;
  if (Input::GetKeyDown(Key::Q)) turn += Input::GetKey(Key::LeftShift) ? 5 : 45;
  if (Input::GetKeyDown(Key::E)) turn -= Input::GetKey(Key::LeftShift) ? 5 : 45;
  if (turn != 0) {
    currentAngle += turn;
    // currentAngle is kept in 0 to 359, and displayAngle shifts by the same full turn so that the
    // cursor eases the short way. From 0, E gives -45, which becomes 315 while displayAngle
    // becomes 360: the cursor turns back by 45 degrees instead of forward by 315.
    if (currentAngle < 0) {
      currentAngle += 360;
      displayAngle += 360;
    } else if (currentAngle >= 360) {
      currentAngle -= 360;
      displayAngle -= 360;
    }
  }

  int layer = currentZ;
  // Z counts as a layer key only without Control, or an undo would also change the layer. Stepping
  // past the first or last layer is stopped by the clamp in SetLayer.
  if (Input::GetKeyDown(Key::Up) || (Input::GetKeyDown(Key::Z) && !ControlHeld())) layer -= 1;
  if (Input::GetKeyDown(Key::Down) || Input::GetKeyDown(Key::C)) layer += 1;
  if (layer != currentZ) SetLayer(layer);
}

void FlatEditor::SetCurrentIndex(int index) {
  // The inner max keeps the range valid for an empty catalogue: the index is then 0, and
  // UpdateCursorObject finds no item and shows no cursor.
  currentIndex = std::clamp(index, 0, std::max(0, numberOfItems - 1));
  UpdateCursorObject();
}

void FlatEditor::SetLayer(int z) {
  currentZ = std::clamp(z, FlatGrid::kMinZ, FlatGrid::kMaxZ);
  // Hides the objects of the layer just left, since the refresh switches off all layers before it
  // shows the current one.
  RefreshObjects();
}

void FlatEditor::ChangeZoom(float delta) {
  if (!cam) return;
  cam->orthographicSize += delta;
  RefreshObjects();
  cam->orthographicSize = std::clamp(cam->orthographicSize, kMinZoom, kMaxZoom);
}

bp::Vector3 FlatEditor::GetIntWorldCoords(bp::Vector3 v) const {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The z is the current layer,
  // not the rounded input.
  return {bp::Mathf::RoundHalfEven(v.x), bp::Mathf::RoundHalfEven(v.y), static_cast<float>(currentZ)};
}

// ------------------------------------------------------------ placing, removing, picking

void FlatEditor::Place() {
  const bool held = bp::Input::GetMouseButton(0);
  // Forgotten on release, so the next stroke does not fill a line from where the last one ended.
  if (!held) lastStrokeCell_.reset();
  // Place and Remove share one stroke, so it ends once both buttons are up.
  if (!held && edits_.inStroke() && !bp::Input::GetMouseButton(1)) edits_.EndStroke();
  // The gate opens when the button is up or the pointer entered another cell;
  // a cell entered while held is placed into on that same frame, so a quick
  // stroke misses no cell.
  const bool enteredCell = mousePosWorldInt != mousePosWorldIntPrev;
  if (!canPlace && (!held || enteredCell)) canPlace = true;
  if (!canPlace || overUI || !held) return;
  // Closes the gate again, so holding the button still in one cell places a single object.
  canPlace = false;
  const bool stroking = edits_.inStroke();
  if (!stroking) edits_.BeginStroke();
  const int x = static_cast<int>(mousePosWorldInt.x);
  const int y = static_cast<int>(mousePosWorldInt.y);
  // A pointer that crossed several cells in one frame lays one object in each.
  if (stroking && enteredCell && lastStrokeCell_) {
    const int dx = x - lastStrokeCell_->first, dy = y - lastStrokeCell_->second;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // The step count is the longer of the two distances. From (2, 3) to (5, 4) it is 3, and the
    // loop fills (3, 3) and (4, 4); both ends are left out, as the first was handled earlier and
    // the last is placed below. A jump of more than 64 cells is not filled, and just its end gets
    // an object.
    if (steps <= kMaxStrokeFill) {
      for (int i = 1; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        PlaceAt(lastStrokeCell_->first + bp::Mathf::RoundToInt(static_cast<float>(dx) * t),
                lastStrokeCell_->second + bp::Mathf::RoundToInt(static_cast<float>(dy) * t));
      }
    }
  }
  PlaceAt(x, y);
  lastStrokeCell_ = std::pair{x, y};
}

void FlatEditor::PlaceAt(int x, int y) {
  const FlatItemValues item{.index = currentIndex, .angle = currentAngle, .x = x, .y = y, .z = currentZ};
  // Success clears the message in the status line and hitting the limit sets it; an attempt off
  // the grid leaves it as it was.
  switch (edits_.Place(item, bp::Input::GetKey(bp::Key::LeftControl), objectLimit)) {
    case PlaceOutcome::Placed: refusal_.clear(); break;
    case PlaceOutcome::OutsideGrid: break;  // off the grid: the cursor shows where it is
    case PlaceOutcome::AtLimit:
      refusal_ = kObjectLimitReached.Fill({std::to_string(objectLimit)});
      break;
  }
}

void FlatEditor::Remove() {
  if (!bp::Input::GetMouseButton(1)) {
    if (edits_.inStroke() && !bp::Input::GetMouseButton(0)) edits_.EndStroke();
    return;
  }
  if (overUI) return;
  const int x = static_cast<int>(mousePosWorldInt.x);
  // Tested before BeginStroke, so a press outside the columns opens no stroke.
  if (!FlatGrid::HoldsColumn(x)) return;
  if (!edits_.inStroke()) edits_.BeginStroke();
  // Something was removed, so a message about the object limit is out of date.
  if (edits_.RemoveAt(currentZ, x, static_cast<int>(mousePosWorldInt.y)) > 0) refusal_.clear();
}

void FlatEditor::Pick() {
  const auto picked = edits_.PickAt(currentZ, static_cast<int>(mousePosWorldInt.x),
                                    static_cast<int>(mousePosWorldInt.y));
  if (!picked) return;
  // Takes over the kind and the angle but leaves displayAngle alone, so the new cursor object
  // turns towards the picked angle step by step.
  currentIndex = picked->index;
  currentAngle = picked->angle;
  UpdateCursorObject();
}

bool FlatEditor::Undo() { return edits_.Undo(); }
bool FlatEditor::Redo() { return edits_.Redo(); }

void FlatEditor::ClearLayer() { edits_.ClearLayer(currentZ); }

// Live objects are made when their column is first shown: a level of
// thousands of objects opens with only the window's objects made, and a
// hidden column costs nothing until the view reaches it.
bp::GameObject* FlatEditor::MakeLive(const FlatItemValues& item) {
  if (item.index < 0 || item.index >= static_cast<int32_t>(items.size()) || !items[static_cast<size_t>(item.index)])
    return nullptr;  // a kind this build cannot show keeps its place in the cell, unseen
  // The z is 0 whatever the layer: layers are told apart by which objects are active, not by
  // depth.
  bp::GameObject* go = bp::Instantiate(items[static_cast<size_t>(item.index)],
                                       {static_cast<float>(item.x), static_cast<float>(item.y), 0},
                                       FlatItem::Pose(static_cast<float>(item.angle)));
  go->AddComponent<FlatItem>()->Set(item);
  // The values of the item are handed to its scripts here, because the instance itself comes from
  // a shared template. A colour changer gets its colour from its height and angle.
  if (auto* script = go->GetComponent<ItemScript>()) script->xPos = static_cast<float>(item.x);
  if (IsColorChanger(item.index))
    if (auto* changer = go->GetComponent<ColorChangerEditor>())
      changer->myColor = ColorChangerEditor::GetColorAtValues(static_cast<float>(item.y), static_cast<float>(item.angle));
  return go;
}

// The layer counts as well as the column, so a change made on another layer makes no live object.
bool FlatEditor::InWindow(int z, int x) const { return z == currentZ && x >= shownLeft_ && x <= shownRight_; }

void FlatEditor::Inserted(const FlatItemValues& item, size_t position) {
  LiveCell& cell = MutableLive(item.z, item.x);
  const auto at = cell.begin() + static_cast<std::ptrdiff_t>(std::min(position, cell.size()));
  // Outside the window an empty entry still goes in, which keeps positions equal to those in the
  // grid's cell; SetColumnShown makes the object later. A position past the end is treated as an
  // append.
  cell.insert(at, InWindow(item.z, item.x) ? MakeLive(item) : nullptr);
}

void FlatEditor::Erased(int z, int x, size_t position) {
  LiveCell& cell = MutableLive(z, x);
  if (position >= cell.size()) return;
  bp::GameObject* go = cell[position].get();
  // The entry goes at once even if the object lives on to shrink away, or the positions after it
  // would no longer match the grid. The pointer is taken first because erasing drops the
  // reference.
  cell.erase(cell.begin() + static_cast<std::ptrdiff_t>(position));
  if (!go) return;
  // A shown object shrinks away and destroys itself; a hidden one never runs, so it goes at once.
  auto* script = go->GetComponent<ItemScript>();
  if (script && go->activeInHierarchy()) script->Cull();
  else bp::Destroy(go);
}

// ------------------------------------------------------------ render window

int FlatEditor::LeftRenderBound() const {
  const FlatCamera* fc = flatCamera();
  // Ten columns of margin on each side make objects ready before they scroll into view. An edge at
  // 3.2 gives 3 - 10 = -7, which is raised to 0. Without a camera the window is columns 0 to 10.
  return std::max(0, bp::Mathf::RoundToInt(fc ? fc->leftSide : 0.0f) - 10);
}

int FlatEditor::RightRenderBound() const {
  const FlatCamera* fc = flatCamera();
  return std::min(FlatGrid::kColumns - 1, bp::Mathf::RoundToInt(fc ? fc->rightSide : 0.0f) + 10);
}

void FlatEditor::SetColumnShown(int x, bool shown) {
  if (!FlatGrid::HoldsColumn(x)) return;
  LiveCell& cell = MutableLive(currentZ, x);
  const FlatGrid::Cell& values = grid_.At(currentZ, x);
  for (size_t i = 0; i < cell.size(); ++i) {
    // Objects are made here on first showing; hiding a column makes none, and an object once made
    // is kept and just switched off.
    if (!cell[i] && shown && i < values.size()) cell[i] = MakeLive(values[i]);
    if (cell[i]) cell[i]->SetActive(shown);
  }
}

void FlatEditor::SetColumnsShown(int from, int to, bool shown) {
  // A range with from greater than to does nothing, and UpdateRendering relies on that.
  from = std::max(from, 0);
  to = std::min(to, FlatGrid::kColumns - 1);
  for (int x = from; x <= to; ++x) SetColumnShown(x, shown);
}

void FlatEditor::RefreshObjects() {
  // Everything is hidden first because the layer may have changed, which the column-by-column
  // update does not handle.
  DeactivateAll();
  shownLeft_ = LeftRenderBound();
  shownRight_ = RightRenderBound();
  SetColumnsShown(shownLeft_, shownRight_, true);
}

void FlatEditor::DeactivateAll() {
  for (auto& layer : live_)
    for (auto& cell : layer)
      for (auto& go : cell)
        if (go) go->SetActive(false);
}

void FlatEditor::ActivateAll() {
  for (auto& layer : live_)
    for (auto& cell : layer)
      for (auto& go : cell)
        if (go) go->SetActive(true);
}

// Only the columns that leave or enter the window are touched. The old
// window is the one last shown (not the new one shifted back), so a jump
// farther than the window's width, or a window cut off by the grid's end,
// shows nothing between the two.
void FlatEditor::UpdateRendering(int prevX) {
  if (prevX == lastX) return;
  const int left = LeftRenderBound();
  const int right = RightRenderBound();
  // Two calls hide what leaves on the left and right, and two show what enters. From 10-40 to
  // 15-45 they hide 10-14 and show 41-45, the other two ranges being empty. A jump from 10-40 to
  // 100-130 hides 10-40 and shows 100-130, with 41-99 untouched.
  SetColumnsShown(shownLeft_, std::min(shownRight_, left - 1), false);
  SetColumnsShown(std::max(shownLeft_, right + 1), shownRight_, false);
  SetColumnsShown(left, std::min(right, shownLeft_ - 1), true);
  SetColumnsShown(std::max(left, shownRight_ + 1), right, true);
  shownLeft_ = left;
  shownRight_ = right;
}

void FlatEditor::UpdateBackground() {
  // Layers start at kMinZ and the array at 0, hence the offset. SetLayer and RestoreView clamp
  // currentZ so that the index stays in range.
  if (cam) cam->backgroundColor = zColors[static_cast<size_t>(currentZ - FlatGrid::kMinZ)];
}

// ------------------------------------------------------------ cursor and labels

void FlatEditor::UpdateCursorObject() {
  if (cursorObject) bp::DestroyImmediate(cursorObject.get());
  // Cleared before the checks below, so an index without an item leaves no cursor rather than a
  // stale one.
  cursorObject = nullptr;
  if (currentIndex < 0 || currentIndex >= static_cast<int32_t>(items.size()) || !items[static_cast<size_t>(currentIndex)])
    return;
  bp::GameObject* go = bp::Instantiate(items[static_cast<size_t>(currentIndex)], mousePosWorld,
                                       bp::Quaternion::identity());
  go->transform()->SetParent(transform());
  go->transform()->SetRotation(bp::Quaternion::LookRotation(bp::Vector3::right(), bp::Vector3::up()));
  go->name = "Cursor Object";
  cursorObject = go;
  // Gives the new object its angle now instead of leaving it unturned until the next FixedUpdate.
  RotateCursorObject();
}

void FlatEditor::RepositionCursorObject() {
  if (cellMarker) {
    const bool onGrid = FlatGrid::HoldsColumn(static_cast<int>(mousePosWorldInt.x)) &&
                        FlatGrid::HoldsHeight(static_cast<int>(mousePosWorldInt.y));
    cellMarker->SetActive(onGrid && !bp::UISystem::IsPointerOverUI());
    cellMarker->transform()->SetPosition({mousePosWorldInt.x, mousePosWorldInt.y, 0.4f});
    if (auto* r = cellMarker->GetComponent<bp::MeshRenderer>(); r && r->material()) {
      // Starts from the layer's background colour, then adds saturation and full brightness so
      // that the marker stands out against it.
      const bp::HSV hsv = bp::RGBToHSV(zColors[static_cast<size_t>(currentZ - FlatGrid::kMinZ)]);
      bp::Color c = bp::HSVToRGB(hsv.h, std::min(1.0f, hsv.s + 0.2f), 1.0f);
      c.a = 0.3f;  // the cell shows through, and what is placed there
      r->material()->color = c;
    }
  }
  if (!cursorObject) return;
  // Follows the exact pointer, not the cell, and sits between the camera at z = -10 and the placed
  // objects at z = 0.
  cursorObject->transform()->SetPosition({mousePosWorld.x, mousePosWorld.y, -2});
  if (IsColorChanger(currentIndex))
    if (auto* changer = cursorObject->GetComponent<ColorChangerEditor>()) {
      // Keeps the fraction of a turn, since displayAngle can lie outside 0 to 360 after a wrap:
      // -45 gives -0.125 + 1 = 0.875, the same hue as 315.
      const float hue = displayAngle / 360.0f - std::floor(displayAngle / 360.0f);
      // Brightness rises with height: 0 at y = -10, 0.5 at y = -5, and full from y = 0 up.
      const float value = std::min((cursorObject->transform()->position().y + 10.0f) / 10.0f, 1.0f);
      changer->myColor = bp::HSVToRGB(hue, 0.7f, value);
    }
}

void FlatEditor::RotateCursorObject() {
  // Covers a tenth of what is left on each call: from 0 towards 45 it goes to 4.5, then 8.55. It
  // is called from FixedUpdate, so the easing follows the fixed step and not the frame rate.
  displayAngle += (static_cast<float>(currentAngle) - displayAngle) * 0.1f;
  if (!cursorObject) return;
  cursorObject->transform()->SetRotation(bp::Quaternion::AngleAxis(displayAngle, bp::Vector3::forward()));
  cursorObject->transform()->Rotate(bp::Vector3::up(), 90.0f);
}

void FlatEditor::UpdateUI() {
  const int x = static_cast<int>(mousePosWorldInt.x);
  const int y = static_cast<int>(mousePosWorldInt.y);
  // The names are a separate list from the items, so the index is checked against it; a missing
  // name leaves the first line empty.
  const std::string name = currentIndex >= 0 && currentIndex < static_cast<int32_t>(itemNames.size())
                               ? TranslatorManager::GetString(itemNames[static_cast<size_t>(currentIndex)])
                               : std::string();
  if (itemDescription)
    itemDescription->text = name + "\n(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                            std::to_string(currentZ) + ")\n" + kDegrees.Fill({std::to_string(currentAngle)});
  const std::string count = std::to_string(GetTotalItems()) + "/" + std::to_string(objectLimit);
  if (objectLimitText) objectLimitText->text = kObjects.Fill({count});
  if (statusText) {
    std::string line = kStatusLine.Fill({std::to_string(x) + ", " + std::to_string(y), std::to_string(currentAngle),
                                         std::to_string(currentZ), count});
    if (!refusal_.empty()) line += "   " + refusal_;
    statusText->text = line;
  }
}

// ------------------------------------------------------------ leaving

Level FlatEditor::Snapshot() const {
  Level level = LevelEditor::ExportToLevelObject();
  // Puts the grid into the exported copy and leaves LevelEditor::levelData as it is, so a recovery
  // write does not change the workspace.
  level.levelData = GridToArray(LevelEditor::FlatDataToEditorData(grid_, GetTotalItems()));
  return level;
}

void FlatEditor::SaveAndQuit() {
  // Written before the scene is loaded, because the grid belongs to this editor while levelData is
  // static and outlives it.
  LevelEditor::levelData = LevelEditor::FlatDataToEditorData(grid_, GetTotalItems());
  if (recovery_) recovery_->Discard();
  bp::SceneManager::LoadScene(scene::kHub);
}

int FlatEditor::ViewLeftColumn() const {
  const FlatCamera* fc = flatCamera();
  // Clamped to a real column, since the view's edge may lie outside the grid.
  return std::clamp(bp::Mathf::RoundToInt(fc ? fc->leftSide : 0.0f), 0, FlatGrid::kColumns - 1);
}

void FlatEditor::RememberView() const {
  if (!cam) return;
  const bp::Vector3 p = cam->transform()->position();
  // Static, so it survives the change of scene, and the editor started afterwards reads it in
  // RestoreView.
  returnView = View{p.x, p.y, cam->orthographicSize, currentZ};
}

bool FlatEditor::CanPlaytest() { return bp::SceneManager::Exists(scene::kPlaytester); }

void FlatEditor::PlaytestFromView() {
  if (!CanPlaytest()) return;
  // The view and the grid are both stored before the scene changes: on return, Start restores the
  // one and loads the other from levelData.
  RememberView();
  LevelEditor::levelData = LevelEditor::FlatDataToEditorData(grid_, GetTotalItems());
  if (recovery_) recovery_->Flush(edits_.revision());  // the play-test may end the game
  LevelEditor::playtestStart = PortalState::StartAt(grid_, ViewLeftColumn(), scene::kFlatEditor);
  bp::SceneManager::LoadScene(scene::kPlaytester);
}

// Stops calls from the grid once the component is destroyed; the destructor does the same again.
void FlatEditor::OnDestroy() { grid_.SetListener(nullptr); }

}  // namespace beatpath
