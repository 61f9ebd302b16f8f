#include "game/scenes/EditorScenes.h"

namespace beatpath {

void RegisterEditorScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSaveSelectScene();
  RegisterLevelSettingsScene();
  RegisterHubScene();
}

}  // namespace beatpath
