// The one object of a type a scene holds (its music, its level manager),
// remembered between calls: objects spawned by the thousand ask for it as
// they wake, and a scan of the whole world each time would be paid per spawn.
#pragma once

#include "engine/core/World.h"

namespace beatpath {

// The first object of type T (inactive ones included), as FindObjectOfType
// gives it; found again once the remembered one is destroyed.
template <class T>
T* FindSceneObject() {
  static bp::Ref<T> remembered;
  if (T* found = remembered.get()) return found;
  remembered = bp::World::Current().FindObjectOfType<T>(true);
  return remembered.get();
}

}  // namespace beatpath
