#pragma once
// Checks an uploaded level before it is stored: the envelope and the inner
// level JSON, every array's row length and every value against ranges the
// game can load, and the name and author (no line feed may ever reach the
// recent list). A level that passes is rewritten in the game's own exact
// form, so every download is text the game's reader was built for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace beatpath::server {

// Ranges a stored level must keep. The counts of the game's scene lists
// (difficulty pictures, songs, floors, skies, editor templates) are settings
// of the server so that a community can match its game build.
struct LevelLimits {
  int difficulties = 16;        // difficulty 0 .. difficulties-1
  int songs = 64;
  int floors = 64;
  int backgrounds = 64;
  int catalogueSize = 128;      // object index 0 .. catalogueSize-1
  int maxObjects = 20000;       // level grid rows
  int maxAnchors = 500;         // path grid rows (the path editor's limit)
  int maxKeyframes = 200000;    // camera grid rows
  int maxSongStartMs = 3600 * 1000;
  std::size_t maxNameCharacters = 64;
  std::size_t maxAuthorCharacters = 64;
};

struct ValidatedLevel {
  std::string name;
  std::string author;
  int difficulty = 0;
  std::size_t objectCount = 0;
  std::string canonicalJson;    // the level JSON as the game writes it
};

class LevelValidator {
 public:
  explicit LevelValidator(LevelLimits limits = {});

  // Empty string when the level is good (and `out` is filled); otherwise a
  // message a player can read.
  std::string Validate(std::string_view body, ValidatedLevel& out) const;

  const LevelLimits& Limits() const { return limits_; }

 private:
  LevelLimits limits_;
};

// True when `text` is valid UTF-8 without control characters, DEL, C1
// controls, text-direction controls or the Unicode line and paragraph
// separators. `characters` receives the number of code points.
bool IsDisplayableText(std::string_view text, std::size_t& characters);

// True when `text` (valid UTF-8) holds a character that draws something:
// not only spaces of any width or zero-width characters.
bool HasVisibleCharacter(std::string_view text);

bool IsDirectionControl(uint32_t codePoint);
bool IsBlankCharacter(uint32_t codePoint);

}  // namespace beatpath::server
