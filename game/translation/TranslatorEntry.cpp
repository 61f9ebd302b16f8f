/*
 * Reads and writes the translation table, and decides what counts as white space for the lookup.
 * Reading cuts the table into lines and the lines at commas, and only then unescapes each piece,
 * so an escaped comma cannot split a line. Writing escapes first and joins afterwards. The white
 * space helpers decode UTF-8 one code point at a time from either end and stop at the first that
 * is not a blank.
 */
#include "game/translation/TranslatorEntry.h"

#include <cstdint>

namespace beatpath {
namespace {

// Cuts text at every occurrence of sep, dropping empty pieces.
std::vector<std::string_view> CutDroppingEmpty(std::string_view text, std::string_view sep) {
  // The pieces are views into text and must not outlive it. "Play,,Spielen" gives two pieces, and
  // a separator at either end adds none.
  std::vector<std::string_view> pieces;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t at = text.find(sep, from);
    const size_t to = at == std::string_view::npos ? text.size() : at;
    if (to > from) pieces.push_back(text.substr(from, to - from));
    if (at == std::string_view::npos) break;
    from = at + sep.size();
  }
  return pieces;
}

// An empty from would keep the loop from ending. The search resumes after each replacement, so
// inserted text is not replaced again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The code point starting at text[i] and its length in bytes (a broken
// sequence counts as one byte that is not white space).
std::pair<uint32_t, size_t> CodePointAt(std::string_view text, size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  auto cont = [&](size_t k) { return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; };
  auto bits = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i + k]) & 0x3F); };
  if (b < 0x80) return {b, 1};
  if ((b & 0xE0) == 0xC0 && cont(1)) return {((b & 0x1Fu) << 6) | bits(1), 2};
  // The bytes E3 80 80 give 3 shifted left by 12 with nothing added, which is U+3000, the
  // ideographic space.
  if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) return {((b & 0x0Fu) << 12) | (bits(1) << 6) | bits(2), 3};
  if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3))
    return {((b & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3), 4};
  return {0xFFFD, 1};
}

bool IsWhiteCodePoint(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Byte length of the white space that ends text.
size_t TrailingWhiteBytes(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // Steps back over continuation bytes to the lead byte, at most four bytes in all.
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    const auto [c, length] = CodePointAt(text, start);
    // The sequence must finish exactly at end: with a space followed by a stray byte 80, the space
    // decodes to one byte, so nothing is trimmed.
    if (start + length != end || !IsWhiteCodePoint(c)) break;
    end = start;
  }
  return text.size() - end;
}

size_t LeadingWhiteBytes(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto [c, length] = CodePointAt(text, i);
    if (!IsWhiteCodePoint(c)) break;
    i += length;
  }
  return i;
}

}  // namespace

bool IsBlank(std::string_view text) { return LeadingWhiteBytes(text) == text.size(); }

std::string_view TrimBlanks(std::string_view text) {
  // An all-blank text is empty after this step, so the next one measures zero and nothing is
  // removed twice.
  text.remove_prefix(LeadingWhiteBytes(text));
  text.remove_suffix(TrailingWhiteBytes(text));
  return text;
}

std::optional<std::string> TranslatorEntry::Rep(std::optional<std::string> text, bool to) {
  if (!text) return std::nullopt;
  for (const auto& [plain, escaped] : Replace) *text = to ? ReplaceAll(*text, plain, escaped) : ReplaceAll(*text, escaped, plain);
  return text;
}

TranslatorEntry TranslatorEntry::FromString(std::string_view line) {
  const std::vector<std::string_view> pieces = CutDroppingEmpty(line, Split);
  // Missing pieces stay absent and become empty texts in the entry, so a line of commas alone
  // gives an empty key and value.
  std::optional<std::string> key, value;
  if (!pieces.empty()) key = Rep(std::string(pieces[0]), false);
  if (pieces.size() > 1) value = Rep(std::string(pieces[1]), false);
  return TranslatorEntry(std::move(key), std::move(value));
}

std::vector<TranslatorEntry> TranslatorEntry::Deserialize(std::string_view table) {
  std::vector<TranslatorEntry> entries;
  for (std::string_view line : CutDroppingEmpty(table, "\n")) entries.push_back(FromString(line));
  return entries;
}

std::string TranslatorEntry::ToString() const {
  // Rep returns an absent text only for an absent argument, so both dereferences hold. An empty
  // value is written as "Play,", which reads back the same.
  return *Rep(key, true) + std::string(Split) + *Rep(value, true);
}

std::string TranslatorEntry::Serialize(const std::vector<TranslatorEntry>& entries) {
  std::string table;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) table += '\n';
    table += entries[i].ToString();
  }
  return table;
}

bool TranslatorEntry::HasTranslation() const { return !IsBlank(value); }

}  // namespace beatpath
