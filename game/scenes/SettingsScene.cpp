/*
 * Registers the settings scene, whose builder lays the settings panel on its own canvas over the
 * title view and wires the ways out of it.
 */
#include "game/scenes/SettingsScene.h"

#include "engine/core/Scene.h"
#include "game/common/GameWords.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/UiKit.h"
#include "game/scenes/MenuScene.h"

namespace beatpath {

namespace {

void BuildSettings() {
  BuildTitleView();
  SettingsMenu* menu =
      BuildSettingsPanel(ui::Canvas("Settings UI", 0), [] { bp::SceneManager::LoadScene(scene::kMenu); });
  // Loading the same scene again builds its texts anew after a language change.
  menu->onLanguageChanged = [] { bp::SceneManager::LoadScene(scene::kSettings); };
}

}  // namespace

void RegisterSettingsScene() { bp::SceneManager::Register(scene::kSettings, BuildSettings); }

}  // namespace beatpath
