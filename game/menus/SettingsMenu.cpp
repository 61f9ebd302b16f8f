/*
 * Ties the settings page's widgets to Settings::Current(), which its methods read and change in
 * place. Start fills the widgets without notifying; from then on Update polls them each frame and
 * copies differences back into the settings. The step methods change one value, clamp the settings
 * and redraw the labels. The file is written only in Back, and only with keepsFile set, before
 * onBack takes over.
 */
#include "game/menus/SettingsMenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/content/Palette.h"
#include "game/menus/CalibrationView.h"
#include "game/settings/Settings.h"
#include "game/settings/SettingsFile.h"
#include "game/translation/LanguageChoice.h"
#include "game/translation/StaticText.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {

namespace {
const StaticText kAutomatic{"Automatic"};

// The row's choices: following the system, then each language by its own name.
std::vector<std::string> LanguageCodes() {
  std::vector<std::string> codes{""};
  for (const Language& l : LanguageChoice::kLanguages) codes.emplace_back(l.code);
  return codes;
}

// to_string supplies the minus sign but no plus: 15 reads "+15 ms", 0 reads "0 ms" and -15 reads
// "-15 ms".
std::string Milliseconds(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }

void Show(bp::Text* text, const std::string& value) {
  // ShowValues runs every frame, so a label is assigned only when its text really differs.
  if (text && text->text != value) text->text = value;
}

// A slider moved by the player sets `value`; otherwise it shows it.
bool Follow(bp::Slider* slider, float& value) {
  // On a difference the slider's value wins and is copied exactly, so the next call finds them
  // equal and returns false until the slider moves again. A missing slider counts as unmoved.
  if (!slider || slider->value() == value) return false;
  value = slider->value();
  return true;
}
}  // namespace

void SettingsMenu::ApplyToGame() {
  const Settings& s = Settings::Current();
  s.ApplyVolumes();
  bp::Canvas::SetUserScale(s.uiScale());
  Palette::UseColourBlindScheme(s.colourBlindPalette);
}

void SettingsMenu::Start() {
  const Settings& s = Settings::Current();
  if (musicVolumeSlider) musicVolumeSlider->SetValueWithoutNotify(s.musicVolume);
  if (effectsVolumeSlider) effectsVolumeSlider->SetValueWithoutNotify(s.effectsVolume);
  // Takes the window's real state, not the stored setting. If the two differ, the first Update
  // copies the toggle's state into the settings.
  if (fullScreenToggle) fullScreenToggle->SetIsOnWithoutNotify(bp::Screen::fullScreen());
  if (vsyncToggle) vsyncToggle->SetIsOnWithoutNotify(s.vsync);
  if (colourBlindToggle) colourBlindToggle->SetIsOnWithoutNotify(s.colourBlindPalette);
  ShowValues();
}

void SettingsMenu::Update() {
  Settings& s = Settings::Current();
  // A single | on purpose: || would skip the second Follow in a frame where the music slider
  // moved.
  const bool volumes = Follow(musicVolumeSlider.get(), s.musicVolume) |
                       Follow(effectsVolumeSlider.get(), s.effectsVolume);
  if (volumes) s.ApplyVolumes();
  if (fullScreenToggle && fullScreenToggle->isOn() != s.fullScreen) {
    s.fullScreen = fullScreenToggle->isOn();
    bp::Screen::SetFullScreen(s.fullScreen);
  }
  if (vsyncToggle) s.vsync = vsyncToggle->isOn();
  if (colourBlindToggle && colourBlindToggle->isOn() != s.colourBlindPalette) {
    s.colourBlindPalette = colourBlindToggle->isOn();
    ApplyToGame();
  }
  // The calibration may have changed the offset.
  ShowValues();
}

void SettingsMenu::StepAudioOffset(int deltaMs) {
  Settings& s = Settings::Current();
  s.audioOffsetMs += deltaMs;
  // The reference names the current settings, so this assignment stores the clamped values there.
  // A step past the limit is cut back before the label shows it.
  s = s.Clamped();
  ShowValues();
}

void SettingsMenu::StepVisualOffset(int deltaMs) {
  Settings& s = Settings::Current();
  s.visualOffsetMs += deltaMs;
  s = s.Clamped();
  ShowValues();
}

void SettingsMenu::StepUiScale(int deltaPercent) {
  Settings& s = Settings::Current();
  s.uiScalePercent += deltaPercent;
  s = s.Clamped();
  // Unlike the offsets, which are only stored here, the scale has to be handed to the canvases to
  // become visible.
  ApplyToGame();
  ShowValues();
}

void SettingsMenu::OpenCalibration() {
  if (calibration) calibration->Open();
}

void SettingsMenu::ShowValues() {
  const Settings& s = Settings::Current();
  Show(audioOffsetText.get(), Milliseconds(s.audioOffsetMs));
  Show(visualOffsetText.get(), Milliseconds(s.visualOffsetMs));
  Show(uiScaleText.get(), std::to_string(s.uiScalePercent) + " %");
  const std::string code = LanguageChoice::CodeFor(s.language);
  Show(languageText.get(), code.empty() ? kAutomatic.str() : LanguageChoice::NameOf(code));
}

void SettingsMenu::StepLanguage(int direction) {
  Settings& s = Settings::Current();
  const std::vector<std::string> codes = LanguageCodes();
  const auto at = std::find(codes.begin(), codes.end(), LanguageChoice::CodeFor(s.language));
  // A code not in the list counts as entry 0, the automatic one, so a step forward leads to the
  // first language.
  const int index = at == codes.end() ? 0 : static_cast<int>(at - codes.begin());
  const int count = static_cast<int>(codes.size());
  // C++ keeps the sign of a negative remainder, hence the added count. With 5 entries, stepping
  // back from 0 gives -1, then 4, the last entry; stepping on from 4 gives 0.
  s.language = codes[static_cast<size_t>(((index + direction) % count + count) % count)];
  // The translator switches before the labels are redrawn, and the callback comes last, when both
  // are done.
  TranslatorManager::Init(LanguageChoice::FromEnvironment(s.language));
  ShowValues();
  if (onLanguageChanged) onLanguageChanged();
}

void SettingsMenu::Back() {
  if (keepsFile) {
    // Read first, so the keys another version wrote are written back too.
    SettingsFile file;
    file.Load();
    std::string error;
    // A failed save is logged and does not keep the player on the page: onBack still runs.
    if (!file.Save(Settings::Current(), &error)) bp::Log::Write("Cannot keep the settings: " + error);
  }
  if (onBack) onBack();
}

void SettingsMenu::RemapReferences(const bp::RefRemapper& map) {
  map(musicVolumeSlider);
  map(effectsVolumeSlider);
  map(audioOffsetText);
  map(visualOffsetText);
  map(uiScaleText);
  map(fullScreenToggle);
  map(vsyncToggle);
  map(colourBlindToggle);
  map(calibration);
  map(languageText);
}

}  // namespace beatpath
