// The translation layer's state for the whole program: the table of the
// player's language, loaded once before the first scene, and the lookup every
// translated text goes through.
//
//   TranslatorManager::Init("de");   // before the first scene
//   TranslatorManager::GetString("  Play ")  ->  "  Spielen "
//
// The table is the text resource "translation/<language>" (assets/translation/de.txt).
// With no table (English, or a language without one) the layer changes no
// text at all. When the configuration fails its check the layer does not
// start: a log line names the fault, and no text changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/translation/TranslatorConfig.h"

namespace beatpath {

class TranslatorManager {
 public:
  static constexpr std::string_view IterToken = kIterToken;
  static constexpr std::string_view FilePath = "translation";

  // Loads the table of a language ("de", "es"; "en" has none) with the
  // game's configuration, then rewrites the marked static texts. Called
  // again, it first puts every static text back to its source.
  static void Init(std::string_view language);
  // The same from a table's text (nullopt: no table), a configuration's pairs
  // and the marked static members. False when the configuration failed its
  // check (the layer is then off and errorMessage says why).
  static bool Init(const std::optional<std::string>& table, std::vector<TranslatorConfig::Pair> pairs,
                   const std::vector<const MarkedMember*>& marked);

  // Every marked static member's strings, looked up.
  static void InjectStaticTranslation();

  // The translation of a text. White space at the ends is not part of the
  // lookup: the spaces (U+0020) the source had around it are put back around
  // the translation; a text without an entry comes back trimmed. Empty or
  // blank texts, and every text while no table is loaded, come back as given.
  static std::string GetString(std::string_view source);

  // The configuration, or null while the layer is off.
  static const TranslatorConfig* Config();
  static const std::unordered_map<std::string, std::string>& TranDictionary();
  // Whether a table is loaded and texts are being translated.
  static bool translating();
  // The language whose table is loaded ("" with none).
  static const std::string& language();
  // Why the layer did not start ("" when it did).
  static const std::string& errorMessage();
};

}  // namespace beatpath
