/*
 * Flips the help panel's own active flag; no other state is kept.
 */
#include "game/editor/HelpButton.h"

namespace beatpath {

void HelpButton::ButtonPressed() {
  if (helpMenu) helpMenu->SetActive(!helpMenu->activeSelf());
}

}  // namespace beatpath
