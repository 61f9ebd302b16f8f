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

#include "game/levels/Level.h"

namespace beatpath {

struct PlayerMadeLevelScene {
  std::string sceneName;           // registered under this name
  std::string fadeTarget;          // after a win (outside practice mode)
  std::string practiceFadeTarget;  // after a win in practice mode; empty: returnScene
  std::string returnScene;         // the pause menu's way out; empty: LevelEditor::playtestStart's
  bool usePlaytestStart = false;   // start where LevelEditor::playtestStart says
  const char* quitLabel = "Hub";   // the pause menu's way-out button when it leads to the hub ("Back" elsewhere)
  // Its runs are kept in the progress store under this prefix and the
  // level's name, apart from the built-in levels' (see PlayerMadeProgressKey).
  std::string progressPrefix = "Playtest: ";
};

// How far along the path a player-made level is won: the nearest finish,
// or, with none, the farthest object; 0 for a level with no objects.
float PlayerMadeLevelLength(const Grid& levelData);
// The progress store's name for the workspace's level: the prefix, the
// server id of a downloaded level ("#12 "), and the level's name.
std::string PlayerMadeProgressKey(const std::string& prefix);

// The play-test's scene: back to the hub (or where playtestStart says) and
// on to publishing after a win outside practice mode.
PlayerMadeLevelScene PlaytesterScene();

void BuildPlayerMadeLevelScene(const PlayerMadeLevelScene& scene);
void RegisterPlayerMadeLevelScene(const PlayerMadeLevelScene& scene);
void RegisterPlaytesterScene();

// How far objects are created ahead of the avatar in these scenes.
inline constexpr float kPlayerMadeRenderDistance = 50.0f;

}  // namespace beatpath
