// A handle on one member of one object (or on a static member): reads and
// writes it, and logs a failure instead of passing it on.
#pragma once

#include <optional>
#include <string>

#include "game/translation/TextTypes.h"

namespace beatpath {

class GSContainer {
 public:
  // The member named token of the object's type; Info is null when the type
  // has no such member (reading and writing then log and do nothing).
  GSContainer(Reached source, std::string token);
  // A static member.
  explicit GSContainer(const TextMember* staticMember);

  Reached Source;     // object null for a static member
  std::string Token;  // the member's name
  const TextMember* Info = nullptr;

  // The member's value; absent (with a log line) when reading fails.
  MemberValue GetValue() const;
  void SetValue(const std::string& value) const;
  // The value when it is a string.
  bool TryGet(std::string& value) const;

 private:
  void LogFailure(const char* operation, const std::string& error) const;
};

}  // namespace beatpath
