/*
 * Registers the level maker's four screens once; the static flag turns later calls into no-ops.
 */
#include "game/scenes/EditorScenes.h"

#include "game/scenes/PlayerMadeLevelScene.h"

namespace beatpath {

void RegisterEditorScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSaveSelectScene();
  RegisterLevelSettingsScene();
  RegisterHubScene();
  RegisterPlaytesterScene();
}

}  // namespace beatpath
