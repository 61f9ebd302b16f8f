// The game's scene list and what the runner reports at the end of a run.
#pragma once

#include <string>

namespace bp {
class Engine;
class InputScript;
}  // namespace bp

namespace beatpath {

// Adds the platform services the game needs (physics, audio, UI; drawing
// when not headless) to an engine.
void AddGameSystems(bp::Engine& engine, bool headless);

// Runs the game in a window from `scene`; seconds 0 = until the player quits.
// Saves a PNG of the last frame when `screenshot` is not empty.
int RunInWindow(const std::string& scene, double seconds, const std::string& screenshot,
                bp::InputScript* script);

// Registers every shipping scene of the game, in build-index order (once).
void RegisterAllScenes();
// Registers the developer scenes ("Sandbox", "Showcase", "Core Demo") after
// the shipping ones (once); they are started by name and never listed.
void RegisterDeveloperScenes();
// The name of the scene the game starts in.
std::string FirstSceneName();
// The summary line of a run ("result: ...").
std::string RunResultLine();
// True once the running level has been won or lost for good (ends replays).
bool RunIsOver();

}  // namespace beatpath
