// Walking token paths to the strings they name, and translating an object's
// text components.
#pragma once

#include <string>
#include <vector>

#include "game/translation/GSContainer.h"
#include "game/translation/StaticText.h"

namespace bp {
class GameObject;
}

namespace beatpath {

class TranslatorConfig;

class TranslatorUtils {
 public:
  // For each pair of the configuration, in order: the first component of
  // that type on the object itself (children are left alone) has every
  // string its path reaches looked up.
  static void Translate(bp::GameObject* go);
  static void Translate(bp::GameObject* go, const TranslatorConfig& config);
  // Handles on the members the path reaches from obj. The walk uses a stack,
  // so the elements of a collection come last to first.
  static std::vector<GSContainer> PackObject(Reached obj, const std::string& tokenPath);
  // Handles on every marked static member's strings.
  static std::vector<GSContainer> PackAttribute(const std::vector<const MarkedMember*>& marked);
};

}  // namespace beatpath
