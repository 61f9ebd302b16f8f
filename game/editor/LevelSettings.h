// The level settings screen ("Level Settings"): name, author, difficulty,
// song (with title, artist and a preview from the start time), song start
// time, floor, background and starting colour of the workspace's level, and
// deleting its save slot after a confirmation. Every frame the controls are
// copied into the workspace; the slot is written elsewhere (the hub).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class AudioSource;
class Image;
class InputField;
class Slider;
class Text;
class Texture;
}  // namespace bp

namespace beatpath {

class LevelEditorObject;

class LevelSettings : public bp::Behaviour {
  BP_COMPONENT(LevelSettings)

 public:
  // ---- scene data, in declared order --------------------------------------------
  bp::Ref<bp::InputField> nameField;
  bp::Ref<bp::InputField> authorField;
  bp::Ref<bp::Image> difficultyImage;
  bp::Ref<bp::Text> songText;
  bp::Ref<bp::Text> songAuthorText;
  bp::Ref<bp::Image> playButtonImage;
  bp::Ref<bp::InputField> songStartField;
  bp::Ref<bp::Text> floorText;
  bp::Ref<bp::Text> backgroundText;
  bp::Ref<bp::Slider> startColorSlider;
  bp::Ref<bp::GameObject> deletionMenu;
  bp::Ref<bp::GameObject> deleteButton;
  std::vector<std::string> songNames;
  std::vector<std::string> songAuthors;
  std::shared_ptr<bp::Texture> playSprite;
  std::shared_ptr<bp::Texture> pauseSprite;
  bp::Ref<bp::AudioSource> myAudioSource;
  bp::Ref<LevelEditorObject> editor;
  bool songStartIsValid = false;
  // Also shown: the difficulty's name, the start colour's swatch.
  bp::Ref<bp::Text> difficultyText;
  std::vector<std::string> difficultyNames;
  bp::Ref<bp::Image> colorSwatch;

  // ---- bound to the controls ------------------------------------------------------
  void difficultyButton(int modifier);
  void songButton(int modifier);
  void floorButton(int modifier);
  void backgroundButton(int modifier);
  void playButton();
  void DeleteButton();
  void ActuallyDelete();
  void ReturnToDeleteButton();

  // ---- helpers --------------------------------------------------------------------
  // Wraps once into min..max (enough for steps of +-1).
  static int loop(int value, int min, int max);
  // Spaces, letters and digits pass; anything else becomes 0 (dropped).
  static char16_t MyValidate(char16_t addedChar);
  // The start field's text as a 32-bit integer, if it is one.
  static std::optional<int32_t> ParseStartTime(const std::string& text);
  // The start field after tidying: cut to the song's length in whole
  // milliseconds, negative to "0", empty (when not being typed in) to "0".
  static std::string TidyStartText(const std::string& text, std::optional<float> songSeconds, bool typing);

  void PushToFields();
  void PushToData();
  void UpdateVisuals();

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
