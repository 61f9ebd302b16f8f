// Which language the game speaks: BEATPATH_LANGUAGE when set, else the
// player's choice on the Settings screen, else the system's locale (the first
// of LC_ALL, LC_MESSAGES and LANG that is set). "de_DE.UTF-8" is German,
// "es_MX" Spanish; "C", "POSIX" and every language without a table English.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace beatpath {

struct Language {
  const char* code;  // "en", "de", "es"
  const char* name;  // as its speakers write it
};

class LanguageChoice {
 public:
  static constexpr std::string_view kEnglish = "en";
  // English first (the texts' own language), then the shipped tables.
  static constexpr std::array<Language, 3> kLanguages{{{"en", "English"}, {"de", "Deutsch"}, {"es", "Español"}}};

  // The shipped language a locale or language name stands for ("de_AT.UTF-8",
  // "de", "German", "Deutsch"), or "" when it stands for none.
  static std::string CodeFor(std::string_view localeOrName);
  // The language of a locale: English for "C", "POSIX", unknown or unset ones.
  static std::string FromLocale(const char* lcAll, const char* lcMessages, const char* lang);
  // The language to use. An override or preference naming no shipped language
  // is logged and passed over; an empty preference means "follow the system".
  static std::string Choose(const char* override, std::string_view preference, const char* lcAll,
                            const char* lcMessages, const char* lang);
  // Choose() with this process's environment.
  static std::string FromEnvironment(std::string_view preference);
  // The name of a language code as shown in the Settings screen.
  static const char* NameOf(std::string_view code);
};

}  // namespace beatpath
