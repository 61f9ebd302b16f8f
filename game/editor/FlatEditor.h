// The flat editor: the level's objects on a grid seen from the side, x the
// distance along the path, y the height, nine layers z the offset to the
// right. The player places (left button, once per cell entered; with Left
// Control replacing everything in the cell), removes (right button), picks
// (middle click), rotates (Q/E), changes layer (Up/Z, Down/C), scrolls the
// kind (wheel) and zooms (Left Control + wheel); Ctrl+Z undoes, Ctrl+Shift+Z
// and Ctrl+Y redo. Only the current layer's columns near the camera are
// shown. Quitting writes the grid into the workspace and opens "HUB".
//
// The values live in a FlatGrid changed through FlatEdits (so every change
// can be undone); the live objects mirror it cell by cell.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/content/Catalogue.h"
#include "game/editor/FlatEdits.h"
#include "game/levels/FlatGrid.h"
#include "game/levels/RecoveryFile.h"

namespace bp {
class Camera;
class Text;
}  // namespace bp

namespace beatpath {

class FlatCamera;
class LevelEditorObject;

class FlatEditor : public bp::Behaviour, public FlatGridListener {
  BP_COMPONENT(FlatEditor)

 public:
  // A cell's live objects, in the order of its grid values; an entry is empty
  // until its column is first shown.
  using LiveCell = std::vector<bp::Ref<bp::GameObject>>;

  FlatEditor();
  FlatEditor(const FlatEditor& other);
  ~FlatEditor() override;

  // ------------------------------------------------------------ scene data
  bp::Ref<bp::Camera> cam;
  bp::Ref<bp::GameObject> cursorObject;
  std::array<bp::Color, FlatGrid::kLayers> zColors{};
  bp::Ref<bp::Text> itemDescription;
  bp::Ref<bp::Text> objectLimitText;
  bp::Ref<bp::Text> statusText;          // cell, angle, layer, count; why a placement was refused
  bp::Ref<bp::GameObject> cellMarker;    // the cell the next placement goes to, in the layer's colour
  int32_t objectLimit = 0;
  int32_t currentIndex = 0;
  int32_t numberOfItems = 0;
  bp::Ref<LevelEditorObject> editor;     // the workspace's scene object: its items and itemNames
  TemplateList items;                    // the editor catalogue (editor's items when it is set)
  std::vector<std::string> itemNames;    // its display names

  // ------------------------------------------------------------ state
  bp::Vector3 mousePos, mousePosPrev, mousePosFirstHeld;
  bp::Vector3 mousePosWorld;
  bp::Vector3 mousePosWorldInt, mousePosWorldIntPrev;
  int32_t currentAngle = 0;
  float displayAngle = 0;
  int32_t currentZ = 0;
  int32_t lastX = 0;
  bool canPlace = false;
  bool overUI = false;

  // The view the editor opens at next time (a play-test returns to it).
  struct View {
    float x, y, size;
    int32_t layer;
  };
  static inline std::optional<View> returnView;

  // ------------------------------------------------------------ queries
  const FlatGrid& grid() const { return grid_; }
  FlatEdits& edits() { return edits_; }
  const LiveCell& LiveAt(int z, int x) const {
    return live_[static_cast<size_t>(z - FlatGrid::kMinZ)][static_cast<size_t>(x)];
  }
  bp::Vector3 GetIntWorldCoords(bp::Vector3 v) const;
  int GetTotalItems() const { return grid_.TotalItems(); }
  int LeftRenderBound() const;
  int RightRenderBound() const;
  FlatCamera* flatCamera() const;

  // ------------------------------------------------------------ engine
  void Start() override;
  void Update() override;
  void FixedUpdate() override { RotateCursorObject(); }
  void OnDestroy() override;
  void RemapReferences(const bp::RefRemapper& map) override;

  // ------------------------------------------------------------ operations
  // Replaces the grid and its live objects with `grid` (a level grid) and
  // starts a new undo history; the window is the caller's to refresh.
  void LoadGrid(const Grid& grid);
  void RefreshObjects();
  void DeactivateAll();
  void ActivateAll();
  void UpdateRendering(int prevX);
  void UpdateBackground();
  void UpdateUI();
  void UpdateCursorObject();
  void RepositionCursorObject();
  void RotateCursorObject();
  void NullifyIfOverUI();
  void SetCurrentIndex(int index);
  void SetLayer(int z);
  void ChangeZoom(float delta);
  bool Undo();
  bool Redo();
  // Removes every object of the current layer (one undo step).
  void ClearLayer();
  // Writes the grid into the workspace and opens "HUB".
  void SaveAndQuit();
  // The workspace with the editor's grid in it (what the recovery file holds).
  Level Snapshot() const;
  // The column of the view's left edge (where a play-test from here starts).
  int ViewLeftColumn() const;
  // Remembers the view for the return from a play-test.
  void RememberView() const;
  // Whether this build can play-test from the editor.
  static bool CanPlaytest();
  // Starts "Playtester" with the avatar at the view's left edge, in the state
  // the portals before it set; quitting the play-test comes back to this view.
  void PlaytestFromView();

  // ------------------------------------------------------------ FlatGridListener
  void Inserted(const FlatItemValues& item, size_t position) override;
  void Erased(int z, int x, size_t position) override;

 private:
  LiveCell& MutableLive(int z, int x) {
    return live_[static_cast<size_t>(z - FlatGrid::kMinZ)][static_cast<size_t>(x)];
  }
  bp::GameObject* MakeLive(const FlatItemValues& item);
  bool InWindow(int z, int x) const;
  void SetColumnShown(int x, bool shown);
  void SetColumnsShown(int from, int to, bool shown);
  void Place();
  void PlaceAt(int x, int y);
  void Remove();
  void Pick();
  void HandleKeys();
  void RestoreView();

  FlatGrid grid_;
  FlatEdits edits_{grid_};
  std::array<std::vector<LiveCell>, FlatGrid::kLayers> live_;
  int shownLeft_ = 0, shownRight_ = -1;  // the columns shown now (empty when right < left)
  std::optional<std::pair<int, int>> lastStrokeCell_;
  std::string refusal_;  // why the last placement did nothing, until the next one
  std::unique_ptr<RecoveryWriter> recovery_;
};

}  // namespace beatpath
