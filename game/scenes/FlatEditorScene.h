// "2D Editor": the flat editor with its song timeline, object palette,
// status line, undo and redo, beat lines and world slider. It reads the
// workspace's level grid when it starts and writes it back on "Save & Quit",
// which returns to "HUB".
#pragma once

namespace beatpath {

void RegisterFlatEditorScene();

}  // namespace beatpath
