// Which language the game picks from the environment and the settings.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/translation/LanguageChoice.h"

namespace beatpath {
namespace {

// Checks how a language is settled on, from plain strings to a code such as "de". FromLocale tries
// the three locale values in order of precedence and falls back to English. Choose puts an
// override and the stored setting ahead of that, and NameOf and CodeFor turn a code into its
// display name and back. The tests hand in the values themselves instead of setting environment
// variables.
TEST(LanguageChoiceTest, TheLocaleNamesTheLanguage) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    std::string language;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, "de_AT", "de"},
      {nullptr, nullptr, "es_MX.UTF-8", "es"},
      {nullptr, nullptr, "es", "es"},
      {nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, nullptr, "C", "en"},
      {nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, "fr_FR.UTF-8", "en"},  // no table: English
      {nullptr, nullptr, nullptr, "en"},
      {"", "", "", "en"},
      {"es_ES.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "es"},  // LC_ALL first
      {"", "de_DE.UTF-8", "es_ES.UTF-8", "de"},             // then LC_MESSAGES
      {nullptr, "", "es_ES@euro", "es"},                    // then LANG
      {"C", "de_DE.UTF-8", nullptr, "en"},                  // a set LC_ALL wins even as C
  };
  // A null value is printed as "-", because streaming a null char pointer is undefined behaviour.
  for (const Case& c : cases)
    EXPECT_EQ(LanguageChoice::FromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(LanguageChoiceTest, TheOverrideThenTheSettingsThenTheLocale) {
  EXPECT_EQ(LanguageChoice::Choose("de", "es", nullptr, nullptr, "en_US.UTF-8"), "de");
  // The override may be a language's English name too: "Spanish" gives "es", although NameOf("es")
  // is "Español".
  EXPECT_EQ(LanguageChoice::Choose("Spanish", "", nullptr, nullptr, "de_DE.UTF-8"), "es");
  EXPECT_EQ(LanguageChoice::Choose("en", "de", nullptr, nullptr, "de_DE.UTF-8"), "en");
  EXPECT_EQ(LanguageChoice::Choose(nullptr, "es", nullptr, nullptr, "de_DE.UTF-8"), "es");
  EXPECT_EQ(LanguageChoice::Choose("", "", nullptr, nullptr, "de_DE.UTF-8"), "de");
  // Names of no shipped language are passed over.
  EXPECT_EQ(LanguageChoice::Choose("klingon", "", nullptr, nullptr, "es_ES.UTF-8"), "es");
  EXPECT_EQ(LanguageChoice::Choose(nullptr, "xx", nullptr, nullptr, "de_DE.UTF-8"), "de");
}

TEST(LanguageChoiceTest, EachShippedLanguageHasItsOwnName) {
  EXPECT_STREQ(LanguageChoice::NameOf("de"), "Deutsch");
  EXPECT_STREQ(LanguageChoice::NameOf("es"), "Español");
  EXPECT_STREQ(LanguageChoice::NameOf("en"), "English");
  // Each listed name must lead back to its own code, so two languages sharing one name would fail
  // here.
  for (const Language& l : LanguageChoice::kLanguages) EXPECT_EQ(LanguageChoice::CodeFor(l.name), l.code);
}

}  // namespace
}  // namespace beatpath
