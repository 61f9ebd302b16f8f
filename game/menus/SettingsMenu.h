// The "Settings" screen's controller: every change goes into the running
// game's settings at once and takes effect (the master volume, the window
// mode); the offsets are read by the next level's song clock. Leaving the
// screen keeps the settings in the settings file.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Slider;
class Text;
class Toggle;
}  // namespace bp

namespace beatpath {

class SettingsMenu : public bp::Behaviour {
  BP_COMPONENT(SettingsMenu)

 public:
  static constexpr int kOffsetStepMs = 5;

  bp::Ref<bp::Slider> musicVolumeSlider;
  bp::Ref<bp::Text> audioOffsetText;
  bp::Ref<bp::Text> visualOffsetText;
  bp::Ref<bp::Toggle> fullScreenToggle;
  bp::Ref<bp::Toggle> vsyncToggle;
  bp::Ref<bp::Text> languageText;

  void Start() override;
  void Update() override;

  void StepAudioOffset(int deltaMs);
  void StepVisualOffset(int deltaMs);
  // The next or previous language (following the system comes first); the
  // game speaks it at once, starting with this screen.
  void StepLanguage(int direction);
  // Keeps the settings in the file and goes back to the main menu.
  void Back();

  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void ShowValues();
};

}  // namespace beatpath
