#include "game/menus/SettingsMenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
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

std::string Milliseconds(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }
}  // namespace

void SettingsMenu::Start() {
  const Settings& s = Settings::Current();
  if (musicVolumeSlider) musicVolumeSlider->SetValueWithoutNotify(s.musicVolume);
  if (fullScreenToggle) fullScreenToggle->SetIsOnWithoutNotify(bp::Screen::fullScreen());
  if (vsyncToggle) vsyncToggle->SetIsOnWithoutNotify(s.vsync);
  ShowValues();
}

void SettingsMenu::Update() {
  Settings& s = Settings::Current();
  if (musicVolumeSlider && musicVolumeSlider->value() != s.musicVolume) {
    s.musicVolume = musicVolumeSlider->value();
    bp::AudioListener::SetVolume(s.musicVolume);
  }
  if (fullScreenToggle && fullScreenToggle->isOn() != s.fullScreen) {
    s.fullScreen = fullScreenToggle->isOn();
    bp::Screen::SetFullScreen(s.fullScreen);
  }
  if (vsyncToggle) s.vsync = vsyncToggle->isOn();
}

void SettingsMenu::StepAudioOffset(int deltaMs) {
  Settings& s = Settings::Current();
  s.audioOffsetMs += deltaMs;
  s = s.Clamped();
  ShowValues();
}

void SettingsMenu::StepVisualOffset(int deltaMs) {
  Settings& s = Settings::Current();
  s.visualOffsetMs += deltaMs;
  s = s.Clamped();
  ShowValues();
}

void SettingsMenu::ShowValues() {
  const Settings& s = Settings::Current();
  if (audioOffsetText) audioOffsetText->text = Milliseconds(s.audioOffsetMs);
  if (visualOffsetText) visualOffsetText->text = Milliseconds(s.visualOffsetMs);
  if (languageText) {
    const std::string code = LanguageChoice::CodeFor(s.language);
    languageText->text = code.empty() ? kAutomatic.str() : LanguageChoice::NameOf(code);
  }
}

void SettingsMenu::StepLanguage(int direction) {
  Settings& s = Settings::Current();
  const std::vector<std::string> codes = LanguageCodes();
  const auto at = std::find(codes.begin(), codes.end(), LanguageChoice::CodeFor(s.language));
  const int index = at == codes.end() ? 0 : static_cast<int>(at - codes.begin());
  const int count = static_cast<int>(codes.size());
  s.language = codes[static_cast<size_t>(((index + direction) % count + count) % count)];
  TranslatorManager::Init(LanguageChoice::FromEnvironment(s.language));
  // The screen is built again, so its own texts are in the new language.
  bp::SceneManager::LoadScene(scene::kSettings);
}

void SettingsMenu::Back() {
  std::string error;
  if (!SettingsFile().Save(Settings::Current(), &error)) bp::Log::Write("Cannot keep the settings: " + error);
  bp::SceneManager::LoadScene(scene::kMenu);
}

void SettingsMenu::RemapReferences(const bp::RefRemapper& map) {
  map(musicVolumeSlider);
  map(audioOffsetText);
  map(visualOffsetText);
  map(fullScreenToggle);
  map(vsyncToggle);
  map(languageText);
}

}  // namespace beatpath
