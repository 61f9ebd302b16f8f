// The "Settings" screen's controller: every change goes into the running
// game's settings at once and takes effect (the music and effects volumes,
// the window mode, the UI scale, the colour scheme of the hazards); the
// offsets are read by the next level's song clock and the bindings by the
// next press. Leaving the screen keeps the settings in the settings file.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Slider;
class Text;
class Toggle;
}  // namespace bp

namespace beatpath {

class CalibrationView;

class SettingsMenu : public bp::Behaviour {
  BP_COMPONENT(SettingsMenu)

 public:
  static constexpr int kOffsetStepMs = 5;
  // Whether leaving the screen writes the settings file. A scripted or
  // headless run plays with the defaults, and must not write them over the
  // person's own settings.
  static inline bool keepsFile = true;
  static constexpr int kUiScaleStepPercent = 10;

  bp::Ref<bp::Slider> musicVolumeSlider;
  bp::Ref<bp::Slider> effectsVolumeSlider;
  bp::Ref<bp::Text> audioOffsetText;
  bp::Ref<bp::Text> visualOffsetText;
  bp::Ref<bp::Text> uiScaleText;
  bp::Ref<bp::Toggle> fullScreenToggle;
  bp::Ref<bp::Toggle> vsyncToggle;
  bp::Ref<bp::Toggle> colourBlindToggle;
  bp::Ref<bp::Text> languageText;
  bp::Ref<CalibrationView> calibration;
  // Where "Back" leads once the settings are kept (the main menu, or the
  // paused level the settings were opened over).
  std::function<void()> onBack;
  // Builds the screen again once the game speaks another language, so its
  // own texts are in it.
  std::function<void()> onLanguageChanged;

  void Start() override;
  void Update() override;

  void StepAudioOffset(int deltaMs);
  void StepVisualOffset(int deltaMs);
  void StepUiScale(int deltaPercent);
  void OpenCalibration();
  // The next or previous language (following the system comes first); the
  // game speaks it at once.
  void StepLanguage(int direction);
  // Keeps the settings in the file and goes back.
  void Back();

  // Gives the engine what the settings say: the volumes, the UI scale and
  // the hazards' colour scheme (the program's start and every change).
  static void ApplyToGame();

  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void ShowValues();
};

}  // namespace beatpath
