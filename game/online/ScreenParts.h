// Small pieces the online screens share: a group shown exactly while a
// condition holds, and a difficulty picture from the scene's lists.
#pragma once

namespace bp {
class GameObject;
class Image;
}  // namespace bp

namespace beatpath {

class LevelEditorObject;

// Shows `group` exactly while `shown` (touching it only when that changes).
void ShowExactlyWhile(bp::GameObject* group, bool shown);
// Puts the picture of `difficulty` on `image`; a difficulty without a
// picture in this build keeps the picture shown.
void ShowDifficultyPicture(bp::Image* image, const LevelEditorObject* editor, int difficulty);

}  // namespace beatpath
