#pragma once

namespace beatpath {
// "Core Demo": a few bodies circling a centre; a developer scene that shows
// the engine loop working with nothing but the core.
void RegisterCoreDemoScene();
}  // namespace beatpath
