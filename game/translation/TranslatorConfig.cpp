/*
 * Checks that every configured path leads to strings, by walking the type descriptions alone
 * without touching a live object. The constructor checks the component pairs and then the marked
 * members, and the first failure throws. A configuration that exists has therefore passed, and
 * walks over real objects can rely on its paths.
 */
#include "game/translation/TranslatorConfig.h"

#include "game/translation/TranslatorEntry.h"

namespace beatpath {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw TranslatorConfigError(message); }

// The type a member leads to, after the member itself passed its checks.
const TextType* CheckMember(const TextMember* member, const std::string& name) {
  if (!member) Fail("不合规范的使用 :" + name);
  switch (member->kind) {
    case TextMember::Kind::Property:
      if (!member->readableAndWritable()) Fail("不可读写的property");
      break;
    case TextMember::Kind::Constant:
      // Fail does not return, so this case needs no break.
      Fail("不可读写的field");
    case TextMember::Kind::Field:
      break;
    case TextMember::Kind::Method:
      Fail("不合规范的使用 :" + member->name);
  }
  return member->type;
}

}  // namespace

TranslatorConfig::TranslatorConfig(std::vector<Pair> pairs, const std::vector<const MarkedMember*>& marked)
    : pairs_(std::move(pairs)) {
  for (const auto& [type, path] : pairs_) CheckToken(type, path);
  for (const MarkedMember* m : marked) CheckAttribute(*m);
}

void TranslatorConfig::CheckToken(const TextType* type, const std::string& tokenPath) {
  if (!type) Fail("非法参数");
  if (IsBlank(tokenPath)) {
    // An empty path names the value itself, which must be a string.
    if (type->kind != TextType::Kind::String) Fail("非法类型");
    return;
  }
  const std::vector<std::string> segments = TokenSegments(tokenPath);
  for (const std::string& s : segments)
    if (IsBlank(s)) Fail("非法路径:" + tokenPath);
  const TextType* at = type;
  // For the drop-down, "options" leads to the string list and "[Iter]" to its string element, so
  // the path passes; "options" alone would end on a collection and be refused below.
  for (const std::string& s : segments) {
    if (s == kIterToken) {
      if (at->kind != TextType::Kind::Collection) Fail("不支持多个类型");
      // Without this, at would be null for the next step or the final check.
      if (!at->element) Fail("错误的数组类型");
      at = at->element;
    } else {
      at = CheckMember(at->Member(s), s);
      if (!at) Fail("不合规范的使用 :" + s);
    }
  }
  if (at->kind != TextType::Kind::String) Fail("不合规范的 " + tokenPath);
}

void TranslatorConfig::CheckAttribute(const MarkedMember& marked) {
  const TextMember& m = marked.member;
  switch (m.kind) {
    case TextMember::Kind::Constant: Fail("不可读写的field :" + m.name);
    case TextMember::Kind::Property:
      if (!m.readableAndWritable()) Fail("不可读写的property :" + m.name);
      break;
    case TextMember::Kind::Method: Fail("不合规范的使用 :" + m.name);
    case TextMember::Kind::Field: break;
  }
  // Without a token path the empty path is checked, which demands that the member itself is a
  // string.
  CheckToken(m.type, marked.marker.HasToken() ? *marked.marker.TokenPath : std::string());
}

std::vector<TranslatorConfig::Pair> GameTextPaths() {
  return {{TextType::Label(), "text"}, {TextType::TextBox(), "placeholder"}, {TextType::DropDown(), "options.[Iter]"}};
}

}  // namespace beatpath
