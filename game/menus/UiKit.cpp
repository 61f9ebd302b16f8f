/*
 * Creates the objects the game's screens are made of, in the current World, and gives them one
 * shared look. The functions build on each other: panels, buttons and sliders start from Node,
 * BackButton from Button, and the placed Label from the stretched one. Texts made here, those on
 * buttons included, pass through Label and so carry a Translator until ShowsPlayerText removes it.
 */
#include "game/menus/UiKit.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/translation/Translator.h"

namespace beatpath::ui {

bp::GameObject* Canvas(const std::string& name, int sortingOrder) {
  bp::GameObject* go = bp::World::Current().CreateGameObject(name);
  go->AddComponent<bp::RectTransform>();
  go->AddComponent<bp::Canvas>()->sortingOrder = sortingOrder;
  return go;
}

// `parent` must not be null: its transform is taken at once. Use Canvas for an object without a
// parent.
bp::GameObject* Node(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout) {
  bp::GameObject* go = bp::World::Current().CreateGameObject(name, parent->transform());
  go->AddComponent<bp::RectTransform>()->Apply(layout);
  return go;
}

// Returns the object and not its image, so rows can be parented to it; a caller wanting another
// colour fetches the Image, as the calibration panel does.
bp::GameObject* Panel(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout) {
  bp::GameObject* go = Node(name, parent, layout);
  auto* image = go->AddComponent<bp::Image>();
  image->color = kPanel;
  image->cornerRadius = 36;
  return go;
}

// Fills the parent and lets the text shrink to 55 percent of its size: a label of 38 can go down
// to 20.9.
bp::Text* Label(const std::string& name, bp::GameObject* parent, const std::string& text, float fontSize,
                bool bold) {
  bp::GameObject* go = bp::World::Current().CreateGameObject(name, parent->transform());
  go->AddComponent<bp::RectTransform>()->Stretch();
  auto* label = go->AddComponent<bp::Text>();
  label->text = text;
  label->fontSize = fontSize;
  // Translations run longer than the English the screens were laid out for.
  label->minFontSize = fontSize * 0.55f;
  label->bold = bold;
  label->color = kTextColor;
  // Keeps the text from catching the pointer in place of the button it lies on.
  label->raycastTarget = false;
  go->AddComponent<Translator>();
  return label;
}

// Apply runs after the other overload has stretched the label, so `layout` decides the final
// placement.
bp::Text* Label(const std::string& name, bp::GameObject* parent, const std::string& text, float fontSize,
                const bp::RectLayout& layout, bool bold) {
  bp::Text* label = Label(name, parent, text, fontSize, bold);
  label->GetComponent<bp::RectTransform>()->Apply(layout);
  return label;
}

// Removes the Translator immediately rather than later, so it is gone before the caller writes a
// name into the label. A second call finds none and does nothing.
void ShowsPlayerText(bp::Text* label) {
  if (auto* translator = label->GetComponent<Translator>()) bp::DestroyImmediate(translator);
}

bp::Button* Button(const std::string& name, bp::GameObject* parent, const std::string& label,
                   const bp::RectLayout& layout, std::function<void()> onClick, float fontSize) {
  bp::GameObject* go = Node(name, parent, layout);
  auto* face = go->AddComponent<bp::Image>();
  face->color = kButtonFace;
  face->cornerRadius = 28;
  face->outlineColor = bp::Color{kAccent.r, kAccent.g, kAccent.b, 0.85f};
  face->outlineWidth = 4;
  auto* button = go->AddComponent<bp::Button>();
  // An empty std::function throws when called, so it is never added; binding rows pass none and
  // add their own listener afterwards.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  // A margin inside the outline, so a long label never touches it.
  Label("Text", go, label, fontSize, true)->GetComponent<bp::RectTransform>()->Stretch(14, 4, 14, 4);
  return button;
}

bp::Button* BackButton(const std::string& name, bp::GameObject* parent, const std::string& label,
                       const bp::RectLayout& layout, std::function<void()> onClick, float fontSize) {
  bp::Button* button = Button(name, parent, label, layout, std::move(onClick), fontSize);
  button->cancel = true;
  return button;
}

bp::Slider* Slider(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout) {
  auto* slider = Node(name, parent, layout)->AddComponent<bp::Slider>();
  slider->trackColor = kButtonFace;
  slider->fillColor = kAccent;
  slider->handleColor = kTextColor;
  return slider;
}

// Works in both directions, setting the text's alpha to 1 or 0.35 outright; the button's face
// keeps its colour.
void SetAvailable(bp::Button* button, bool available) {
  button->interactable = available;
  if (auto* text = button->gameObject()->GetComponentInChildren<bp::Text>()) text->color.a = available ? 1.0f : 0.35f;
}

// Returns the image's object, not the canvas that is its parent. The caller has to activate it and
// raise the alpha before anything turns dark.
bp::GameObject* Blackout(const std::string& name) {
  bp::GameObject* canvas = Canvas(name + " Canvas", 1000);
  bp::GameObject* go = bp::World::Current().CreateGameObject(name, canvas->transform());
  go->AddComponent<bp::RectTransform>()->Stretch();
  auto* image = go->AddComponent<bp::Image>();
  image->color = bp::Color{0, 0, 0, 0};
  go->SetActive(false);
  return go;
}

}  // namespace beatpath::ui
