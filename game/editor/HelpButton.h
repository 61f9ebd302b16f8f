// The help button of the editor screens: shows and hides the help panel.
// While the panel is shown the path editor and its camera take no input.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace beatpath {

class HelpButton : public bp::Behaviour {
  BP_COMPONENT(HelpButton)

 public:
  bp::Ref<bp::GameObject> helpMenu;

  // Hides the panel when shown, shows it when hidden.
  void ButtonPressed();
  void RemapReferences(const bp::RefRemapper& map) override { map(helpMenu); }
};

}  // namespace beatpath
