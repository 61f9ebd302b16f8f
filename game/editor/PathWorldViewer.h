// The path editor's preview of the level's objects along the path being
// shaped: none, a section around a chosen position (moved with the slider or
// the Left and Right arrows), or the whole level. The objects are children
// of the viewer's own object and are placed as the running level places them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/levels/Level.h"

namespace bp {
class Dropdown;
class PathCreator;
class Slider;
}  // namespace bp

namespace beatpath {

class PathWorldViewer : public bp::Behaviour {
  BP_COMPONENT(PathWorldViewer)

 public:
  enum Mode { kNone = 0, kSection = 1, kFull = 2 };

  bp::Ref<bp::PathCreator> splinePath;
  bp::Ref<bp::GameObject> holder;               // parent of the preview objects: the viewer's object
  std::vector<bp::Ref<bp::GameObject>> catalogue;  // the editor catalogue that column 0 indexes
  int arrayIndex = 0;
  bp::Ref<bp::Dropdown> dropdown;
  float playerPos = 0.0f;   // the section's position, a distance along the path
  float spd = 10.0f;        // arrow keys, units per second
  int creationDistance = 14;  // the section shows this far ahead
  int deletionDistance = 50;  // and this far behind
  bp::Ref<bp::GameObject> sectionMarker;  // template
  bp::Ref<bp::Slider> slider;             // 0..1, shown in section mode
  Grid data;                               // the workspace's level grid
  std::vector<bp::Ref<bp::GameObject>> items;  // full mode's objects, one per row
  int furthestBlockX = 0;                  // distance of the grid's last row

  int mode() const;
  // Rebuilds the preview for the current mode (nothing without a spline or a grid).
  void UpdatePath();
  void GenerateFull();
  void GeneratePart();
  bp::GameObject* CreateObject(int ind);
  void MoveObject(int ind);
  // Removes every child of holder at once, last child first.
  void DestroyObjects();
  void UpdateSlider();
  // The slider moved: the section follows it.
  void SliderUpdated();

  // Takes the workspace's level grid and listens to the drop-down and slider.
  void Start() override;
  // Section mode: the slider shows and the arrows move the position.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  bool HasGrid() const { return data.columns >= kLevelGridColumns; }
};

}  // namespace beatpath
