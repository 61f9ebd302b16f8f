#include "game/menus/SettingsMenu.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/settings/Settings.h"
#include "game/settings/SettingsFile.h"

namespace beatpath {

namespace {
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
}

}  // namespace beatpath
