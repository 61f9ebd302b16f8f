// What the level readers promise for any input, checked by the fuzzers and
// by the corrupted-input tests: a refusal always carries a reason, and a
// record that is accepted comes back unchanged when written and read again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"

namespace beatpath::fuzzing {

inline bool SaveBytesBehave(std::span<const uint8_t> bytes) {
  Level level;
  std::string error;
  if (!DecodeSaveFile(bytes, level, &error)) return !error.empty() && level == Level();
  Level again;
  return DecodeSaveFile(EncodeSaveFile(level), again, &error) && again == level;
}

inline bool JsonTextBehaves(std::string_view text) {
  Level level;
  std::string error;
  if (!JSONToLevel(text, level, &error)) return !error.empty() && level == Level();
  Level again;
  return JSONToLevel(LevelToJSON(level), again, &error) && again == level;
}

}  // namespace beatpath::fuzzing
