// The ten built-in levels: scene names, which provider holds each table, the
// fixed shape of each table (row count with the sentinel, value range of each
// column) and the tuning their scenes and songs share (tempo, starting speed,
// colours). The level-design tool lays the tables out from this, the scenes
// build their path, song and camera flight from it, and the tests check the
// tables against it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/levels/Level.h"

namespace beatpath {

struct ColumnRange {
  int32_t min;
  int32_t max;
};

struct BuiltinLevelInfo {
  const char* sceneName;
  int saveNumber;          // the provider SaveN that holds the table
  int rows;                // rows of the table, sentinel included
  ColumnRange index, x, y, z, angle;
  float bpm;               // the song's tempo; the layout's beat grid
  float startSpeed;        // the follower's speed at the start
  float renderDistance;    // how far ahead objects appear
  float startHue;          // starting level colour (hue in turns, value)
  float startValue;
  int difficulty;          // 1 (easiest) .. 10
};

inline constexpr int kBuiltinLevelCount = 10;

// In the order of the main menu's play page, which is also the order in
// which LoadSaveFile tests the scene names.
const std::array<BuiltinLevelInfo, kBuiltinLevelCount>& BuiltinLevels();
// The level of a scene (exact, case-sensitive name), or null.
const BuiltinLevelInfo* FindBuiltinLevel(std::string_view sceneName);
// The table of provider SaveN (n = 0..9); an empty grid for any other n.
Grid BuiltinTableOfSave(int saveNumber);

// The finish object and the row closing every table.
inline constexpr int32_t kBuiltinFinish = 30;
inline constexpr int32_t kBuiltinSentinelDistance = 928347989;

}  // namespace beatpath
