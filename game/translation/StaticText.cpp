/*
 * Holds texts written in code beside their sources and lists them process-wide, so the translation
 * layer can rewrite and restore them. Constructors register closures over the current text, and
 * destructors withdraw them before the object goes. Filling in arguments works on the current
 * text, so on the translation once there is one.
 */
#include "game/translation/StaticText.h"

#include <algorithm>

#include "game/translation/TranslatorEntry.h"

namespace beatpath {
namespace {

// Built on first use, so texts at namespace scope in different source files can register in
// whatever order they are constructed; it is also destroyed after them, since it is complete
// before their constructors end.
std::vector<const MarkedMember*>& Registry() {
  static std::vector<const MarkedMember*> members;
  return members;
}

}  // namespace

bool TranslateAttribute::HasToken() const { return TokenPath && !IsBlank(*TokenPath); }

const std::vector<const MarkedMember*>& MarkedStaticMembers::All() { return Registry(); }
void MarkedStaticMembers::Add(const MarkedMember* member) { Registry().push_back(member); }
void MarkedStaticMembers::Remove(const MarkedMember* member) {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), member), all.end());
}

StaticText::StaticText(std::string source) : source_(std::move(source)), text_(source_) {
  marked_.member = TextMember{.name = source_, .kind = TextMember::Kind::Field, .type = TextType::String()};
  // The closures capture this and ignore the owner, so the object must keep its address.
  marked_.member.get = [this](void*) -> MemberValue { return text_; };
  marked_.member.set = [this](void*, const std::string& value) { text_ = value; };
  marked_.restoreSource = [this] { text_ = source_; };
  MarkedStaticMembers::Add(&marked_);
}

StaticText::~StaticText() { MarkedStaticMembers::Remove(&marked_); }

std::string StaticText::Fill(std::initializer_list<std::string_view> args) const { return FillText(text_, args); }

StaticTextList::StaticTextList(std::initializer_list<const char*> sources)
    : sources_(sources.begin(), sources.end()), texts_(sources_) {
  marked_.member = TextMember{.name = sources_.empty() ? std::string() : sources_.front() + std::string("..."),
                              .kind = TextMember::Kind::Field,
                              .type = TextType::StringList()};
  marked_.member.get = [this](void*) -> MemberValue { return Reached{&texts_, TextType::StringList()}; };
  // Strings are rewritten one by one through the address get returns, so this does nothing.
  marked_.member.set = [](void*, const std::string&) {};
  marked_.marker.TokenPath = "[Iter]";
  marked_.restoreSource = [this] { texts_ = sources_; };
  MarkedStaticMembers::Add(&marked_);
}

StaticTextList::~StaticTextList() { MarkedStaticMembers::Remove(&marked_); }

std::string FillText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i);
      // At most two digits pass: in {12} the distance is 3, while {} and {123} are copied as they
      // stand.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
        const std::string_view digits = format.substr(i + 1, close - i - 1);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          const size_t n = static_cast<size_t>(std::stoi(std::string(digits)));
          if (n < args.size()) {
            out += *(args.begin() + n);
            // Jumping to the closing brace leaves the inserted argument unscanned, so braces
            // inside it stay.
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace beatpath
