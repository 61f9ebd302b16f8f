/*
 * Describes strings, string lists and three widgets as tables of named members, with closures that
 * read and write them through untyped pointers. Each description is a static built on first call,
 * so its address stays valid and other descriptions can store it. A walk cuts its token path into
 * segments, looks each name up in the current type and goes on with the type that member leads to.
 */
#include "game/translation/TextTypes.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace beatpath {
namespace {

template <class T>
std::function<bp::Component*(bp::GameObject*)> FirstComponent() {
  return [](bp::GameObject* go) -> bp::Component* { return go ? go->GetComponent<T>() : nullptr; };
}

}  // namespace

// The result has at least one segment: an empty path gives one empty segment, "options.[Iter]"
// gives "options" and "[Iter]", and "a." gives "a" and an empty one.
std::vector<std::string> TokenSegments(const std::string& path) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t dot = path.find('.', from);
    out.push_back(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return out;
    from = dot + 1;
  }
}

const TextMember* TextType::Member(std::string_view memberName) const {
  for (const TextMember& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

const TextType* TextType::String() {
  // A string's one member, under the empty name, is the string itself: the
  // handle by which an element of a collection of strings is rewritten.
  static const TextType type = [] {
    // The type stays null here; calling String() would re-enter the initialisation of the static
    // being built.
    TextMember self{.name = "", .kind = TextMember::Kind::Field};
    self.get = [](void* owner) -> MemberValue { return *static_cast<std::string*>(owner); };
    self.set = [](void* owner, const std::string& value) { *static_cast<std::string*>(owner) = value; };
    TextType t{.name = "string", .kind = Kind::String};
    t.members.push_back(std::move(self));
    return t;
  }();
  return &type;
}

const TextType* TextType::StringList() {
  static const TextType type{
      .name = "string list",
      .kind = Kind::Collection,
      .element = String(),
      .elements = [](void* list) {
        std::vector<void*> out;
        // These are addresses inside the vector, so they hold only until it is resized or
        // replaced.
        for (std::string& s : *static_cast<std::vector<std::string>*>(list)) out.push_back(&s);
        return out;
      }};
  return &type;
}

const TextType* TextType::Label() {
  static const TextType type{.name = "Text",
                             .members = {TextMember::StringField("text", &bp::Text::text)},
                             .firstOn = FirstComponent<bp::Text>()};
  return &type;
}

const TextType* TextType::TextBox() {
  static const TextType type = [] {
    TextMember text{.name = "text", .kind = TextMember::Kind::Property, .type = String()};
    // This text is reached through calls, not a field, so it needs its own closures instead of
    // StringField.
    text.get = [](void* owner) -> MemberValue { return static_cast<bp::InputField*>(owner)->text(); };
    text.set = [](void* owner, const std::string& value) {
      static_cast<bp::InputField*>(owner)->SetTextWithoutNotify(value);
    };
    return TextType{.name = "InputField",
                    .members = {TextMember::StringField("placeholder", &bp::InputField::placeholder), text},
                    .firstOn = FirstComponent<bp::InputField>()};
  }();
  return &type;
}

const TextType* TextType::DropDown() {
  // The options field must be a vector of std::string, because the list type casts the untyped
  // address back to exactly that.
  static const TextType type{.name = "Dropdown",
                             .members = {TextMember::Field("options", &bp::Dropdown::options, StringList())},
                             .firstOn = FirstComponent<bp::Dropdown>()};
  return &type;
}

}  // namespace beatpath
