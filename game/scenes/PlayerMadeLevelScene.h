// One builder for the scenes that play the workspace's level: the play-test
// "Playtester" and the download player "Online Levels Player". Each is the
// workspace's path (from the path grid), its objects (the editor catalogue),
// its colour, floor, sky and song, its recorded camera flight, and the pause
// menu, practice bar and fade of every play scene.
//
//   RegisterPlayerMadeLevelScene(PlaytesterScene());
//   RegisterPlayerMadeLevelScene({.sceneName = "Online Levels Player",
//                                 .fadeTarget = "Online Levels Hub",
//                                 .practiceFadeTarget = "Online Levels Hub",
//                                 .returnScene = "Online Levels Hub"});
#pragma once

#include <string>

namespace beatpath {

struct PlayerMadeLevelScene {
  std::string sceneName;           // registered under this name
  std::string fadeTarget;          // after a win (outside practice mode)
  std::string practiceFadeTarget;  // after a win in practice mode; empty: returnScene
  std::string returnScene;         // the pause menu's way out; empty: LevelEditor::playtestStart's
  bool usePlaytestStart = false;   // start where LevelEditor::playtestStart says
  const char* quitLabel = "Hub";   // the pause menu's way-out button when it leads to the hub ("Back" elsewhere)
};

// The play-test's scene: back to the hub (or where playtestStart says) and
// on to publishing after a win outside practice mode.
PlayerMadeLevelScene PlaytesterScene();

void BuildPlayerMadeLevelScene(const PlayerMadeLevelScene& scene);
void RegisterPlayerMadeLevelScene(const PlayerMadeLevelScene& scene);
void RegisterPlaytesterScene();

// How far objects are created ahead of the avatar in these scenes.
inline constexpr float kPlayerMadeRenderDistance = 50.0f;

}  // namespace beatpath
