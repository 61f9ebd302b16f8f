// The level's pause state and its way out. Holds the three flags that the
// rest of the game reads across scenes, pauses and resumes the game (Escape
// or the pause button), runs the pause menu's controls (practice mode, the
// path-view toggle, the volume slider, quitting) and the fade to black that
// leaves a level after a win or a quit.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/common/GameWords.h"
#include "game/translation/StaticText.h"

namespace bp {
class Text;
class Toggle;
class Slider;
}  // namespace bp

namespace beatpath {

class PathFollower;

class PauseMenuManager : public bp::Behaviour {
  BP_COMPONENT(PauseMenuManager)

 public:
  static inline bool inPracticeMode = false;
  static inline bool paused = false;
  static inline bool pathOn = false;

  static inline const StaticText kPracticeLabel{"Practice Mode"};
  static inline const StaticText kEndPracticeLabel{"End Practice"};

  // ---- scene data -----------------------------------------------------------
  bp::Ref<bp::Text> practiceButtonText;
  bp::Ref<bp::Toggle> pathToggle;
  bp::Ref<bp::Slider> volumeSlider;
  bp::Ref<bp::GameObject> pathViewer;          // found by the tag "PathViewer" at start
  bp::Ref<bp::GameObject> uiObject;            // the pause menu panel
  // Full-screen black square (a UI Image or a SpriteRenderer) faded in to leave the level.
  bp::Ref<bp::GameObject> blackoutSquare;
  bp::Ref<bp::GameObject> eternalMusicObject;  // the practice music template
  bp::Ref<bp::GameObject> androidOnly;         // on-screen controls, shown on every platform
  bp::Ref<PathFollower> pathFollower;          // found at start
  // The settings opened over the pause menu; while they are open the pause
  // key is theirs (Escape goes back to the pause menu, not to the level).
  bp::Ref<bp::GameObject> settingsView;
  // A publisher build that offers neither practice mode nor the volume
  // slider: opening the menu hides a button reading "Practice Mode" and the
  // children "Slider" and "Sound Symbol" of the panel.
  bool publisherRestrictions = false;
  // Where this scene's fade-out leads, when it is not NextSceneAfter's
  // choice by scene name (empty: that choice), outside and in practice mode.
  std::string fadeTarget;
  std::string practiceFadeTarget;
  // The scene QuitToHub loads.
  std::string hubScene = scene::kHub;

  // The scene the fade-out loads now.
  std::string FadeTarget() const;

  // ---- the menu's operations (bound to its buttons) ---------------------------
  void PauseButton() { paused ? Resume(true) : Pause(); }
  void Pause();
  void Resume(bool resumeMusic);
  void QuitToMenu();
  void QuitToHub();
  void PracticeButton();
  static void PauseAllMusic();
  static void ResumeAllMusic();
  static void StopAllMusic();

  // ---- practice mode ----------------------------------------------------------
  void StartPractice();
  void StopPractice();
  static void DeleteCheckpoint();
  static bp::GameObject* GetRecentCheckpoint();
  static void DestroyAllCheckpoints();

  // The scene a level leaves to once the black-out is complete.
  static std::string NextSceneAfter(std::string_view activeScene, bool practice);

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void HidePublisherRestrictedControls();
  void FollowVolumeSlider();
  void RunFade();

  float shownVolume_ = -1;  // the slider's value as last shown
};

}  // namespace beatpath
