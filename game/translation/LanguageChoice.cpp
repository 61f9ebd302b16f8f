/*
 * Picks one of the shipped languages from an override, the player's preference and the system's
 * locale, in that order. Choose walks the sources, CodeFor reduces a locale or name to a code, and
 * an empty code means no match and passes control to the next source. English is the last resort.
 */
#include "game/translation/LanguageChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/App.h"

namespace beatpath {
namespace {

// Works byte by byte; the unsigned char parameter matters because std::tolower is undefined for
// negative values.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool Set(const char* value) { return value && *value; }

}  // namespace

std::string LanguageChoice::CodeFor(std::string_view localeOrName) {
  // "C.UTF-8" is cut to "c", which matches nothing and gives "".
  const std::string lower = Lower(localeOrName);
  // The language part of a locale: "de" of "de_DE.UTF-8@euro".
  const std::string language = lower.substr(0, lower.find_first_of("_.@-"));
  if (language == "en" || language == "english") return "en";
  if (language == "de" || language == "german" || language == "deutsch") return "de";
  if (language == "es" || language == "spanish" || language == "español" || language == "espanol") return "es";
  return "";
}

std::string LanguageChoice::FromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // The first variable that is set decides, even if its language is not shipped: LC_ALL "fr_FR"
  // with LANG "de_DE" gives English.
  const char* locale = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang) ? lang : nullptr;
  if (!locale) return std::string(kEnglish);
  const std::string code = CodeFor(locale);
  return code.empty() ? std::string(kEnglish) : code;
}

std::string LanguageChoice::Choose(const char* override, std::string_view preference, const char* lcAll,
                                   const char* lcMessages, const char* lang) {
  if (Set(override)) {
    const std::string code = CodeFor(override);
    if (!code.empty()) return code;
    bp::Log::Write("BEATPATH_LANGUAGE='" + std::string(override) + "' names no language the game has; using the settings");
  }
  if (!preference.empty()) {
    const std::string code = CodeFor(preference);
    if (!code.empty()) return code;
    bp::Log::Write("The settings name no language the game has ('" + std::string(preference) + "'); following the system");
  }
  return FromLocale(lcAll, lcMessages, lang);
}

std::string LanguageChoice::FromEnvironment(std::string_view preference) {
  return Choose(std::getenv("BEATPATH_LANGUAGE"), preference, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                std::getenv("LANG"));
}

// An unknown code gets the first entry's name, so English must stay first in kLanguages.
const char* LanguageChoice::NameOf(std::string_view code) {
  for (const Language& l : kLanguages)
    if (code == l.code) return l.name;
  return kLanguages[0].name;
}

}  // namespace beatpath
