// The built-in level tables, by the name of the scene that plays them. Each
// provider returns a fresh copy of its constant table, so callers may keep or
// change what they get.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/common/GameWords.h"
#include "game/levels/Level.h"

namespace beatpath {

using TableProvider = std::function<Grid()>;

class BuiltinTables {
 public:
  // Registers (or replaces) the table of a scene; names compare exactly.
  static void Register(const std::string& sceneName, TableProvider provider);
  // A fresh grid for the scene, or a grid of 0 rows and 0 columns.
  static Grid ForScene(std::string_view sceneName);
  static bool Has(std::string_view sceneName);
};

}  // namespace beatpath
