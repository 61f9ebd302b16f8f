// The texts a real scene shows, read after it has started: every label, text
// box placeholder and drop-down option below a canvas, hidden panels too
// (the pause menu, questions), with hidden objects' pending Translators run
// as they would run when the panel opens.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/translation/Translator.h"
#include "game/translation/TranslatorUtils.h"

namespace beatpath::testing {

struct ShownText {
  std::string where;  // the object's path from its root, and what the text is
  std::string text;
  const bp::GameObject* object;
};

inline std::string PathOf(const bp::GameObject* go) {
  std::string path = go->name;
  for (bp::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

// Runs the Translators of objects that have not started yet (hidden ones).
inline void RunPendingTranslators() {
  for (bp::GameObject* go : bp::World::Current().objects()) {
    if (!go || go->isTemplate()) continue;
    if (auto* t = go->GetComponent<Translator>(); t && !t->hasStarted()) {
      TranslatorUtils::Translate(go);
      bp::DestroyImmediate(t);
    }
  }
}

inline std::vector<ShownText> TextsOfScene() {
  std::vector<ShownText> out;
  for (bp::GameObject* go : bp::World::Current().objects()) {
    if (!go || go->isTemplate() || go->IsDestroyRequested()) continue;
    const std::string path = PathOf(go);
    if (auto* text = go->GetComponent<bp::Text>()) out.push_back({path + " text", text->text, go});
    if (auto* input = go->GetComponent<bp::InputField>())
      out.push_back({path + " placeholder", input->placeholder, go});
    if (auto* drop = go->GetComponent<bp::Dropdown>())
      for (size_t i = 0; i < drop->options.size(); ++i)
        out.push_back({path + " option " + std::to_string(i), drop->options[i], go});
  }
  return out;
}

}  // namespace beatpath::testing
