// "Settings": the player's settings over the title view, reached from the
// main menu; "Back" keeps them and returns to "Menu".
#pragma once

namespace beatpath {

void RegisterSettingsScene();

}  // namespace beatpath
