// The on-screen practice bar: one button drops a checkpoint, the other is
// the bar's second button. A touch on the bar never makes the avatar jump:
// the jump input is cleared at the end of every frame the bar is held.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace beatpath {

// On an object that stays active (not on the bar itself, which it hides).
class PracticeButtonScript : public bp::Behaviour {
  BP_COMPONENT(PracticeButtonScript)

 public:
  bp::Ref<bp::GameObject> holder;  // the bar with the practice buttons

  // Drops a checkpoint through the scene's avatar.
  void MakeCP();
  // The second button: keeps the press from reaching the avatar.
  void DeleteCP();
  // The avatar's jump input reads as released.
  static void NullifyPlayerInput();

  // End of every frame: the bar shows exactly in practice mode while not paused.
  void LateUpdate() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(holder); }
};

class PracticeButtonIndividual : public bp::Behaviour,
                                 public bp::IPointerDownHandler,
                                 public bp::IPointerUpHandler,
                                 public bp::IPointerExitHandler {
  BP_COMPONENT(PracticeButtonIndividual)

 public:
  bp::Ref<PracticeButtonScript> pb;
  std::string function = "create";  // any other value: the bar's second button
  bool nullifying = false;          // the pointer is held down on the button

  void NullifyPlayerInput() { PracticeButtonScript::NullifyPlayerInput(); }

  void OnPointerDown(const bp::PointerEventData& data) override;
  void OnPointerUp(const bp::PointerEventData& data) override;
  void OnPointerExit(const bp::PointerEventData& data) override;
  void OnDisable() override { nullifying = false; }
  // End of every frame while held: the avatar does not see the press.
  void LateUpdate() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(pb); }
};

}  // namespace beatpath
