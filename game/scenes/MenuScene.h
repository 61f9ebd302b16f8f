// "Menu": the main menu over a slowly turning title view. Its pages slide
// sideways: the main page, two pages of built-in levels and the about page.
#pragma once

namespace beatpath {

// The turning title view behind the menu screens: sky, ground, a ring of
// blocks and hazards, and the slowly turning camera.
void BuildTitleView();

// Registers the scene "Menu"; register it first, so the game starts there.
void RegisterMenuScene();

}  // namespace beatpath
