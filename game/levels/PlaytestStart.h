// Where and how the play-test puts the avatar when "Playtester" starts, and
// where quitting it leads. The hub leaves the default (the level's start,
// back to "HUB"); the flat editor sets it to play from a chosen column in the
// state the level has there, and back to itself.
#pragma once

#include <string>

#include "game/common/GameWords.h"

namespace beatpath {

struct PlaytestStart {
  static constexpr float kLevelStartSpeed = 10.4f;  // a player-made level starts at the slowest speed

  float distance = 0.0f;             // along the path, world units (a level-grid column)
  int shape = 0;                     // shape index: 0 cube, 1 rocket, 2 wave, 3 hedron, 4 UFO
  bool mini = false;                 // half size
  bool upsideDown = false;           // gravity pulls to the ceiling
  float speed = kLevelStartSpeed;    // the follower's speed, units/s
  std::string returnScene = scene::kHub;  // loaded by the pause menu's quit-to-hub

  bool isLevelStart() const { return distance <= 0.0f && shape == 0 && !mini && !upsideDown; }
};

}  // namespace beatpath
