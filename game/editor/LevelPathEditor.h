// The 3D path editor: the player adds, inserts, drags, raises, twists and
// removes the anchors of the level's path with the mouse and keys, while
// the free camera flies on the right button. Flat mode keeps anchors on the
// ground (y = 0); 3D mode moves them at their screen depth and lets Q/E
// raise and Z/C twist them. Every change rebuilds the spline and the
// preview at once, and can be undone and redone. While it is open the
// workspace with its anchors goes into the slot's recovery file every 30 s
// after a change. Quitting writes the path grid to the workspace and returns
// to the hub.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/editor/AnchorScript.h"
#include "game/common/GameWords.h"
#include "game/editor/PathEditHistory.h"
#include "game/levels/RecoveryFile.h"

namespace bp {
class Camera;
class Image;
class LineRenderer;
class Material;
class PathCreator;
class Text;
class Texture;
}  // namespace bp

namespace beatpath {

class PathWorldViewer;

class LevelPathEditor : public bp::Behaviour {
  BP_COMPONENT(LevelPathEditor)

 public:
  static constexpr const char* kReturnScene = scene::kHub;
  static constexpr float kRayLength = 1000.0f;

  bp::Ref<bp::PathCreator> splinePath;
  AnchorList anchorObjects;  // in path order; the scene's list is a new level's default path
  bp::Ref<bp::GameObject> anchor;  // template
  uint32_t groundMask = 0;
  uint32_t anchorMask = 0;
  bp::Ref<bp::GameObject> selectedAnchor;
  bp::Ref<bp::Text> itemDescription;
  bp::Ref<bp::Text> objectLimitText;
  bool pathIs3d = false;
  int32_t anchorLimit = 500;
  std::shared_ptr<bp::Material> selectedColor;
  std::shared_ptr<bp::Material> normalColor;
  bp::Vector3 mousePos{};
  bp::Vector3 mousePosPrev{};
  bp::Ref<bp::Image> toggleImage;
  std::shared_ptr<bp::Texture> offSprite;
  std::shared_ptr<bp::Texture> onSprite;
  bp::Ref<bp::GameObject> arrow;
  bp::Ref<bp::GameObject> helpMenu;
  bp::Ref<bp::Camera> cam;

  // Rebuilds the spline from anchorObjects, then the preview.
  void UpdatePath();
  void UpdateUI();
  // The quit button: the anchors become the workspace's path grid, then "HUB".
  void SaveAndQuit();
  // The mode button: flat <-> 3D.
  void ModeToggle();
  // Steps back or forward through the anchor changes (buttons and keys).
  void Undo();
  void Redo();
  const PathEditHistory& history() const { return history_; }

  // The description of a selected anchor as the label shows it.
  static std::string DescribeAnchor(const PathAnchor& anchor, bool pathIs3d);

  // The path from the workspace (or the scene's default), then the spline.
  void Start() override;
  // Clicks, drag, arrow and keys (nothing while the help panel is shown).
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  int IndexOf(const bp::GameObject* go) const;
  // The anchor under the pointer, or -1.
  int AnchorUnderPointer() const;
  std::optional<bp::Vector3> GroundUnderPointer() const;
  bp::Vector3 PointerAtDepthOf(bp::Vector3 world) const;
  void HandleClick();
  void InsertAround(int k);
  void Append();
  void Remove(int k);
  void Select(bp::GameObject* go);
  void ClearSelection();
  void Drag();
  void UpdateArrow();
  void AnchorKeys();
  void HistoryKeys();
  bool TwistKeysApply() const;
  bp::GameObject* NewAnchor(bp::Vector3 at);
  // Makes anchorObjects match `anchors` (objects reused, made or destroyed).
  void SetAnchors(const std::vector<PathAnchor>& anchors);
  // A change made by a key or button: one history step.
  void Changed(const std::vector<PathAnchor>& before);
  // The press that started a click or drag ended: its changes are one step.
  void EndPress();

  // The workspace with this editor's anchors in it (what the recovery file holds).
  Level Snapshot() const;

  PathEditHistory history_;
  // Counts the anchor changes, so the recovery file is written only after one.
  uint64_t revision_ = 0;
  // A copy of the editor starts without a writer: it writes for its own visit.
  struct RecoveryHolder {
    std::unique_ptr<RecoveryWriter> writer;
    RecoveryHolder() = default;
    RecoveryHolder(const RecoveryHolder&) {}
    RecoveryHolder& operator=(const RecoveryHolder&) {
      writer.reset();
      return *this;
    }
  };
  RecoveryHolder recovery_;
  std::optional<std::vector<PathAnchor>> pressStart_;
  PathWorldViewer* viewer_ = nullptr;
};

// Draws the spline as a line: every frame the sampled path's points.
class LevelPathRenderer : public bp::Behaviour {
  BP_COMPONENT(LevelPathRenderer)

 public:
  bp::Ref<bp::LineRenderer> lr;
  std::vector<bp::Vector3> positions;
  bp::Ref<bp::PathCreator> splinePath;

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
