/*
 * Works out how far into the song a play-test begins and sets the music source there.
 * SecondsToReach integrates travel time over the stretches between speed portals; SongPosition
 * adds that to the level's song start time. Start applies the result, and gives the camera
 * playback the travel time alone, without the song's offset.
 */
#include "game/editor/Playtester.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/cameras/CameraPlayback.h"
#include "game/levels/LevelEditor.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseMenuManager.h"

namespace beatpath {

void Playtester::RemapReferences(const bp::RefRemapper& map) {
  map(boomArm);
  map(musicSource);
}

float Playtester::SecondsToReach(const Grid& levelGrid, float distance) const {
  if (!(distance > 0.0f)) return 0.0f;
  std::vector<std::pair<float, float>> portals;  // distance, new speed
  if (levelGrid.columns >= kLevelGridColumns) {
    for (int r = 0; r < levelGrid.rows; ++r) {
      const int k = levelGrid.at(r, 0) - speedPortalFirst;
      const float x = static_cast<float>(levelGrid.at(r, 1));
      if (k >= 0 && k < 3 && x < distance) portals.emplace_back(x, portalSpeeds[static_cast<size_t>(k)]);
    }
  }
  // Rows may come in any order, but the sum needs ascending distance. The stable sort keeps grid
  // order among portals at one distance, where the last one sets the speed and the others cover no
  // ground.
  std::stable_sort(portals.begin(), portals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  float seconds = 0.0f, from = 0.0f, speed = startSpeed;
  for (const auto& [x, next] : portals) {
    // Each stretch is timed at the speed in force before its portal. With the default speeds, a
    // 15.6 portal at 52 and a distance of 130 give 52 / 10.4 + 78 / 15.6 = 10 seconds. A portal at
    // a negative distance counts as standing at 0, so it changes the speed but adds no time.
    seconds += (std::max(x, 0.0f) - from) / speed;
    from = std::max(x, 0.0f);
    speed = next;
  }
  return seconds + (distance - from) / speed;
}

float Playtester::SongPosition() const {
  return static_cast<float>(LevelEditor::songStartTime) / 1000.0f +
         (usePlaytestStart ? SecondsToReach(LevelEditor::levelData, LevelEditor::playtestStart.distance) : 0.0f);
}

void Playtester::Start() {
  if (!musicSource) return;
  musicSource->SetClip(LevelEditor::song);
  float position = SongPosition();
  if (LevelEditor::song) position = std::clamp(position, 0.0f, LevelEditor::song->length());
  musicSource->SetTime(position);
  // From a point inside the level the camera flight joins at the same moment
  // (a practice restart takes its own time from the checkpoint).
  const bool resumed = PauseMenuManager::inPracticeMode && CheckpointScript::Recent();
  if (usePlaytestStart && !resumed && LevelEditor::playtestStart.distance > 0.0f && bp::World::HasCurrent()) {
    if (auto* playback = bp::World::Current().FindObjectOfType<CameraPlayback>())
      playback->currentTime = SecondsToReach(LevelEditor::levelData, LevelEditor::playtestStart.distance);
  }
}

}  // namespace beatpath
