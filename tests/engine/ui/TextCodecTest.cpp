#include <gtest/gtest.h>

#include "engine/ui/TextCodec.h"

using namespace bp;

TEST(UITextCodec, Utf8AndUtf16RoundTrip) {
  const char* samples[] = {"", "Level 7", "Niveau \xC3\xA9t\xC3\xA9", "\xD0\x96\xD0\xB0\xD1\x80",
                           "\xE4\xB8\xAD\xE6\x96\x87", "go \xF0\x9F\x9A\x80!"};
  for (const char* s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s) << s;
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x9A\x80").size(), 2u);  // one rocket, two code units
  EXPECT_EQ(Utf8ToUtf16("\xC3\xA9").size(), 1u);
}

TEST(UITextCodec, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");                 // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");             // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80x"), u"\uFFFDx");       // an encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");  // lone high surrogate
}

TEST(UITextCodec, LettersAndDigitsAreUnicodeClasses) {
  struct Case {
    char16_t c;
    bool letter, digit;
  };
  const Case cases[] = {
      {u'a', true, false},     {u'Z', true, false},      {u'\u00E9', true, false},  // e acute
      {u'\u0416', true, false},  // Cyrillic Zhe
      {u'\u4E2D', true, false},  // CJK
      {u'\u05D0', true, false},  // Hebrew alef
      {u'7', false, true},     {u'\u0663', false, true},  // Arabic-Indic three
      {u'\uFF15', false, true},  // full-width five
      {u' ', false, false},    {u'#', false, false},     {u'!', false, false},
      {u'_', false, false},    {u'\u00B2', false, false},  // superscript two is not a decimal digit
      {u'\xD83D', false, false},  // a surrogate half
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLetter(c.c), c.letter) << static_cast<int>(c.c);
    EXPECT_EQ(IsDecimalDigit(c.c), c.digit) << static_cast<int>(c.c);
  }
}
