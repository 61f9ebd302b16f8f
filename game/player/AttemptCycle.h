// The attempt cycle of a level: the avatar runs until it dies or wins.
// A death plays the death effect and, kRetryDelay seconds of game time later,
// starts the same scene again (practice checkpoints survive the reload).
// A win plays the win effect and, kFadeDelay seconds later, starts the
// level's black-out; when it is fully black the game goes on to the scene
// SceneTable::AfterLevelFade names. The effects' scripts only count time and
// call in here.
#pragma once

#include <string>

namespace beatpath {

class AttemptCycle {
 public:
  static constexpr float kRetryDelay = 1.2f;
  static constexpr float kFadeDelay = 4.0f;

  // Death: the level again from the start once the death effect has run
  // longer than kRetryDelay. Returns true when it restarted.
  static bool RetryAfterDeath(float secondsSinceDeath);
  // Win: turns on the level's black-out once the win effect has run longer
  // than kFadeDelay. Returns true when the fade is on.
  static bool FadeAfterWin(float secondsSinceWin);
  // The black-out has ended: on to the scene after the level, or, in a build
  // without that screen, the level again rather than a black screen.
  static void LeaveAfterFade(bool practice);
  // The same with the scene chosen by the caller (a play-test that returns elsewhere).
  static void LeaveTo(const std::string& next);
};

}  // namespace beatpath
