// "Save Select": six slot buttons over the editor's backdrop, the question
// for an unreadable slot, and the way back to the menu.

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/editor/LevelEditorObject.h"
#include "game/editor/SaveSelectScreen.h"
#include "game/common/GameWords.h"
#include "game/menus/UiKit.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/EditorScenes.h"

namespace beatpath {

namespace {

// Only position and size are given, so the other fields of the layout keep their defaults.
bp::RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

struct QuestionPanel {
  bp::GameObject* panel;
  bp::Text* question;
};

// A panel covering the slots, with a question and two answers, hidden until asked.
QuestionPanel Question(const std::string& name, bp::GameObject* canvas, bp::Color color,
                       const std::string& yesName, const std::string& yes, std::function<void()> onYes,
                       const std::string& noName, const std::string& no, std::function<void()> onNo) {
  // The panel has the same centre as the slots panel and is 60 wider and 40 taller, so it overlaps
  // it by 30 at the sides and 20 at top and bottom.
  bp::GameObject* panel = ui::Panel(name + " Panel", canvas, At(0, -20, 1560, 560));
  panel->GetComponent<bp::Image>()->color = color;
  // The text starts empty. The label is returned with the panel so that the screen can fill in the
  // question.
  bp::Text* question = ui::Label(name + " Question", panel, "", 46, At(0, 80, 1300, 200));
  ui::Button(yesName, panel, yes, At(-250, -130, 420, 110), std::move(onYes));
  ui::Button(noName, panel, no, At(250, -130, 420, 110), std::move(onNo));
  return {panel, question};
}

// Creates the screen component first, because the button callbacks need a handle to it, then fills
// its label, panel and question fields as the widgets are made.
void BuildSaveSelect() {
  bp::World& world = bp::World::Current();
  EditorBackdrop backdrop = BuildEditorBackdrop();

  auto* screen = world.CreateGameObject("Save Select")->AddComponent<SaveSelectScreen>();
  // The callbacks hold this Ref and test it before use, so a press does nothing once the screen is
  // gone.
  bp::Ref<SaveSelectScreen> ref = screen;

  bp::GameObject* canvas = ui::Canvas("Save Select UI", 0);
  ui::Label("Title", canvas, "Your Levels", 110, At(0, 400, 1400, 150), true);
  ui::Label("Hint", canvas, "Choose a slot: a stored level opens in the hub, a new one starts with its settings", 34,
            At(0, 300, 1600, 60));
  bp::GameObject* panel = ui::Panel("Slots", canvas, At(0, -20, 1500, 520));
  for (int i = 0; i < kSaveSlotCount; ++i) {
    const std::string number = std::to_string(i + 1);
    const float x = i % 2 == 0 ? -360.0f : 360.0f;
    // Two columns, filled row by row. The integer division gives the row: slot index 3 lands at x
    // 360, y 0, and index 4 at x -360, y -160.
    const float y = 160.0f - 160.0f * static_cast<float>(i / 2);
    // The number is captured by copy because the string ends with this pass of the loop.
    bp::Button* button = ui::Button("Slot " + number, panel, "", At(x, y, 660, 130), [ref, number] {
      if (ref) ref->SlotPressed(number);
    });
    ui::Label("Number", button->gameObject(), number, 40, At(-270, 0, 80, 100), true)->color = ui::kAccent;
    // The number label is a Text under the same button, so this relies on the button's own caption
    // being found first.
    bp::Text* label = button->gameObject()->GetComponentInChildren<bp::Text>();
    ui::ShowsPlayerText(label);
    label->fontSize = 46;
    // Pushed in slot order: index 0 holds the label of slot "1".
    screen->slotLabels.push_back(label);
  }
  ui::BackButton("Back Button", canvas, "Back", At(-700, -440, 300, 100),
             [] { bp::SceneManager::LoadScene(scene::kMenu); });

  // The question for a slot whose file cannot be read.
  const QuestionPanel unreadable = Question(
      "Delete", canvas, bp::Color{0.10f, 0.03f, 0.05f, 0.96f},
      "Delete Button", "Delete", [ref] { if (ref) ref->ConfirmDelete(); },
      "Keep Button", "Keep", [ref] { if (ref) ref->CancelDelete(); });
  screen->deletePanel = unreadable.panel;
  screen->deleteQuestion = unreadable.question;

  // The offer for a slot whose editor ended without being left.
  const QuestionPanel recovery = Question(
      "Recovery", canvas, bp::Color{0.04f, 0.07f, 0.12f, 0.97f},
      "Restore Button", "Restore", [ref] { if (ref) ref->RestoreRecovery(); },
      "Discard Button", "Throw Away", [ref] { if (ref) ref->DiscardRecovery(); });
  screen->recoveryPanel = recovery.panel;
  screen->recoveryQuestion = recovery.question;
  (void)backdrop;
}

}  // namespace

void RegisterSaveSelectScene() { bp::SceneManager::Register(scene::kSaveSelect, BuildSaveSelect); }

}  // namespace beatpath
