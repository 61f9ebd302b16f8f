// One line of a translation table: a source text and its translation.
//
// The table is UTF-8 text, one entry a line ("Play,Spielen"). Lines are cut
// at line feeds only, so a carriage return before one stays in the line.
// Each line is cut at every comma with empty pieces dropped: the first piece
// is the key, the second the value, further pieces are ignored, and a line
// with a key alone gets an empty value. Inside a piece a line feed is written
// as backslash-n and a comma as backslash-x; a backslash itself is not escaped.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace beatpath {

struct TranslatorEntry {
  std::string key;    // never absent: an absent key is the empty text
  std::string value;  // never absent: an absent value is the empty text

  static constexpr std::string_view Split = ",";
  // The escapes, applied in this order: (what the text holds, how the table writes it).
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> Replace{{
      {"\n", "\\n"},
      {",", "\\x"},
  }};

  TranslatorEntry() = default;
  TranslatorEntry(std::optional<std::string> k, std::optional<std::string> v)
      : key(k.value_or("")), value(v.value_or("")) {}

  // One table line; the pieces unescaped.
  static TranslatorEntry FromString(std::string_view line);
  // Every non-empty line of a table, in table order (duplicates kept).
  static std::vector<TranslatorEntry> Deserialize(std::string_view table);
  // to = true escapes a text for the table, to = false unescapes a piece of
  // it; an absent text stays absent.
  static std::optional<std::string> Rep(std::optional<std::string> text, bool to);

  // The line that reads back as this entry, and a table of entries.
  std::string ToString() const;
  static std::string Serialize(const std::vector<TranslatorEntry>& entries);

  // Whether the translation says anything (more than white space).
  bool HasTranslation() const;

  // Entries are the same entry when their keys are.
  bool operator==(const TranslatorEntry& other) const { return key == other.key; }
};

// White space as the table and the lookup see it (ASCII and Unicode spaces
// the UI draws as blanks).
bool IsBlank(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace beatpath

template <>
struct std::hash<beatpath::TranslatorEntry> {
  size_t operator()(const beatpath::TranslatorEntry& e) const noexcept { return std::hash<std::string>{}(e.key); }
};
