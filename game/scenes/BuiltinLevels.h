// The ten built-in level scenes ("Delightful Dance" ... "Cosmic Growl").
#pragma once

namespace beatpath {

// Registers the ten level scenes in the order of the main menu's play page,
// and their tables under their scene names for WorldGenerator::LoadSaveFile.
void RegisterBuiltinLevelScenes();

}  // namespace beatpath
