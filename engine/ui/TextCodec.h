// Text helpers for widgets: UTF-8 <-> UTF-16 and the character classes that
// input validators ask about. A "character" of an input field is one UTF-16
// code unit; letters and digits are Unicode letters and decimal digits.
#pragma once

#include <string>
#include <string_view>

namespace bp {

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Unicode letter (general category L*), basic plane.
bool IsLetter(char16_t c);
// Unicode decimal digit (general category Nd), basic plane.
bool IsDecimalDigit(char16_t c);
inline bool IsLetterOrDigit(char16_t c) { return IsLetter(c) || IsDecimalDigit(c); }

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace bp
