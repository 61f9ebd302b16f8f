// The flat editor's object palette: one button per catalogue entry with its
// small picture and display name; a click makes that kind current, and the
// current kind's button is outlined.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Image;
}

namespace beatpath {

class FlatEditor;

class FlatPalette : public bp::Behaviour {
  BP_COMPONENT(FlatPalette)

 public:
  bp::Ref<FlatEditor> editor;
  std::vector<bp::Ref<bp::Image>> faces;  // by catalogue index

  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
