// "HUB": the level's name over the editor's backdrop, one button per editor
// screen and the play-test, saving, the way back to the menu and a help panel.

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/editor/HubManager.h"
#include "game/levels/LevelEditor.h"
#include "game/common/GameWords.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/UiKit.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/EditorScenes.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kByAuthor{"by {0}"};

}  // namespace

namespace {

using bp::GameObject;

// Sets just the offset and the size; anchors and pivot keep RectLayout's defaults.
bp::RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

constexpr const char* kHelp =
    "Level Settings: name, author, difficulty, song, floor, sky and colour.\n"
    "2D Editor: place the level's objects along the song.\n"
    "Path Editor: shape the path the level runs along.\n"
    "Camera Animator: record the camera's flight.\n"
    "Play Test: play the level; beat it without practice mode to publish it.\n"
    "Save writes the level into its save slot.";

void BuildHub() {
  // Each play of the level from here counts its attempts from one again.
  LevelProgressHud::EndSession();
  bp::World& world = bp::World::Current();
  BuildEditorBackdrop();
  auto* hub = world.CreateGameObject("Hub Manager")->AddComponent<HubManager>();
  // The button handlers run long after this function returns, so they keep a Ref and test it
  // before each use.
  bp::Ref<HubManager> ref = hub;

  GameObject* canvas = ui::Canvas("Hub UI", 0);
  ui::ShowsPlayerText(ui::Label("Title", canvas, LevelEditor::levelName, 96, At(0, 420, 1600, 130), true));
  ui::ShowsPlayerText(ui::Label("Author", canvas, kByAuthor.Fill({LevelEditor::levelAuthor}), 44, At(0, 330, 1200, 70)));

  GameObject* panel = ui::Panel("Screens", canvas, At(0, -30, 1500, 560));
  struct Entry {
    const char* name;
    const char* label;
    const char* scene;
  };
  // The order decides the place in the grid, filled left to right and then down.
  const Entry entries[] = {
      {"Settings Button", "Level Settings", scene::kLevelSettings},
      {"Flat Editor Button", "2D Editor", scene::kFlatEditor},
      {"Path Editor Button", "Path Editor", scene::kPathEditor},
      {"Camera Button", "Camera Animator", scene::kCameraAnimatorHub},
  };
  for (size_t i = 0; i < std::size(entries); ++i) {
    // A std::string of its own, since both the click handler and the hub's destination list keep a
    // copy.
    const std::string scene = entries[i].scene;
    // Two columns, rows 170 apart: entry 0 sits at (-360, 170), entry 1 at (360, 170), entry 2 at
    // (-360, 0) and entry 3 at (360, 0). A fifth entry would land at y = -170, on top of the Play
    // Test button.
    const float x = i % 2 == 0 ? -360.0f : 360.0f;
    const float y = 170.0f - 170.0f * static_cast<float>(i / 2);
    bp::Button* button = ui::Button(entries[i].name, panel, entries[i].label, At(x, y, 660, 140), [ref, scene] {
      if (ref) ref->GoToScene(scene);
    }, 52);
    // Looked up before the reason label is added, while the button's own label is the one text
    // below it.
    bp::Text* label = button->gameObject()->GetComponentInChildren<bp::Text>();
    // Moves the label up by 14 to make room for the reason line at -40.
    label->GetComponent<bp::RectTransform>()->Apply(At(0, 14, 640, 80));
    bp::Text* reason = ui::Label("Reason", button->gameObject(), HubManager::kUnavailableReason, 28, At(0, -40, 640, 40));
    reason->color = bp::Color{1.0f, 0.75f, 0.5f, 0.9f};
    // The hub receives the scene with its button and both texts, so it can treat every destination
    // alike.
    hub->destinations.push_back({scene, button, label, reason});
  }
  bp::Button* play = ui::Button("Play Test Button", panel, "Play Test", At(0, -190, 1380, 130), [ref] {
    if (ref) ref->PlayTest();
  }, 60);
  play->GetComponent<bp::Image>()->color = bp::Color{0.08f, 0.28f, 0.18f, 0.95f};
  bp::Text* playLabel = play->gameObject()->GetComponentInChildren<bp::Text>();
  bp::Text* playReason = ui::Label("Reason", play->gameObject(), HubManager::kUnavailableReason, 28, At(0, -45, 900, 40));
  // Play Test joins the same list as the screens, but its click calls PlayTest() and not
  // GoToScene().
  hub->destinations.push_back({scene::kPlaytester, play, playLabel, playReason});

  ui::Button("Save Button", canvas, "Save", At(-560, -440, 340, 100), [ref] {
    if (ref) ref->Save();
  });
  hub->saveStatus = ui::Label("Save Status", canvas, "", 34, At(0, -440, 700, 60));
  ui::BackButton("Menu Button", canvas, "Menu", At(560, -440, 340, 100),
             [ref] { if (ref) ref->GoToScene(scene::kMenu); });

  // The panel reaches 750 units to each side and the "?" button starts at 860 - 55 = 805, so the
  // button stays uncovered while the help is open.
  GameObject* help = ui::Panel("Help Panel", canvas, At(0, 0, 1500, 640));
  help->GetComponent<bp::Image>()->color = bp::Color{0.03f, 0.05f, 0.10f, 0.97f};
  ui::Label("Help Text", help, kHelp, 40, At(0, 20, 1400, 560))->alignment = bp::TextAnchor::MiddleLeft;
  help->SetActive(false);
  // The script sits on an object of its own because the panel starts inactive; the button's
  // handler reaches it there whether the panel is shown or not.
  auto* helpButton = world.CreateGameObject("Help")->AddComponent<HelpButton>();
  helpButton->helpMenu = help;
  bp::Ref<HelpButton> helpRef = helpButton;
  ui::Button("Help Button", canvas, "?", At(860, 460, 110, 110), [helpRef] {
    if (helpRef) helpRef->ButtonPressed();
  }, 64);
}

}  // namespace

void RegisterHubScene() { bp::SceneManager::Register(scene::kHub, BuildHub); }

}  // namespace beatpath
