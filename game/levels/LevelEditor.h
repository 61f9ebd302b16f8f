// The level workspace: the one level being edited, play-tested, published or
// played from the server. It is class-level state that lives for the whole
// run of the program and outlives every scene; every editor reads it when its
// scene starts and writes its part back, and there is no second copy.
//
// The per-scene side (the lists the workspace's indices point into, and
// applying floor, sky, colour and song to a scene) is described by
// OnSceneStart, appliesLooksIn and ComputeLooks; the scene's component puts
// them on its materials.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/common/GameWords.h"
#include "game/levels/FlatGrid.h"
#include "game/levels/Level.h"
#include "game/levels/PlaytestStart.h"

namespace bp {
class AudioClip;
}

namespace beatpath {

// What a scene shows of the workspace: which sky and floor, and the colours.
struct LevelLooks {
  int skyIndex = 0;                  // into the scene's backgrounds
  int floorIndex = 0;                // into the scene's floors
  std::optional<bp::Color> skyTint;  // "_Tint" of the sky; absent for the never-tinted sky 2
  bp::Color floorColor;              // colour of the material floors[floorIndex]
  bp::Color starTint;                // "_TintColor" of the star layer, when the scene has one
};

// What the scene object does when its scene starts.
struct SceneStartPlan {
  bool showOnlineGamePage = false;  // back from a downloaded level: show its page again
  bool applyLooks = false;          // UpdateColors, then the song
};

// One recorded camera keyframe: pitch, yaw and roll in degrees (accumulated,
// never wrapped) and the time in seconds since the ride started.
using CameraKeyframe = std::array<float, 4>;

class LevelEditor {
 public:
  static constexpr int kNeverTintedBackground = 2;
  // Hue 0.6, saturation 0.7, value 0.9: stored as [27, 52, 90].
  static bp::Color DefaultStartingColor() { return bp::HSVToRGB(0.6f, 0.7f, 0.9f); }

  // ---------------------------------------------------------------- workspace
  static inline int32_t currentID = -1;            // server id of the downloaded level, -1 for none
  static inline std::string currentSave = "-1";    // save slot number as decimal text
  static inline std::string levelName = "Default Name";
  static inline std::string levelAuthor = "Default Author";
  static inline int32_t difficulty = 0;
  static inline int32_t songId = 0;
  static inline int32_t songStartTime = 0;         // milliseconds
  static inline int32_t floorId = 0;
  static inline int32_t backgroundId = 0;          // 2 is the sky that is never tinted
  static inline bp::Color startingColor = DefaultStartingColor();
  static inline Grid levelData;                    // 5 columns once imported or edited
  static inline Grid pathData;                     // 4 columns
  static inline Grid cameraData;                   // 4 columns
  // The current level's song, songs[songId] of the scene's list; every scene
  // with a LevelEditor object keeps it up to date (except "Menu").
  static inline std::shared_ptr<bp::AudioClip> song;
  // Where the next play-test starts and where quitting it returns; see
  // PlaytestStart. Not part of the level: never saved or exported.
  static inline PlaytestStart playtestStart;

  // ---------------------------------------------------------------- operations
  // The workspace as a level record; the workspace is not changed.
  static Level ExportToLevelObject();

  // Replaces the workspace's level with `level` (currentID and currentSave
  // stay). A level that cannot become a workspace (a colour of fewer than
  // three values, an absent grid) changes nothing: returns false with the
  // reason. An absent name or author comes in as empty text.
  static bool ImportFromLevelObject(const Level& level, std::string* error = nullptr);

  // A new level: default name, author, numbers, colour and empty grids
  // (0 x 0); currentID becomes -1 and currentSave stays.
  static void ResetMyData();

  // Writes the workspace into its save slot and drops the slot's recovery
  // file; false (logged) when it failed.
  static bool SaveLevel();
  // Loads save slot `number` into the workspace; false, with the workspace
  // unchanged, when there is no file or it is unreadable.
  static bool LoadLevel(const std::string& number);
  // Deletes the workspace's save slot file and loads "Menu". The workspace
  // itself stays as it is.
  static void DeleteLevel();
  // Loads the named scene (for the scene's buttons).
  static void GoToScene(const std::string& sceneName);

  // Recorded keyframes -> a camera grid of one row each: every value x 10 in
  // single precision, rounded with halves to even (angles in tenths of a
  // degree, time in tenths of a second). A value beyond the grid's integers
  // is held at the nearest one.
  static Grid CameraDataToEditorData(const std::vector<CameraKeyframe>& points);

  // ---------------------------------------------------------------- flat editor
  // The level grid as the flat editor's buckets: each row appended to cell
  // [z + 4][x] in row order. Rows the buckets cannot hold (x outside 0..1999,
  // z outside -4..4, an index outside 0..catalogueSize - 1) are kept aside
  // with a log line and come back unchanged on the way out.
  static FlatGrid EditorDataToFlatData(const Grid& inData, int catalogueSize);
  // The buckets as a level grid: columns x ascending, within a column layers
  // -4..4, within a cell the order of placement; rows kept aside rejoin at
  // their x (after the held rows of that column). `totalItems` is the
  // caller's count; the grid holds every row whatever it says.
  static Grid FlatDataToEditorData(const FlatGrid& inData, int totalItems);

  // ---------------------------------------------------------------- per scene
  // When a scene with a LevelEditor starts: entering "Save Select" resets the
  // workspace; the returned plan tells the scene object the rest.
  static SceneStartPlan OnSceneStart(std::string_view activeScene);
  // The workspace's looks and song are applied every frame, except in "Menu".
  static bool appliesLooksIn(std::string_view activeScene) { return activeScene != scene::kMenu; }
  // The looks of the workspace's level as UpdateColors applies them.
  static LevelLooks ComputeLooks();
  // list[index] of a scene list (songs, floors, backgrounds), or an empty
  // value when the index is outside it: a downloaded level may name a song or
  // sky this build does not have.
  template <class T>
  static T PickByIndex(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
  }
};

}  // namespace beatpath
