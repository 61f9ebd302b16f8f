// The play-test's song set-up: the music source gets the workspace's song,
// positioned at the level's song start time (plus the time the level takes
// to reach the play-test's start point, where the camera flight joins too).
// The music object starts it once the avatar moves.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/common/GameWords.h"
#include "game/levels/Level.h"

namespace bp {
class AudioSource;
}

namespace beatpath {

class Playtester : public bp::Behaviour {
  BP_COMPONENT(Playtester)

 public:
  bp::Ref<bp::GameObject> boomArm;        // the play-test camera's arm (not used by the set-up)
  bp::Ref<bp::AudioSource> musicSource;
  // Scene data: the editor catalogue's first speed portal and the speeds of the three.
  int speedPortalFirst = kEditorIndices.speedPortalFirst;
  std::array<float, 3> portalSpeeds{10.4f, 12.9f, 15.6f};
  float startSpeed = 10.4f;
  bool usePlaytestStart = true;  // false where a downloaded level always starts at its start

  // Seconds the level takes from its start to `distance`, through the speed
  // portals of `levelGrid` (rows in any order).
  float SecondsToReach(const Grid& levelGrid, float distance) const;
  // Where the song plays from: the start time, plus the way to the start point.
  float SongPosition() const;

  void Start() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
