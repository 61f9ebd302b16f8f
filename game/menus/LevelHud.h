// What every play scene adds around the avatar rig: the pause button, the
// pause menu (resume, practice, menu, path toggle, volume), the practice
// bar, the black-out fade, the practice music, the checkpoint marker, the
// guide line and the camera lift.
//
//   AvatarRig rig = BuildAvatarRig(options);
//   ...
//   LevelHud hud = BuildLevelHud(rig);
//
// A PauseMenuManager the scene made already is reused and given the widgets.
#pragma once

#include <string>

#include "engine/core/GameObject.h"

namespace beatpath {

struct AvatarRig;
class CameraFramer;
class CameraRaiser;
class LevelProgressHud;
class PathViewer;
class PauseMenuManager;
class PracticeButtonScript;

struct LevelHudOptions {
  bool guideLine = true;     // the path view the pause menu's toggle shows
  bool cameraLift = true;    // a CameraRaiser on the camera's parent and a CameraFramer on the camera
  bool publisherRestrictions = false;
  // With a level length, the progress bar, attempt counter and best run
  // under `progressKey`, the song's credit and the "Level complete" panel.
  float levelLength = 0;
  std::string progressKey;
  std::string songTitle;
  std::string songArtist;
  // The pause menu's way out: "Menu" (QuitToMenu, through the fade), or a
  // button with this label that goes straight back (QuitToHub), as in the
  // play-test, where the fade would lead to publishing an unbeaten level.
  const char* quitToHubLabel = nullptr;
};

struct LevelHud {
  PauseMenuManager* menu = nullptr;
  PracticeButtonScript* practiceBar = nullptr;
  bp::GameObject* pauseButton = nullptr;   // named "Pause Button"
  bp::GameObject* pausePanel = nullptr;    // the menu's uiObject
  bp::GameObject* practiceButton = nullptr;
  bp::GameObject* resumeButton = nullptr;
  bp::GameObject* quitButton = nullptr;
  bp::GameObject* settingsButton = nullptr;  // opens the settings over the paused level
  bp::GameObject* pathToggle = nullptr;
  bp::GameObject* volumeSlider = nullptr;
  bp::GameObject* createCheckpointButton = nullptr;
  bp::GameObject* deleteCheckpointButton = nullptr;
  bp::GameObject* blackout = nullptr;
  PathViewer* guideLine = nullptr;
  CameraRaiser* raiser = nullptr;
  CameraFramer* framer = nullptr;  // keeps the avatar in the picture
  LevelProgressHud* progress = nullptr;  // with a level length only
};

LevelHud BuildLevelHud(const AvatarRig& rig, const LevelHudOptions& options = {});

// The practice music template (tag "EternalMusic"), made once per run.
bp::GameObject* PracticeMusicTemplate();
// The checkpoint marker template (tag "Checkpoint"), made once per run.
bp::GameObject* CheckpointTemplate();

}  // namespace beatpath
