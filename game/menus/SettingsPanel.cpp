/*
 * Builds the settings screen from UiKit pieces: a title, a panel with two columns of seven rows, a
 * back button and the calibration view. Rows are placed by column and row number, and the value
 * labels, sliders and toggles are handed to the SettingsMenu component, which has to fill them.
 * Presses travel the other way, through lambdas that hold a bp::Ref to the menu, the binding row
 * or the calibration view and test it before each call. The binding rows are not handed to the
 * menu: each works through its own BindingRow component.
 */
#include "game/menus/SettingsPanel.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/UiSounds.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/menus/BindingRow.h"
#include "game/menus/CalibrationView.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/UiKit.h"
#include "game/translation/StaticText.h"

namespace beatpath {

namespace {

using bp::GameObject;
using bp::RectLayout;

RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

const StaticText kCalibrationTempo{"A click plays {0} times a minute. Tap along, in time with what you hear."};

// Two columns of rows; each row a label on the left and its control on the right.
constexpr float kColumnX[2] = {-450, 450};
// Row 0 sits at y = 300 and row 6 at 300 - 92 * 6 = -252. Controls are at most 80 high, so a
// larger one needs a larger step to keep the 12 units between rows.
constexpr float kFirstRowY = 300;
constexpr float kRowStep = 92;

struct Row {
  GameObject* panel;
  float x, y;
  // The column indexes kColumnX without a check, so it must be 0 or 1.
  Row(GameObject* p, int column, int row)
      : panel(p), x(kColumnX[column]), y(kFirstRowY - kRowStep * static_cast<float>(row)) {}
  // Gives -450 + 240 = -210 in the left column and 450 + 240 = 690 in the right one.
  float controlX() const { return x + 240; }
};

// The text is both what the player reads and the stem of the object's name, so rewording a row
// also renames its label object.
void RowLabel(const Row& row, const std::string& text) {
  bp::Text* label = ui::Label(text + " Label", row.panel, text, 38, At(row.x - 190, row.y, 480, 80));
  label->alignment = bp::TextAnchor::MiddleLeft;
}

// "-" value "+" for a number the player steps through.
bp::Text* Stepper(const Row& row, const std::string& name, std::function<void(int)> step) {
  // Both buttons capture their own copy of `step` and pass only a direction; how much one press
  // changes is bound by the caller.
  ui::Button(name + " Down", row.panel, "-", At(row.controlX() - 140, row.y, 80, 80), [step] { step(-1); }, 52);
  // Starts empty; the caller stores the returned label in the menu, which writes the number into
  // it.
  bp::Text* value = ui::Label(name + " Value", row.panel, "", 38, At(row.controlX(), row.y, 200, 80));
  ui::Button(name + " Up", row.panel, "+", At(row.controlX() + 140, row.y, 80, 80), [step] { step(+1); }, 52);
  return value;
}

bp::Slider* VolumeSlider(const Row& row, const std::string& name) {
  return ui::Slider(name, row.panel, At(row.controlX(), row.y, 340, 60));
}

// With centred pivots, the 80-wide box begins 130 + 40 = 170 left of controlX, which is also where
// the 340-wide sliders and binding buttons begin.
bp::Toggle* Switch(const Row& row, const std::string& name) {
  auto* toggle = ui::Node(name, row.panel, At(row.controlX() - 130, row.y, 80, 80))->AddComponent<bp::Toggle>();
  toggle->checkColor = ui::kAccent;
  return toggle;
}

// The button is created with an empty handler because its press must start a BindingRow that can
// only be added once the button exists; the listener follows at the end.
void Binding(const Row& row, const std::string& name, BindingRow::Control control) {
  bp::Button* button = ui::Button(name, row.panel, "", At(row.controlX(), row.y, 340, 80), {}, 34);
  auto* binding = button->gameObject()->AddComponent<BindingRow>();
  binding->control = control;
  binding->label = button->gameObject()->GetComponentInChildren<bp::Text>(true);
  bp::Ref<BindingRow> ref = binding;
  button->onClick.AddListener([ref] {
    if (ref) ref->Begin();
  });
}

// Builds the calibration view as a full-screen dimmer with a panel on it, wires its texts, buttons
// and click sound, and returns it switched off.
CalibrationView* BuildCalibration(GameObject* canvas) {
  // Over the whole screen, so nothing under it reacts while it is open.
  GameObject* view = ui::Node("Calibration", canvas, RectLayout{});
  view->GetComponent<bp::RectTransform>()->Stretch();
  view->AddComponent<bp::Image>()->color = bp::Color{0, 0, 0, 0.55f};
  auto* calibration = view->AddComponent<CalibrationView>();
  GameObject* box = ui::Panel("Calibration Panel", view, At(0, -10, 1840, 860));
  box->GetComponent<bp::Image>()->color = bp::Color{0.03f, 0.04f, 0.08f, 0.97f};
  ui::Label("Calibration Title", box, "Audio calibration", 72, At(0, 320, 1400, 110), true);
  // The cast to int makes std::to_string print a plain whole number instead of one with six
  // decimals.
  ui::Label("Calibration Tempo", box,
            kCalibrationTempo.Fill({std::to_string(static_cast<int>(CalibrationView::kBeatsPerMinute))}),
            38, At(0, 200, 1600, 80));
  calibration->progressText = ui::Label("Calibration Progress", box, "", 56, At(0, 60, 1200, 100), true);
  calibration->resultText = ui::Label("Calibration Result", box, "", 40, At(0, -60, 1600, 90));
  bp::Ref<CalibrationView> ref = calibration;
  calibration->keepButton = ui::Button("Keep Button", box, "Keep", At(-200, -260, 320, 100), [ref] {
    if (ref) ref->Keep();
  });
  // Being a BackButton, this one also answers Escape, so leaving that way discards the measurement
  // and only a press of "Keep" keeps it.
  ui::BackButton("Discard Button", box, "Discard", At(200, -260, 320, 100), [ref] {
    if (ref) ref->Discard();
  });

  // The clip is made for one beat length and loops, so the clicks repeat at the tempo without
  // being scheduled one by one.
  auto* click = view->AddComponent<bp::AudioSource>();
  click->SetClip(bp::synth::UiSounds::ClickBeat(CalibrationView::kBeatSeconds));
  click->SetLoop(true);
  calibration->clickTrack = click;
  // Switched off last, when every part is in place; the menu's OpenCalibration is the way in from
  // the "Calibrate" button.
  view->SetActive(false);
  return calibration;
}

}  // namespace

// Puts the whole screen on `canvas` and returns the menu that runs it. `onBack` is stored in the
// menu, not on the button, so it is reached through SettingsMenu::Back.
SettingsMenu* BuildSettingsPanel(GameObject* canvas, std::function<void()> onBack) {
  ui::Label("Title", canvas, "Settings", 100, At(0, 460, 1200, 120), true);
  GameObject* panel = ui::Panel("Settings Panel", canvas, At(0, -10, 1800, 800));

  GameObject* screen = bp::World::Current().CreateGameObject("Settings", canvas->transform());
  auto* menu = screen->AddComponent<SettingsMenu>();
  menu->onBack = std::move(onBack);
  bp::Ref<SettingsMenu> ref = menu;
  // Joins a menu method and a step size into the callable that Stepper expects. For the audio
  // offset, "-" gives -1 * 5 = -5 ms; for the UI scale, "+" gives +1 * 10 = 10 percent.
  auto call = [ref](void (SettingsMenu::*op)(int), int step) {
    return [ref, op, step](int dir) {
      if (ref) (ref.get()->*op)(dir * step);
    };
  };

  // The sound, the timing, the screen.
  RowLabel({panel, 0, 0}, "Music volume");
  // Sliders and toggles get no listener here; the menu receives the control itself and has to
  // notice changes on its own.
  menu->musicVolumeSlider = VolumeSlider({panel, 0, 0}, "Music Volume Slider");
  RowLabel({panel, 0, 1}, "Effects volume");
  menu->effectsVolumeSlider = VolumeSlider({panel, 0, 1}, "Effects Volume Slider");
  RowLabel({panel, 0, 2}, "Audio offset");
  menu->audioOffsetText =
      Stepper({panel, 0, 2}, "Audio Offset", call(&SettingsMenu::StepAudioOffset, SettingsMenu::kOffsetStepMs));
  RowLabel({panel, 0, 3}, "Visual offset");
  menu->visualOffsetText =
      Stepper({panel, 0, 3}, "Visual Offset", call(&SettingsMenu::StepVisualOffset, SettingsMenu::kOffsetStepMs));
  RowLabel({panel, 0, 4}, "Full screen");
  menu->fullScreenToggle = Switch({panel, 0, 4}, "Full Screen Toggle");
  RowLabel({panel, 0, 5}, "V-sync (from the next start)");
  menu->vsyncToggle = Switch({panel, 0, 5}, "Vsync Toggle");
  RowLabel({panel, 0, 6}, "UI scale");
  menu->uiScaleText =
      Stepper({panel, 0, 6}, "UI Scale", call(&SettingsMenu::StepUiScale, SettingsMenu::kUiScaleStepPercent));

  // The controls, the look and the language.
  RowLabel({panel, 1, 0}, "Jump key");
  Binding({panel, 1, 0}, "Jump Key Binding", BindingRow::Control::JumpKeys);
  RowLabel({panel, 1, 1}, "Pause key");
  Binding({panel, 1, 1}, "Pause Key Binding", BindingRow::Control::PauseKeys);
  RowLabel({panel, 1, 2}, "Jump button");
  Binding({panel, 1, 2}, "Jump Button Binding", BindingRow::Control::JumpButtons);
  RowLabel({panel, 1, 3}, "Pause button");
  Binding({panel, 1, 3}, "Pause Button Binding", BindingRow::Control::PauseButtons);
  RowLabel({panel, 1, 4}, "Colour-blind palette");
  menu->colourBlindToggle = Switch({panel, 1, 4}, "Colour Blind Toggle");
  RowLabel({panel, 1, 5}, "Calibrate audio offset");
  // Placed without a Row, so the position is spelled out: x = 450 + 240 = 690 and y = 300 - 92 * 5
  // = -160. It must move together with the row 5 label above.
  ui::Button("Calibrate Button", panel, "Calibrate", At(kColumnX[1] + 240, kFirstRowY - kRowStep * 5, 340, 80),
             [ref] {
               if (ref) ref->OpenCalibration();
             },
             38);
  RowLabel({panel, 1, 6}, "Language");
  // The step is 1, so StepLanguage receives the bare direction, -1 or +1.
  menu->languageText = Stepper({panel, 1, 6}, "Language", call(&SettingsMenu::StepLanguage, 1));
  // Each language is shown by its own name.
  ui::ShowsPlayerText(menu->languageText.get());

  // Calls the menu's Back and not `onBack` directly, because the settings are kept on that path.
  ui::BackButton("Back Button", canvas, "Back", At(0, -470, 300, 90), [ref] {
    if (ref) ref->Back();
  });

  // Built after the rows and the back button, which makes it the last child of the canvas; it has
  // no canvas or sorting order of its own to lift it over them.
  menu->calibration = BuildCalibration(canvas);
  return menu;
}

}  // namespace beatpath
