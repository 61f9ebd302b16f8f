// The on-screen pause button. Holding it never makes the avatar jump: the
// jump input is cleared at the end of every frame it is held.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace beatpath {

class PauseButtonScript : public bp::Behaviour,
                          public bp::IPointerDownHandler,
                          public bp::IPointerUpHandler,
                          public bp::IPointerExitHandler {
  BP_COMPONENT(PauseButtonScript)

 public:
  static constexpr const char* kButtonName = "Pause Button";
  bool nullifying = false;  // the pointer is held down on the button

  // On the object named "Pause Button": asks for an interstitial, pauses or
  // resumes, and keeps the press from the avatar.
  void OnPointerDown(const bp::PointerEventData& data) override;
  void OnPointerUp(const bp::PointerEventData& data) override;
  void OnPointerExit(const bp::PointerEventData& data) override;
  void OnDisable() override { nullifying = false; }
  void LateUpdate() override;
};

}  // namespace beatpath
