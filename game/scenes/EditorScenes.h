// The level maker's screens: "Save Select", "Level Settings", "HUB", and the
// play-test "Playtester" (PlayerMadeLevelScene.h builds its scene).
#pragma once

namespace beatpath {

inline constexpr int kSaveSlotCount = 6;

void RegisterSaveSelectScene();
void RegisterLevelSettingsScene();
void RegisterHubScene();
// All of the above and the play-test.
void RegisterEditorScenes();

}  // namespace beatpath
