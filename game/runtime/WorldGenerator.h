// Creates the level's objects as the avatar comes within renderDistance of
// them, one level-grid row at a time, in the grid's order. WorldGenerator
// plays the built-in levels with the built-in catalogue; WorldGeneratorEditor
// plays the workspace's level grid with the editor catalogue.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/common/GameWords.h"
#include "game/levels/Level.h"
#include "game/runtime/PathQueries.h"

namespace beatpath {

class PathFollower;

// The spawn rule and the placement shared by both generators.
class RowSpawner {
 public:
  // Spawns every row within reach of distanceTravelled + renderDistance,
  // strictly, stopping at the first row out of reach. Returns how many.
  static int SpawnDue(const Grid& grid, int& arrayIndex, float renderDistance,
                      const std::vector<bp::Ref<bp::GameObject>>& templates, const PathFollower* follower,
                      const CatalogueIndices& indices, bool editorColours);
  // Places one row's object along the path and sets up its kind.
  static bp::GameObject* SpawnRow(const Grid& grid, int row, const std::vector<bp::Ref<bp::GameObject>>& templates,
                                  const PathFollower* follower, const CatalogueIndices& indices,
                                  bool editorColours);
  // Puts a row's object in its place at path pose `pose` (distance d): the
  // path's rotation turned 90 degrees about its forward axis, `up` units up
  // and `right` units right, turned by -angle about its own x axis, and
  // lifted by (d mod 100) / 10000 so objects never share one plane.
  static void PoseRowObject(bp::Transform* t, const PathPose& pose, float d, float up, float right, float angle);
  // A workspace level's colour changer: its colour from height and angle, its distance.
  static void SetUpEditorColorChanger(bp::GameObject* go, float d, float up, float angle);
};

class WorldGenerator : public bp::Behaviour {
  BP_COMPONENT(WorldGenerator)

 public:
  std::vector<bp::Ref<bp::GameObject>> itemTemplates;  // the built-in catalogue
  Grid myarrays;
  float renderDistance = 3.0f;
  bp::Ref<PathFollower> pathFollower;
  int arrayIndex = 0;

  // The built-in table that the active scene's name selects (empty for any other scene).
  static Grid LoadSaveFile();

  void Awake() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

class WorldGeneratorEditor : public bp::Behaviour {
  BP_COMPONENT(WorldGeneratorEditor)

 public:
  Grid myarrays;
  bool hasGrid = false;  // the workspace held a level grid at wake-up
  float renderDistance = 3.0f;
  bp::Ref<PathFollower> pathFollower;
  int arrayIndex = 0;
  std::vector<bp::Ref<bp::GameObject>> items;  // the editor catalogue

  void Awake() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
