// The level JSON: the text exchanged with the level server.
//
// The envelope (`LevelMessage`) carries name, author and difficulty, and the
// complete JSON text of a `LevelData` as one string member `data`. Members are
// written in declared order with no whitespace, so the same level always gives
// the same bytes:
//   {"name":"Test","author":"Me","difficulty":1,"data":"{\"songId\":2,...}"}
// An absent string or array is written as null and reads back as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/levels/Level.h"

namespace beatpath {

// The inner payload of the level JSON.
struct LevelData {
  int32_t songId = 0;
  int32_t songStartTime = 0;
  int32_t floorId = 0;
  int32_t backgroundId = 0;
  std::optional<IntArray> startingColor;
  std::optional<IntArray> levelData;
  std::optional<IntArray> pathData;
  std::optional<IntArray> cameraData;
};

// The envelope of the level JSON.
struct LevelMessage {
  std::optional<std::string> name;
  std::optional<std::string> author;
  int32_t difficulty = 0;
  std::string data;  // the JSON text of a LevelData
};

std::string WriteLevelDataJSON(const LevelData& data);
std::string WriteLevelMessageJSON(const LevelMessage& message);

// Level record -> level JSON.
std::string LevelToJSON(const Level& level);

// Appends `text` as a JSON string value (quoted and escaped the way the level
// writer does it; text that is not UTF-8 is repaired first).
void AppendJsonString(std::string& out, std::string_view text);

// Level JSON -> level record. On bad input returns false, leaves `out` as it
// was and, when `error` is given, stores a message a player can read. Every
// member must be present with the right kind of value (text, a whole number
// in the int32 range, a list of such numbers, or null for text and lists);
// members the record does not have are ignored.
bool JSONToLevel(std::string_view json, Level& out, std::string* error);

}  // namespace beatpath
