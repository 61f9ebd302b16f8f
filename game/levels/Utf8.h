// UTF-8 repair for text that comes from files.
#pragma once

#include <string>
#include <string_view>

namespace beatpath {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// `text` with every byte of a malformed sequence replaced by U+FFFD (much as
// a .NET reader shows such bytes); well-formed text comes back unchanged.
std::string RepairUtf8(std::string_view text);

}  // namespace beatpath
