#include "game/scenes/BuiltinLevels.h"

#include <string>

#include "engine/core/Scene.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/runtime/BuiltinTables.h"
#include "game/scenes/levels/BuiltinLevelScene.h"

namespace beatpath {

void RegisterBuiltinLevelScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const BuiltinLevelInfo& level : BuiltinLevels()) {
    const int save = level.saveNumber;
    BuiltinTables::Register(level.sceneName, [save] { return BuiltinTableOfSave(save); });
    // The records live as long as the program, so each scene keeps its own.
    bp::SceneManager::Register(level.sceneName, [&level] { BuildBuiltinLevelScene(level); });
  }
}

}  // namespace beatpath
