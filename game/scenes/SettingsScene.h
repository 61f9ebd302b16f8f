// "Settings": the player's settings over the title view, reached from the
// main menu; "Back" keeps them and returns to "Menu". (A paused level opens
// the same rows over itself.)
#pragma once

namespace beatpath {

void RegisterSettingsScene();

}  // namespace beatpath
