// What every editor-side screen stands on: the workspace's scene object
// (LevelEditorObject) with the editor's lists, and a small view of the
// level's look behind the widgets (its sky, stars and floor tiles tagged
// "Ground", which the workspace's floor and colour dress).
#pragma once

#include "game/content/EditorContent.h"

namespace beatpath {

class LevelEditorObject;

struct EditorBackdrop {
  LevelEditorObject* editor = nullptr;
  EditorContent content;
};

// Builds the view and the scene object. `withFloorView` adds the camera and
// the floor strip (screens without a 3D view of their own).
EditorBackdrop BuildEditorBackdrop(bool withFloorView = true);

// Fills a scene object with the editor's lists (catalogue and names too).
void FillEditorLists(LevelEditorObject& editor, const EditorContent& content);

}  // namespace beatpath
