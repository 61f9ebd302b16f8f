/*
 * Restyles each button face every frame by comparing its place in `faces` with the editor's
 * currentIndex, so a change of the current kind needs no notification.
 */
#include "game/editor/FlatPalette.h"

#include "engine/ui/Graphic.h"
#include "game/editor/FlatEditor.h"

namespace beatpath {

namespace {
constexpr bp::Color kCurrentOutline{0.35f, 0.80f, 1.00f, 1};
constexpr bp::Color kOtherOutline{1, 1, 1, 0.15f};
}  // namespace

void FlatPalette::Update() {
  if (!editor) return;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (!faces[i]) continue;
    // An index outside the list leaves every face plain.
    const bool current = static_cast<int>(i) == editor->currentIndex;
    faces[i]->outlineColor = current ? kCurrentOutline : kOtherOutline;
    faces[i]->outlineWidth = current ? 4.0f : 1.5f;
  }
}

void FlatPalette::RemapReferences(const bp::RefRemapper& map) {
  map(editor);
  for (auto& face : faces) map(face);
}

}  // namespace beatpath
