// On a shape's own collider (the wave's, whose box collider is off): passes
// its solid contacts to the avatar's controller up the parent chain.
#pragma once

#include "engine/core/Component.h"

namespace beatpath {

class ContactRelay : public bp::Behaviour {
  BP_COMPONENT(ContactRelay)

 public:
  void OnCollisionEnter(const bp::Collision& collision) override;
};

}  // namespace beatpath
