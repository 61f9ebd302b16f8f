/*
 * Turns touches on the practice bar into checkpoint actions while hiding them from the avatar. A
 * button marks itself held, passes its action to the bar's script, and clears the jump input at
 * the end of each frame until the pointer lifts or leaves.
 */
#include "game/player/PracticeButtons.h"

#include "engine/core/World.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"

namespace beatpath {

void PracticeButtonScript::NullifyPlayerInput() {
  // Without a current world there is no avatar to look for.
  if (!bp::World::HasCurrent()) return;
  if (auto* player = bp::World::Current().FindObjectOfType<PlayerScript>()) {
    player->jumpInput = false;
    player->jumpInputPressed = false;
  }
}

void PracticeButtonScript::MakeCP() {
  NullifyPlayerInput();
  if (auto* player = bp::World::Current().FindObjectOfType<PlayerScript>()) player->MakeCheckpoint();
}

void PracticeButtonScript::DeleteCP() {
  NullifyPlayerInput();
  // The bar's second button does what X does: the latest checkpoint goes.
  if (PauseMenuManager::inPracticeMode) PauseMenuManager::DeleteCheckpoint();
}

void PracticeButtonScript::LateUpdate() {
  if (holder) holder->SetActive(PauseMenuManager::inPracticeMode && !PauseMenuManager::paused);
}

void PracticeButtonIndividual::OnPointerDown(const bp::PointerEventData&) {
  // Set before the check for pb, so a button with no bar attached still hides the press.
  nullifying = true;
  if (!pb) return;
  if (function == "create") pb->MakeCP();
  else pb->DeleteCP();
}

void PracticeButtonIndividual::OnPointerUp(const bp::PointerEventData&) { nullifying = false; }

// Sliding off the button counts as letting go, because the hold would otherwise go on clearing the
// jump input.
void PracticeButtonIndividual::OnPointerExit(const bp::PointerEventData&) { nullifying = false; }

void PracticeButtonIndividual::LateUpdate() {
  // Repeated each frame because the avatar reads the jump control anew each frame, and a single
  // clear would not last.
  if (nullifying) NullifyPlayerInput();
}

}  // namespace beatpath
