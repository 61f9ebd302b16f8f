/*
 * Makes the editor content, sets the global render settings from it, can lay a tile floor under a
 * turning camera, and creates the object that holds the editor's lists. The settings are shared
 * state, so a caller that wants another look changes them after the build. The content goes back
 * with the editor pointer, so a screen can read more of it, such as the song tempos.
 */
#include "game/scenes/EditorBackdrop.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/cameras/TitleCamera.h"
#include "game/content/Catalogue.h"
#include "game/editor/LevelEditorObject.h"

namespace beatpath {

void FillEditorLists(LevelEditorObject& editor, const EditorContent& content) {
  editor.items = EditorCatalogue();
  editor.itemNames = EditorItemNames();
  editor.difficultySprites = content.difficultySprites;
  editor.songs = content.songs;
  editor.floors = content.floors;
  editor.backgrounds = content.backgrounds;
  editor.SkyMat2 = content.stars;
}

EditorBackdrop BuildEditorBackdrop(bool withFloorView) {
  bp::World& world = bp::World::Current();
  EditorBackdrop backdrop;
  backdrop.content = MakeEditorContent();

  // front() needs at least one background; the floor view below asks the same of the floors.
  bp::RenderSettings::skybox = backdrop.content.backgrounds.front();
  bp::RenderSettings::starLayer = backdrop.content.stars;
  bp::RenderSettings::fog = true;
  bp::RenderSettings::fogMode = bp::FogMode::ExponentialSquared;
  bp::RenderSettings::fogDensity = 0.01f;

  if (withFloorView) {
    // A wide floor of tiles under a slowly turning camera, so the chosen
    // floor and colour show behind the widgets.
    for (int x = -5; x <= 5; ++x) {
      // Eleven by eleven tiles: centres 8 apart and 7.6 wide leave gaps of 0.4, and a height of 1
      // centred at -0.5 puts the top at y = 0.
      for (int z = -5; z <= 5; ++z) {
        bp::GameObject* tile = world.CreateGameObject("Ground");
        tile->SetTag("Ground");
        tile->transform()->SetPosition({x * 8.0f, -0.5f, z * 8.0f});
        tile->transform()->SetLocalScale({7.6f, 1.0f, 7.6f});
        tile->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), backdrop.content.floors.front());
      }
    }
    bp::GameObject* camera = world.CreateGameObject("Editor Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 7, 0});
    camera->transform()->SetLocalEulerAngles({18, 0, 0});
    camera->AddComponent<bp::Camera>()->fieldOfView = 60;
    camera->AddComponent<TitleCamera>()->rotateSpd = 4.0f;
  }

  bp::GameObject* go = world.CreateGameObject("Level Editor");
  backdrop.editor = go->AddComponent<LevelEditorObject>();
  FillEditorLists(*backdrop.editor, backdrop.content);
  return backdrop;
}

}  // namespace beatpath
