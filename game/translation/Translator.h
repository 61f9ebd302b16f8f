// Put on a UI object, it has the object's texts looked up in the player's
// language when its scene starts (before the first frame), then removes
// itself. Texts on child objects need a Translator of their own.
#pragma once

#include "engine/core/Component.h"

namespace beatpath {

class Translator final : public bp::Behaviour {
  BP_COMPONENT(Translator)

 public:
  void Start() override;
};

}  // namespace beatpath
