// Texts of the game's code that are not on any UI object when a scene starts:
// messages written into labels later, formats filled with numbers, lists of
// names. Each is declared where it is used, in one line:
//
//   const StaticText kSavedToSlot{"Saved to slot {0}"};
//   ...
//   label->text = kSavedToSlot.Fill({slot});
//
// and the translation layer rewrites it from the table when it starts (and
// back to its source text first when the language changes).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/translation/TextTypes.h"

namespace beatpath {

// The translation marker of a static member: with no token path the member
// itself is the string to translate; with one, the path leads from the
// member's value to its strings.
struct TranslateAttribute {
  std::optional<std::string> TokenPath{};
  bool HasToken() const;
};

// A marked static member: how to reach it, its marker, and how to put its
// source text back.
struct MarkedMember {
  TextMember member{};
  TranslateAttribute marker{};
  std::function<void()> restoreSource{};
};

// Every marked static member of the running program, in the order they came
// to life. Registration lasts as long as the registering object.
class MarkedStaticMembers {
 public:
  static const std::vector<const MarkedMember*>& All();
  static void Add(const MarkedMember* member);
  static void Remove(const MarkedMember* member);
};

class StaticText {
 public:
  explicit StaticText(std::string source);
  ~StaticText();
  StaticText(const StaticText&) = delete;
  StaticText& operator=(const StaticText&) = delete;

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  const std::string& source() const { return source_; }
  // The text with {0}, {1} ... replaced by the arguments in order.
  std::string Fill(std::initializer_list<std::string_view> args) const;
  friend bool operator==(const StaticText& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string source_;
  std::string text_;
  MarkedMember marked_;
};

// A list of static texts (names shown one at a time: difficulties, speeds).
class StaticTextList {
 public:
  StaticTextList(std::initializer_list<const char*> sources);
  ~StaticTextList();
  StaticTextList(const StaticTextList&) = delete;
  StaticTextList& operator=(const StaticTextList&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<std::string>& sources() const { return sources_; }
  size_t size() const { return texts_.size(); }
  const std::string& operator[](size_t i) const { return texts_[i]; }

 private:
  std::vector<std::string> sources_;
  std::vector<std::string> texts_;
  MarkedMember marked_;
};

// {0}, {1} ... of format replaced by the arguments (a missing one stays as written).
std::string FillText(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace beatpath
