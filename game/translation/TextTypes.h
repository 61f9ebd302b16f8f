// What the translation layer knows of the types it walks: which members a
// type has by name, what type each member holds, and how to read and write
// it. This stands in for run-time reflection: a type the layer should reach
// into is described once here (or where the type is made), and a token path
// such as "options.[Iter]" then reaches the strings inside it.
//
// A value reached on a walk is a place in memory with its type, or a string
// copied out of a property.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <string>
#include <variant>
#include <vector>

namespace bp {
class Component;
class GameObject;
}  // namespace bp

namespace beatpath {

struct TextType;

// A token path's segments, cut at every "." (empty ones kept); the segment
// kIterToken stands for each element of the collection reached so far.
inline constexpr std::string_view kIterToken = "[Iter]";
std::vector<std::string> TokenSegments(const std::string& path);

struct Reached {
  void* object = nullptr;
  const TextType* type = nullptr;
};
// Nothing (absent), a string, or a value of a described type.
using MemberValue = std::variant<std::monostate, std::string, Reached>;

struct TextMember {
  enum class Kind { Field, Property, Constant, Method };
  std::string name{};
  Kind kind = Kind::Field;
  const TextType* type = nullptr;
  // Reads the member of an owner (null for a static member); empty when it
  // cannot be read. May throw: the walk logs it and goes on.
  std::function<MemberValue(void* owner)> get{};
  // Writes a string into the member; empty when it cannot be written.
  std::function<void(void* owner, const std::string& value)> set{};

  bool readableAndWritable() const { return static_cast<bool>(get) && static_cast<bool>(set); }

  // A std::string field of Owner.
  template <class Owner>
  static TextMember StringField(std::string name, std::string Owner::*field);
  // A field of Owner holding a value of a described type.
  template <class Owner, class Value>
  static TextMember Field(std::string name, Value Owner::*field, const TextType* type);
};

struct TextType {
  enum class Kind { String, Collection, Record };
  std::string name{};
  Kind kind = Kind::Record;
  // A collection's element type (null: a collection of unknown elements),
  // and its elements in order.
  const TextType* element = nullptr;
  std::function<std::vector<void*>(void* collection)> elements{};
  // A record's members by name.
  std::vector<TextMember> members{};
  // For component types: the first component of this type on an object
  // (not its children), or null.
  std::function<bp::Component*(bp::GameObject*)> firstOn{};

  const TextMember* Member(std::string_view memberName) const;

  // std::string, and std::vector<std::string> (elements are strings).
  static const TextType* String();
  static const TextType* StringList();
  // The engine's widgets that show text: the label (its "text"), the text box
  // ("placeholder", and "text" as a property) and the drop-down ("options").
  static const TextType* Label();
  static const TextType* TextBox();
  static const TextType* DropDown();
};

template <class Owner>
TextMember TextMember::StringField(std::string name, std::string Owner::*field) {
  TextMember m{.name = std::move(name), .kind = Kind::Field, .type = TextType::String()};
  m.get = [field](void* owner) -> MemberValue { return static_cast<Owner*>(owner)->*field; };
  m.set = [field](void* owner, const std::string& value) { static_cast<Owner*>(owner)->*field = value; };
  return m;
}

template <class Owner, class Value>
TextMember TextMember::Field(std::string name, Value Owner::*field, const TextType* type) {
  TextMember m{.name = std::move(name), .kind = Kind::Field, .type = type};
  m.get = [field, type](void* owner) -> MemberValue { return Reached{&(static_cast<Owner*>(owner)->*field), type}; };
  m.set = [field](void* owner, const std::string& value) {
    if constexpr (std::is_assignable_v<Value&, const std::string&>) static_cast<Owner*>(owner)->*field = value;
  };
  return m;
}

}  // namespace beatpath
