/*
 * Runs one lookup over its own object when a table is loaded, and destroys itself either way.
 */
#include "game/translation/Translator.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/translation/TranslatorManager.h"
#include "game/translation/TranslatorUtils.h"

namespace beatpath {

void Translator::Start() {
  if (TranslatorManager::translating()) TranslatorUtils::Translate(gameObject());
  bp::Destroy(this);
}

}  // namespace beatpath
