/*
 * Decides when an attempt ends and which scene follows. RetryAfterDeath and FadeAfterWin are meant
 * to be polled with a growing time and return false until they have acted; the two Leave methods
 * change the scene at once.
 */
#include "game/player/AttemptCycle.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/SceneTable.h"
#include "game/player/PauseMenuManager.h"

namespace beatpath {

bool AttemptCycle::RetryAfterDeath(float secondsSinceDeath) {
  // The limit itself still waits: at exactly kRetryDelay nothing happens yet.
  if (secondsSinceDeath <= kRetryDelay) return false;
  bp::SceneManager::ReloadActiveScene();
  return true;
}

bool AttemptCycle::FadeAfterWin(float secondsSinceWin) {
  if (secondsSinceWin <= kFadeDelay) return false;
  auto* menu = bp::World::Current().FindObjectOfType<PauseMenuManager>(true);
  // Without a menu or its square no fade is reported, so the caller can ask again.
  if (!menu || !menu->blackoutSquare) return false;
  menu->blackoutSquare->SetActive(true);
  return true;
}

void AttemptCycle::LeaveAfterFade(bool practice) {
  LeaveTo(SceneTable::AfterLevelFade(bp::SceneManager::activeSceneName(), practice));
}

void AttemptCycle::LeaveTo(const std::string& next) {
  if (bp::SceneManager::Exists(next)) {
    bp::SceneManager::LoadScene(next);
  } else {
    bp::Log::Write("Scene '" + next + "' does not exist; playing the level again");
    bp::SceneManager::ReloadActiveScene();
  }
}

}  // namespace beatpath
