#include "game/scenes/SettingsScene.h"

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/UiKit.h"
#include "game/scenes/MenuScene.h"

namespace beatpath {

namespace {

using bp::GameObject;
using bp::RectLayout;

RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

constexpr float kRowHeight = 110;
float RowY(int row) { return 250.0f - kRowHeight * static_cast<float>(row); }

void RowLabel(GameObject* panel, int row, const std::string& text) {
  bp::Text* label = ui::Label(text + " Label", panel, text, 44, At(-330, RowY(row), 560, 90));
  label->alignment = bp::TextAnchor::MiddleLeft;
}

// "-" value "+" for a number the player steps through.
bp::Text* Stepper(GameObject* panel, int row, const std::string& name, std::function<void(int)> step) {
  ui::Button(name + " Down", panel, "-", At(120, RowY(row), 100, 90), [step] { step(-1); }, 56);
  bp::Text* value = ui::Label(name + " Value", panel, "", 44, At(300, RowY(row), 240, 90));
  ui::Button(name + " Up", panel, "+", At(480, RowY(row), 100, 90), [step] { step(+1); }, 56);
  return value;
}

bp::Toggle* Switch(GameObject* panel, int row, const std::string& name) {
  auto* toggle = ui::Node(name, panel, At(300, RowY(row), 90, 90))->AddComponent<bp::Toggle>();
  toggle->checkColor = ui::kAccent;
  return toggle;
}

void BuildSettings() {
  BuildTitleView();
  GameObject* canvas = ui::Canvas("Settings UI", 0);
  ui::Label("Title", canvas, "Settings", 110, At(0, 420, 1200, 150), true);
  GameObject* panel = ui::Panel("Settings Panel", canvas, At(0, -45, 1300, 690));

  GameObject* screen = bp::World::Current().CreateGameObject("Settings");
  auto* menu = screen->AddComponent<SettingsMenu>();
  bp::Ref<SettingsMenu> ref = menu;

  RowLabel(panel, 0, "Music volume");
  auto* slider = ui::Node("Music Volume Slider", panel, At(300, RowY(0), 460, 70))->AddComponent<bp::Slider>();
  slider->fillColor = ui::kAccent;
  menu->musicVolumeSlider = slider;

  RowLabel(panel, 1, "Audio offset");
  menu->audioOffsetText = Stepper(panel, 1, "Audio Offset", [ref](int dir) {
    if (ref) ref->StepAudioOffset(dir * SettingsMenu::kOffsetStepMs);
  });
  RowLabel(panel, 2, "Visual offset");
  menu->visualOffsetText = Stepper(panel, 2, "Visual Offset", [ref](int dir) {
    if (ref) ref->StepVisualOffset(dir * SettingsMenu::kOffsetStepMs);
  });
  RowLabel(panel, 3, "Full screen");
  menu->fullScreenToggle = Switch(panel, 3, "Full Screen Toggle");
  RowLabel(panel, 4, "V-sync (from the next start)");
  menu->vsyncToggle = Switch(panel, 4, "Vsync Toggle");
  RowLabel(panel, 5, "Language");
  menu->languageText = Stepper(panel, 5, "Language", [ref](int dir) {
    if (ref) ref->StepLanguage(dir);
  });
  ui::ShowsPlayerText(menu->languageText.get());

  ui::Button("Back Button", canvas, "Back", At(0, -440, 300, 100), [ref] {
    if (ref) ref->Back();
  });
}

}  // namespace

void RegisterSettingsScene() { bp::SceneManager::Register(scene::kSettings, BuildSettings); }

}  // namespace beatpath
