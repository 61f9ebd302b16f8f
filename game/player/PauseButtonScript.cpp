/*
 * Tracks one pointer press through a flag: a press raises it, LateUpdate clears the jump input
 * while it is up, and a release, an exit or disabling lowers it.
 */
#include "game/player/PauseButtonScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/AdvertisingService.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PracticeButtons.h"

namespace beatpath {

void PauseButtonScript::OnPointerDown(const bp::PointerEventData& data) {
  nullifying = true;
  // The widget hit may be the button's face or its label: look up from it.
  bool onPauseButton = false;
  for (bp::GameObject* go = data.pointerEnter; go;
       go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
    if (go->name == kButtonName) {
      onPauseButton = true;
      break;
    }
    // The climb ends at this object, so a matching name further up does not count.
    if (go == gameObject()) break;
  }
  if (!onPauseButton) return;
  Advertising().ShowInterstitial(InterstitialKind::One, {});
  if (auto* menu = bp::World::Current().FindObjectOfType<PauseMenuManager>()) menu->PauseButton();
  // Clears the press at once, without waiting for this frame's LateUpdate.
  PracticeButtonScript::NullifyPlayerInput();
}

void PauseButtonScript::OnPointerUp(const bp::PointerEventData&) { nullifying = false; }

void PauseButtonScript::OnPointerExit(const bp::PointerEventData&) { nullifying = false; }

void PauseButtonScript::LateUpdate() {
  if (nullifying) PracticeButtonScript::NullifyPlayerInput();
}

}  // namespace beatpath
