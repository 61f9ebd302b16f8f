/*
 * Gives access by name to a member of an object whose type is described by a table of getters and
 * setters. The constructors look the member up once; GetValue and SetValue call through it and
 * turn an exception into a log line, so callers see an absent value or no effect.
 */
#include "game/translation/GSContainer.h"

#include <exception>
#include <stdexcept>
#include <sstream>

#include "engine/core/App.h"

namespace beatpath {

GSContainer::GSContainer(Reached source, std::string token) : Source(source), Token(std::move(token)) {
  // Looks up by Token because token has already been moved from. Without a type, Info stays null
  // and later reads and writes are logged as failures.
  if (Source.type) Info = Source.type->Member(Token);
}

GSContainer::GSContainer(const TextMember* staticMember) : Info(staticMember) {
  if (staticMember) Token = staticMember->name;
}

void GSContainer::LogFailure(const char* operation, const std::string& error) const {
  std::ostringstream source;
  if (Source.object) source << (Source.type ? Source.type->name : std::string("?")) << "@" << Source.object;
  else source << "static";
  bp::Log::Write(source.str() + " 调用 " + Token + " 的 " + operation + " 时发生以下错误:\n" + error);
}

MemberValue GSContainer::GetValue() const {
  try {
    if (!Info) throw std::runtime_error("no member named " + Token);
    if (!Info->get) throw std::runtime_error(Token + " cannot be read");
    return Info->get(Source.object);
  } catch (const std::exception& e) {
    LogFailure("GetValue", e.what());
    // Monostate marks the absent value, so TryGet answers false after a failed read.
    return std::monostate{};
  }
}

void GSContainer::SetValue(const std::string& value) const {
  try {
    if (!Info) throw std::runtime_error("no member named " + Token);
    if (!Info->set) throw std::runtime_error(Token + " cannot be written");
    Info->set(Source.object, value);
  } catch (const std::exception& e) {
    LogFailure("SetValue", e.what());
  }
}

// Leaves value untouched when it returns false.
bool GSContainer::TryGet(std::string& value) const {
  MemberValue v = GetValue();
  if (auto* s = std::get_if<std::string>(&v)) {
    value = std::move(*s);
    return true;
  }
  // A string field is reached as a string; anything else is not one.
  if (auto* r = std::get_if<Reached>(&v); r && r->object && r->type && r->type->kind == TextType::Kind::String) {
    // The cast relies on the String kind checked just above.
    value = *static_cast<std::string*>(r->object);
    return true;
  }
  return false;
}

}  // namespace beatpath
