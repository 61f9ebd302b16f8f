// "Menu": the main menu over a slowly turning title view. Its pages slide
// sideways: the main page, two pages of built-in levels and the about page.
#pragma once

namespace beatpath {

// Registers the scene "Menu"; register it first, so the game starts there.
void RegisterMenuScene();

}  // namespace beatpath
