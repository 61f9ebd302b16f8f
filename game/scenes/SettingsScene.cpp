#include "game/scenes/SettingsScene.h"

#include "engine/core/Scene.h"
#include "game/common/GameWords.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/UiKit.h"
#include "game/scenes/MenuScene.h"

namespace beatpath {

namespace {

void BuildSettings() {
  BuildTitleView();
  BuildSettingsPanel(ui::Canvas("Settings UI", 0), [] { bp::SceneManager::LoadScene(scene::kMenu); });
}

}  // namespace

void RegisterSettingsScene() { bp::SceneManager::Register(scene::kSettings, BuildSettings); }

}  // namespace beatpath
