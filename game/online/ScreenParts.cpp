/*
 * Helpers that the online screens can call with unset references: each does nothing when its
 * target object is missing, so callers pass the result of get() without checking it.
 */
#include "game/online/ScreenParts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

void ShowExactlyWhile(bp::GameObject* group, bool shown) {
  if (group && group->activeSelf() != shown) group->SetActive(shown);
}

void ShowDifficultyPicture(bp::Image* image, const LevelEditorObject* editor, int difficulty) {
  if (!image || !editor) return;
  if (auto picture = LevelEditor::PickByIndex(editor->difficultySprites, difficulty)) image->sprite = picture;
}

}  // namespace beatpath
