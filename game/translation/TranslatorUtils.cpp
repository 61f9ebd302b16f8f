/*
 * Finds the strings a token path names inside live objects and rewrites them through the lookup.
 * Paths are walked with an explicit stack of values and segment positions, and each place where a
 * path ends becomes a handle for reading and writing. Components and marked static members share
 * this walk.
 */
#include "game/translation/TranslatorUtils.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "game/translation/TranslatorConfig.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {
namespace {

// A member value as something to walk on: a described value, or nothing.
Reached AsReached(MemberValue value) {
  if (auto* r = std::get_if<Reached>(&value)) return *r;
  return {};
}

}  // namespace

void TranslatorUtils::Translate(bp::GameObject* go) {
  if (const TranslatorConfig* config = TranslatorManager::Config()) Translate(go, *config);
}

void TranslatorUtils::Translate(bp::GameObject* go, const TranslatorConfig& config) {
  if (!go) return;
  for (const auto& [type, path] : config.Type2TokenPath()) {
    bp::Component* component = type->firstOn ? type->firstOn(go) : nullptr;
    if (!component) continue;
    // The handles are all gathered before the first write, so rewriting cannot disturb the walk.
    for (const GSContainer& handle : PackObject(Reached{component, type}, path)) {
      std::string s;
      if (handle.TryGet(s)) handle.SetValue(TranslatorManager::GetString(s));
    }
  }
}

std::vector<GSContainer> TranslatorUtils::PackObject(Reached obj, const std::string& tokenPath) {
  const std::vector<std::string> segments = TokenSegments(tokenPath);
  std::vector<GSContainer> handles;
  // For "options.[Iter]" the drop-down at segment 0 is replaced by its list at segment 1, where
  // each string yields a handle. Entries for the last segment push nothing, so the index stays in
  // range.
  std::vector<std::pair<Reached, size_t>> stack{{obj, 0}};
  while (!stack.empty()) {
    // Copied out, because pop_back destroys the entry.
    auto [o, i] = stack.back();
    stack.pop_back();
    // An absent value ends only its own branch.
    if (!o.object || !o.type) continue;
    const std::string& seg = segments[i];
    if (i + 1 == segments.size() && seg == TranslatorManager::IterToken) {
      // A path ending in "[Iter]" names the elements themselves (last to
      // first, like every collection on the walk).
      if (o.type->kind != TextType::Kind::Collection || !o.type->elements || !o.type->element) continue;
      std::vector<void*> elements = o.type->elements(o.object);
      // The empty name is the one member of the string type, which reads and writes the string
      // itself.
      for (auto e = elements.rbegin(); e != elements.rend(); ++e) handles.emplace_back(Reached{*e, o.type->element}, "");
    } else if (i + 1 == segments.size()) {
      handles.emplace_back(o, seg);
    } else if (seg == TranslatorManager::IterToken) {
      if (o.type->kind != TextType::Kind::Collection || !o.type->elements) continue;
      for (void* element : o.type->elements(o.object)) stack.push_back({Reached{element, o.type->element}, i + 1});
    } else {
      stack.push_back({AsReached(GSContainer(o, seg).GetValue()), i + 1});
    }
  }
  return handles;
}

std::vector<GSContainer> TranslatorUtils::PackAttribute(const std::vector<const MarkedMember*>& marked) {
  std::vector<GSContainer> handles;
  for (const MarkedMember* m : marked) {
    if (!m->marker.HasToken()) {
      handles.emplace_back(&m->member);
      continue;
    }
    // A list of static texts gives its address here, and the path then leads to each string; a
    // member whose value is a plain string would yield no handles.
    const Reached value = AsReached(GSContainer(&m->member).GetValue());
    for (GSContainer& h : PackObject(value, *m->marker.TokenPath)) handles.push_back(std::move(h));
  }
  return handles;
}

}  // namespace beatpath
