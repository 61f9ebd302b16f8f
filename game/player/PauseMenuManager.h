// The level's pause state and its way out. Holds the three flags that the
// rest of the game reads across scenes, pauses and resumes the game on
// Escape, and runs the fade to black that leaves a level after a win.
// The pause menu's widgets (practice button, path toggle, volume slider)
// attach to this class.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace beatpath {

class PauseMenuManager : public bp::Behaviour {
  BP_COMPONENT(PauseMenuManager)

 public:
  static inline bool inPracticeMode = false;
  static inline bool paused = false;
  static inline bool pathOn = false;

  // Full-screen black square (a SpriteRenderer) faded in to leave the level.
  bp::Ref<bp::GameObject> blackoutSquare;

  void Pause();
  void Resume(bool resumeMusic);
  void PauseButton() { paused ? Resume(true) : Pause(); }

  // The scene a level leaves to once the black-out is complete.
  static std::string NextSceneAfter(std::string_view activeScene, bool practice);

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(blackoutSquare); }
};

}  // namespace beatpath
