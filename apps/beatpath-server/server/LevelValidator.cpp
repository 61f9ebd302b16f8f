/*
 * Turns an uploaded body into a checked level, or into the first message that says why not.
 * Validate parses the outer envelope, then the JSON text held in its data string, and passes the
 * fields through small helpers, most of which return an empty string for success. The grids arrive
 * as flat number lists and are checked row by row. What passes is copied into a game record and
 * written out afresh.
 */
#include "apps/beatpath-server/server/LevelValidator.h"

#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/LevelJson.h"

namespace beatpath::server {
namespace {

using Json = nlohmann::json;

// Deeper nesting than the level format ever has is refused before parsing,
// so a hostile body cannot make the parser recurse or allocate without end.
constexpr int kMaxNesting = 8;

// Counts open brackets without parsing, skipping those inside strings. In "a\"[" the backslash
// marks the next quote as escaped, so the string goes on and the bracket is not counted. Whether
// brackets pair up is left to the parser.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// A missing key, a fraction, another type and a value outside int32 all give false and leave out
// untouched, so callers have one message for all of them.
bool ReadInt32(const Json& object, const char* key, int32_t& out) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  // The parser stores non-negative whole numbers as unsigned, and is_number_integer is true for
  // those as well. They are taken first because a value above the int64 range would change when
  // read as int64_t.
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (!it->is_number_integer()) return false;
  auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Reads an int32 array; returns an empty message on success.
std::string ReadIntArray(const Json& object, const char* key, const char* what,
                         std::vector<int32_t>& out) {
  auto it = object.find(key);
  if (it == object.end()) return std::string("The level has no ") + what + ".";
  if (!it->is_array()) return std::string("The level's ") + what + " is not a list of numbers.";
  out.reserve(it->size());
  for (const Json& v : *it) {
    int64_t value = 0;
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::string("The level's ") + what + " holds a number that is too large.";
      value = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
      value = v.get<int64_t>();
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::string("The level's ") + what + " holds a number that is too large.";
    } else {
      // Fractions, strings, booleans, null and nested lists end here; 1.0 does too, since the
      // parser keeps it as a floating-point number.
      return std::string("The level's ") + what + " holds something that is not a whole number.";
    }
    out.push_back(static_cast<int32_t>(value));
  }
  return {};
}

// Both bounds are inclusive, and CheckGrid expects one entry per column, in column order.
struct ColumnRange {
  const char* name;
  int32_t low;
  int32_t high;
};

// Checks a flattened grid: whole rows, a row count within limits and every
// column within its range. `row` in messages counts from 1, as players count.
std::string CheckGrid(const std::vector<int32_t>& values, const char* what, std::size_t columns,
                      std::size_t minRows, std::size_t maxRows, const ColumnRange* ranges) {
  char buffer[256];
  // This comes first so that the division below is exact: 12 numbers in rows of 5 leave 2 over and
  // are refused. An empty list gives 0 rows and passes when minRows is 0.
  if (values.size() % columns != 0) {
    std::snprintf(buffer, sizeof buffer,
                  "The level's %s is cut off: its numbers do not fill whole rows of %zu.", what, columns);
    return buffer;
  }
  std::size_t rows = values.size() / columns;
  if (rows < minRows) {
    std::snprintf(buffer, sizeof buffer, "The level's %s needs at least %zu rows.", what, minRows);
    return buffer;
  }
  if (rows > maxRows) {
    std::snprintf(buffer, sizeof buffer, "The level's %s has %zu rows; at most %zu are allowed.", what,
                  rows, maxRows);
    return buffer;
  }
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      // Rows lie end to end: with 5 columns, r = 2 and c = 3 read index 13, which a message
      // reports as row 3.
      int32_t v = values[r * columns + c];
      if (v < ranges[c].low || v > ranges[c].high) {
        std::snprintf(buffer, sizeof buffer, "The level's %s, row %zu: %s %d is outside %d .. %d.", what,
                      r + 1, ranges[c].name, v, ranges[c].low, ranges[c].high);
        return buffer;
      }
    }
  }
  return {};
}

// count is a number of entries, not the highest index: 16 accepts 0 to 15.
std::string CheckIndex(int32_t value, int count, const char* what) {
  if (value < 0 || value >= count) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "The level's %s %d is not one the game has (0 .. %d).", what, value,
                  count - 1);
    return buffer;
  }
  return {};
}

std::string CheckText(const Json& envelope, const char* key, const char* what, std::size_t maxCharacters,
                      std::string& out) {
  auto it = envelope.find(key);
  if (it == envelope.end() || !it->is_string()) return std::string("The level has no ") + what + ".";
  const std::string& text = it->get_ref<const std::string&>();
  std::size_t characters = 0;
  // This test has to come before HasVisibleCharacter, which decodes without checking that the
  // bytes are UTF-8. An empty string passes here and is refused by the next test.
  if (!IsDisplayableText(text, characters))
    return std::string("The level's ") + what + " holds characters that cannot be shown (such as line breaks).";
  if (!HasVisibleCharacter(text)) return std::string("The level's ") + what + " is empty.";
  if (characters > maxCharacters) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "The level's %s is too long: at most %zu characters.", what,
                  maxCharacters);
    return buffer;
  }
  out = text;
  return {};
}

}  // namespace

// One such character is enough for IsDisplayableText to refuse the whole text.
bool IsDirectionControl(uint32_t cp) {
  // Marks, embeddings, overrides and isolates: a name holding one can make
  // the text around it in a list read backwards.
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// These may stand inside a name; only a text made of nothing else is refused, through
// HasVisibleCharacter.
bool IsBlankCharacter(uint32_t cp) {
  // Spaces of every width and the characters that draw nothing at all.
  return cp == ' ' || cp == 0xA0 || cp == 0xAD || cp == 0x034F || cp == 0x115F || cp == 0x1160 ||
         cp == 0x1680 || cp == 0x180E || (cp >= 0x2000 && cp <= 0x200D) || cp == 0x202F || cp == 0x205F ||
         (cp >= 0x2060 && cp <= 0x2064) || cp == 0x2800 || cp == 0x3000 || cp == 0x3164 || cp == 0xFEFF ||
         cp == 0xFFA0 || (cp >= 0xFE00 && cp <= 0xFE0F);
}

// The lead byte gives the length and the top bits, and each following byte adds six more. For C3
// A9 the lead leaves 3, and (3 << 6) | 0x29 is 0xE9, one character from two bytes. After a
// refusal, characters holds only the count up to the bad spot.
bool IsDisplayableText(std::string_view text, std::size_t& characters) {
  characters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    std::size_t length = 0;
    if (c < 0x80) {
      cp = c;
      length = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      length = 4;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum is indexed by length: C0 AF decodes to 0x2F in two bytes, below the 0x80 that
    // length 2 requires, so it is refused.
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Line feeds are refused here, which keeps each name and author on one line of the recent
    // list.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) return false;
    if (IsDirectionControl(cp)) return false;
    i += length;
    ++characters;
  }
  return true;
}

// Expects text that IsDisplayableText has accepted, so the lead byte alone picks the length. The
// bound on i + k keeps reads inside the text even for a cut sequence. An empty text gives false.
bool HasVisibleCharacter(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!IsBlankCharacter(cp)) return true;
    i += length;
  }
  return false;
}

LevelValidator::LevelValidator(LevelLimits limits) : limits_(limits) {}

// Stops at the first problem and assigns out only at the very end, so a refused level leaves out
// as it was.
std::string LevelValidator::Validate(std::string_view body, ValidatedLevel& out) const {
  const std::string notJson = "The level could not be read: it is not valid level JSON.";
  if (!NestingWithin(body, kMaxNesting)) return notJson;
  // The last argument turns parse exceptions off: bad JSON comes back as a discarded value, which
  // the next line tests.
  Json envelope = Json::parse(body.begin(), body.end(), nullptr, false);
  if (envelope.is_discarded() || !envelope.is_object()) return notJson;

  ValidatedLevel level;
  if (auto e = CheckText(envelope, "name", "name", limits_.maxNameCharacters, level.name); !e.empty()) return e;
  if (auto e = CheckText(envelope, "author", "author", limits_.maxAuthorCharacters, level.author); !e.empty())
    return e;
  int32_t difficulty = 0;
  if (!ReadInt32(envelope, "difficulty", difficulty)) return "The level has no difficulty.";
  if (auto e = CheckIndex(difficulty, limits_.difficulties, "difficulty"); !e.empty()) return e;
  level.difficulty = difficulty;

  auto dataIt = envelope.find("data");
  if (dataIt == envelope.end() || !dataIt->is_string()) return "The level has no level data.";
  const std::string& dataText = dataIt->get_ref<const std::string&>();
  const std::string badData = "The level data could not be read: it is not valid level JSON.";
  // The inner JSON was one string to the first nesting check, which skips brackets inside strings,
  // so it needs its own check before it is parsed.
  if (!NestingWithin(dataText, kMaxNesting)) return badData;
  Json data = Json::parse(dataText, nullptr, false);
  if (data.is_discarded() || !data.is_object()) return badData;

  int32_t songId = 0, songStartTime = 0, floorId = 0, backgroundId = 0;
  if (!ReadInt32(data, "songId", songId)) return "The level has no song.";
  if (!ReadInt32(data, "songStartTime", songStartTime)) return "The level has no song start time.";
  if (!ReadInt32(data, "floorId", floorId)) return "The level has no floor.";
  if (!ReadInt32(data, "backgroundId", backgroundId)) return "The level has no background.";
  if (auto e = CheckIndex(songId, limits_.songs, "song"); !e.empty()) return e;
  if (songStartTime < 0 || songStartTime > limits_.maxSongStartMs)
    return "The level's song start time is outside the song.";
  if (auto e = CheckIndex(floorId, limits_.floors, "floor"); !e.empty()) return e;
  if (auto e = CheckIndex(backgroundId, limits_.backgrounds, "background"); !e.empty()) return e;

  std::vector<int32_t> color, objects, path, camera;
  if (auto e = ReadIntArray(data, "startingColor", "starting colour", color); !e.empty()) return e;
  if (auto e = ReadIntArray(data, "levelData", "object list", objects); !e.empty()) return e;
  if (auto e = ReadIntArray(data, "pathData", "path", path); !e.empty()) return e;
  if (auto e = ReadIntArray(data, "cameraData", "camera recording", camera); !e.empty()) return e;

  if (color.size() != 3) return "The level's starting colour must have exactly three parts.";
  for (int32_t c : color)
    if (c < 0 || c > 100) return "The level's starting colour is outside 0 .. 100.";

  // The flat editor's grid: x 0 .. 1999, y -10 .. 29, z (layer) -4 .. 4, angle 0 .. 359.
  const ColumnRange objectColumns[5] = {{"object kind", 0, limits_.catalogueSize - 1},
                                        {"distance", 0, 1999},
                                        {"height", -10, 29},
                                        {"layer", -4, 4},
                                        {"angle", 0, 359}};
  // A level without objects is allowed, since the smallest row count is 0; each object takes five
  // numbers in the order of objectColumns.
  if (auto e = CheckGrid(objects, "object list", 5, 0, static_cast<std::size_t>(limits_.maxObjects),
                         objectColumns);
      !e.empty())
    return e;
  // Anchor positions in hundredths of a unit; a million units either way is
  // far beyond any path the editor can build.
  const ColumnRange pathColumns[4] = {{"x", -100000000, 100000000},
                                      {"y", -100000000, 100000000},
                                      {"z", -100000000, 100000000},
                                      {"bank angle", -36000, 36000}};
  // A path needs two anchors or more, so at least 8 numbers; the default limit of 500 anchors
  // allows 2000.
  if (auto e = CheckGrid(path, "path", 4, 2, static_cast<std::size_t>(limits_.maxAnchors), pathColumns);
      !e.empty())
    return e;
  // Camera angles are accumulated tenths of a degree; times tenths of a second.
  const ColumnRange cameraColumns[4] = {{"pitch", -36000000, 36000000},
                                        {"yaw", -36000000, 36000000},
                                        {"roll", -36000000, 36000000},
                                        {"time", 0, 36000000}};
  if (auto e = CheckGrid(camera, "camera recording", 4, 0, static_cast<std::size_t>(limits_.maxKeyframes),
                         cameraColumns);
      !e.empty())
    return e;
  // Column 3 is the time, and equal times pass. With times 10, 10, 8 the loop stops at r = 2,
  // comparing index 11 with index 7, and names row 3. It relies on CheckGrid for whole rows, and
  // an empty or one-row recording skips it.
  for (std::size_t r = 1; r < camera.size() / 4; ++r) {
    if (camera[r * 4 + 3] < camera[(r - 1) * 4 + 3])
      return "The level's camera recording goes back in time at row " + std::to_string(r + 1) + ".";
  }

  // What is stored is the game's own record, written by the game's own
  // writer, so every download is in the exact form the game reads.
  beatpath::Level record;
  // Only checked values are copied, so extra keys in the upload do not reach the store.
  record.name = level.name;
  record.author = level.author;
  record.difficulty = difficulty;
  record.songId = songId;
  record.songStartTime = songStartTime;
  record.floorId = floorId;
  record.backgroundId = backgroundId;
  record.startingColor = color;
  record.levelData = objects;
  record.pathData = path;
  record.cameraData = camera;
  level.canonicalJson = beatpath::LevelToJSON(record);
  level.objectCount = objects.size() / 5;
  out = std::move(level);
  return {};
}

}  // namespace beatpath::server
