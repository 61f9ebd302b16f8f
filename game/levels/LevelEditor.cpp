/*
 * Moves the workspace, which is static state shared by the editors, between its other forms: the
 * level record, the flat editor's buckets and recorded camera keyframes. Saving exports a record
 * and passes it to SaveSelect; loading runs back through ImportFromLevelObject, which checks the
 * record before it assigns. A flat edit goes out through EditorDataToFlatData and returns through
 * FlatDataToEditorData, with rows the buckets cannot hold travelling beside them. OnSceneStart and
 * ComputeLooks only read the workspace, except that entering the slot choice resets it.
 */
#include "game/levels/LevelEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "game/common/GameWords.h"
#include "game/levels/RecoveryFile.h"
#include "game/levels/SaveSelect.h"

namespace beatpath {

Level LevelEditor::ExportToLevelObject() {
  Level level;
  level.name = levelName;
  level.author = levelAuthor;
  level.difficulty = difficulty;
  level.songId = songId;
  level.songStartTime = songStartTime;
  level.floorId = floorId;
  level.backgroundId = backgroundId;
  level.startingColor = ColorToArray(startingColor);
  level.levelData = GridToArray(levelData);
  level.pathData = GridToArray(pathData);
  level.cameraData = GridToArray(cameraData);
  return level;
}

bool LevelEditor::ImportFromLevelObject(const Level& level, std::string* error) {
  const auto fail = [&](const char* message) {
    if (error) *error = message;
    return false;
  };
  // Checked before anything is assigned, so a bad level leaves no half-import.
  if (!level.startingColor || level.startingColor->size() < 3) {
    return fail("The level's starting colour needs three values.");
  }
  if (!level.levelData) return fail("The level has no object list.");
  if (!level.pathData) return fail("The level has no path.");
  if (!level.cameraData) return fail("The level has no camera data.");

  // Absent and empty text become the same here, so a level imported with a null name is exported
  // with an empty one.
  levelName = level.name.value_or("");
  levelAuthor = level.author.value_or("");
  difficulty = level.difficulty;
  songId = level.songId;
  songStartTime = level.songStartTime;
  floorId = level.floorId;
  backgroundId = level.backgroundId;
  startingColor = ArrayToColor(*level.startingColor);
  // The column counts are positive constants, so ArrayToGrid cannot throw here. A flat array that
  // ends mid-row loses that piece: 12 level values give 2 rows of 5, and the last 2 values are
  // dropped.
  levelData = ArrayToGrid(*level.levelData, kLevelGridColumns);
  pathData = ArrayToGrid(*level.pathData, kPathGridColumns);
  cameraData = ArrayToGrid(*level.cameraData, kCameraGridColumns);
  return true;
}

void LevelEditor::ResetMyData() {
  currentID = -1;
  levelName = "Default Name";
  difficulty = 0;
  songId = 0;
  songStartTime = 0;
  floorId = 0;
  backgroundId = 0;
  levelAuthor = "Default Author";
  startingColor = DefaultStartingColor();
  levelData = Grid();
  pathData = Grid();
  cameraData = Grid();
}

bool LevelEditor::SaveLevel() {
  // The slot is written first. If that fails, the recovery file stays as the remaining copy of the
  // edits.
  if (!SaveSelect::SaveFile(ExportToLevelObject(), currentSave)) return false;
  RecoveryFile::Remove(currentSave);  // the slot now holds everything the recovery file did
  return true;
}

bool LevelEditor::LoadLevel(const std::string& number) {
  const std::optional<Level> level = SaveSelect::LoadFile(number);
  if (!level) return false;
  std::string error;
  // The import checks before it assigns, so a file that reads well but lacks a grid still leaves
  // the workspace as it was.
  if (!ImportFromLevelObject(*level, &error)) {
    bp::Log::Write(SaveSelect::GetPath(number) + ": " + error);
    return false;
  }
  return true;
}

void LevelEditor::DeleteLevel() {
  SaveSelect::DeleteFile(currentSave);
  bp::SceneManager::LoadScene(scene::kMenu);
}

Grid LevelEditor::CameraDataToEditorData(const std::vector<CameraKeyframe>& points) {
  Grid grid(static_cast<int>(points.size()), kCameraGridColumns);
  // The largest float below 2^31 and the smallest int32, both exact in float.
  constexpr float kHighest = 2147483520.0f;
  constexpr float kLowest = -2147483648.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    for (int k = 0; k < kCameraGridColumns; ++k) {
      // Halves go to the even neighbour: 0.25 becomes 2.5 and then 2, while 0.75 becomes 7.5 and
      // then 8.
      const float tenths = bp::Mathf::RoundHalfEven(points[i][static_cast<size_t>(k)] * 10.0f);
      // NaN is replaced before the clamp, because clamp would hand it through and converting it to
      // an integer is undefined. Infinities end up at the two limits.
      const float held = std::isnan(tenths) ? 0.0f : std::clamp(tenths, kLowest, kHighest);
      grid.at(static_cast<int>(i), k) = static_cast<int32_t>(held);
    }
  }
  return grid;
}

void LevelEditor::GoToScene(const std::string& sceneName) { bp::SceneManager::LoadScene(sceneName); }

FlatGrid LevelEditor::EditorDataToFlatData(const Grid& inData, int catalogueSize) {
  FlatGrid buckets;
  // With fewer columns, at(r, 4) would read into the next row or past the end of the cells. A new
  // 0 x 0 grid also lands here, but has no rows to lose and so is not logged.
  if (inData.columns < kLevelGridColumns) {
    if (inData.rows > 0) bp::Log::Write("Level grid with " + std::to_string(inData.columns) + " columns ignored");
    return buckets;
  }
  int aside = 0;
  for (int r = 0; r < inData.rows; ++r) {
    const FlatItemValues item{.index = inData.at(r, 0), .angle = inData.at(r, 4), .x = inData.at(r, 1),
                              .y = inData.at(r, 2), .z = inData.at(r, 3)};
    // Height and angle are not checked, since only x, z and the index decide whether a bucket can
    // take the row. An index equal to catalogueSize is already outside.
    if (FlatGrid::HoldsColumn(item.x) && FlatGrid::HoldsLayer(item.z) && item.index >= 0 &&
        item.index < catalogueSize) {
      buckets.Append(item);
    } else {
      buckets.KeepAside(item);
      ++aside;
    }
  }
  if (aside > 0)
    bp::Log::Write(std::to_string(aside) + " level rows lie outside the editor's grid or catalogue; kept unchanged");
  return buckets;
}

Grid LevelEditor::FlatDataToEditorData(const FlatGrid& inData, int totalItems) {
  // The row count comes from the buckets and the kept rows, not from the caller, because the
  // writes below fill exactly this many rows.
  const int rows = inData.TotalItems() + static_cast<int>(inData.keptAside().size());
  if (totalItems != inData.TotalItems())
    bp::Log::Write("Flat editor count " + std::to_string(totalItems) + " differs from the buckets' " +
                   std::to_string(inData.TotalItems()));
  std::vector<FlatItemValues> aside = inData.keptAside();
  // The sort must be stable so that kept rows with the same x stay in the order they were put
  // aside.
  std::stable_sort(aside.begin(), aside.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  Grid grid(rows, kLevelGridColumns);
  int row = 0;
  const auto write = [&](const FlatItemValues& v) {
    grid.at(row, 0) = v.index;
    grid.at(row, 1) = v.x;
    grid.at(row, 2) = v.y;
    grid.at(row, 3) = v.z;
    grid.at(row, 4) = v.angle;
    ++row;
  };
  // Merges the sorted kept rows into the column walk. With kept rows at x = -3, 7 and 2500, the
  // first is written before column 0, the second after the held items of column 7, and the third
  // after the loop.
  size_t next = 0;
  for (int x = 0; x < FlatGrid::kColumns; ++x) {
    while (next < aside.size() && aside[next].x < x) write(aside[next++]);
    for (int z = FlatGrid::kMinZ; z <= FlatGrid::kMaxZ; ++z)
      for (const FlatItemValues& v : inData.At(z, x)) write(v);
    while (next < aside.size() && aside[next].x == x) write(aside[next++]);
  }
  while (next < aside.size()) write(aside[next++]);
  return grid;
}

SceneStartPlan LevelEditor::OnSceneStart(std::string_view activeScene) {
  SceneStartPlan plan;
  // ResetMyData sets the id back to -1, so passing through the slot choice also ends the return to
  // a downloaded level's page.
  plan.showOnlineGamePage = currentID != -1 && activeScene == scene::kOnlineHub;
  if (activeScene == scene::kSaveSelect) ResetMyData();  // choosing a slot always starts from a new level
  plan.applyLooks = appliesLooksIn(activeScene);
  return plan;
}

LevelLooks LevelEditor::ComputeLooks() {
  LevelLooks looks;
  looks.skyIndex = backgroundId;
  looks.floorIndex = floorId;
  const bp::HSV hsv = bp::RGBToHSV(startingColor);
  const bp::Color color = bp::HSVToRGB(hsv.h, hsv.s, hsv.v);
  if (backgroundId != kNeverTintedBackground) looks.skyTint = color;
  looks.floorColor = color;
  // Same hue and saturation at 40 percent of the brightness: a value of 0.9 gives stars at 0.36.
  looks.starTint = bp::HSVToRGB(hsv.h, hsv.s, 0.4f * hsv.v);
  return looks;
}

}  // namespace beatpath
