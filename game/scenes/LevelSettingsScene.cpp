// "Level Settings": the level's name and author, difficulty, song with its
// preview and start time, floor, background and starting colour, over a
// view of the level's look; the way to the hub and the delete question.

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/editor/LevelEditorObject.h"
#include "game/editor/LevelSettings.h"
#include "game/common/GameWords.h"
#include "game/menus/UiKit.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/EditorScenes.h"

namespace beatpath {

namespace {

using bp::GameObject;

// Builds the level settings screen in one pass: the editor backdrop first, then one LevelSettings
// component fed from the backdrop's editor and lists, then the widgets, which are stored in that
// component's fields as they are made. The screen has no logic of its own; presses are handed to
// LevelSettings through a bp::Ref that is tested at each press, while the Hub button loads its
// scene directly. The deletion question is a second panel laid over the settings on the same
// canvas.
bp::RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

// The preview button's faces: a triangle to play, two bars to stop.
std::shared_ptr<bp::Texture> FaceTexture(bool pause) {
  // Starts from a clear square and paints just the shape's pixels white. Both shapes are symmetric
  // about y = 32, so they look the same, to within a pixel, whether row 0 is the top or the
  // bottom.
  constexpr int kSize = 64;
  auto texture = std::make_shared<bp::Texture>(kSize, kSize, bp::Color::clear());
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bool inside;
      if (pause) {
        // The strict bounds give bars covering x 17 to 27 and 37 to 47, each 11 pixels wide, over
        // y 13 to 51.
        inside = y > 12 && y < 52 && ((x > 16 && x < 28) || (x > 36 && x < 48));
      } else {
        // Half the triangle's height in this column: 20 at x = 18, 10 at x = 34 and 0 at the tip,
        // x = 50. The cast comes before the division, as integer division would give 0 for nearly
        // the whole width. Left of x = 18 the value goes above 20, so the range test below is what
        // ends the shape there.
        const float half = 20.0f * (1.0f - static_cast<float>(x - 18) / 32.0f);
        inside = x >= 18 && x <= 50 && std::fabs(static_cast<float>(y) - 32.0f) <= half;
      }
      if (inside) texture->SetPixel(x, y, bp::Color::white());
    }
  }
  texture->Apply();
  return texture;
}

// Returns the component so the caller can store it and set more on it, as the start time row does
// with its content type.
bp::InputField* Field(const std::string& name, GameObject* parent, const bp::RectLayout& layout, int limit) {
  GameObject* go = ui::Node(name, parent, layout);
  auto* field = go->AddComponent<bp::InputField>();
  field->characterLimit = limit;
  field->fontSize = 44;
  return field;
}

// "<" and ">" on either side of a row's value.
void Arrows(const std::string& row, GameObject* parent, float y, std::function<void(int)> step) {
  // Each button's lambda keeps its own copy of step, since the parameter is gone once this
  // function returns. The arrows' centres, -60 and 560, lie evenly around x = 250, where the rows
  // put their value labels.
  ui::Button(row + " Previous", parent, "<", At(-60, y, 100, 90), [step] { step(-1); }, 56);
  ui::Button(row + " Next", parent, ">", At(560, y, 100, 90), [step] { step(+1); }, 56);
}

void BuildLevelSettings() {
  bp::World& world = bp::World::Current();
  // Comes first because the settings below take its editor and its name lists.
  EditorBackdrop backdrop = BuildEditorBackdrop();

  GameObject* screenObject = world.CreateGameObject("Level Settings");
  auto* settings = screenObject->AddComponent<LevelSettings>();
  settings->editor = backdrop.editor;
  settings->songNames = backdrop.content.songNames;
  settings->songAuthors = backdrop.content.songAuthors;
  settings->difficultyNames = backdrop.content.difficultyNames;
  settings->playSprite = FaceTexture(false);
  settings->pauseSprite = FaceTexture(true);
  settings->myAudioSource = screenObject->AddComponent<bp::AudioSource>();
  settings->myAudioSource->SetGroup(bp::AudioGroup::Music);  // the song's preview
  bp::Ref<LevelSettings> ref = settings;
  // Turns a LevelSettings method into the callback Arrows wants. The Song row's "<", for example,
  // ends in songButton(-1) and its ">" in songButton(+1). The result holds copies of ref and op,
  // so it still works after this builder has returned.
  auto with = [ref](void (LevelSettings::*op)(int)) {
    return [ref, op](int modifier) {
      if (ref) (ref.get()->*op)(modifier);
    };
  };

  GameObject* canvas = ui::Canvas("Level Settings UI", 0);
  ui::Label("Title", canvas, "Level Settings", 84, At(0, 482, 1400, 110), true);
  GameObject* panel = ui::Panel("Settings Panel", canvas, At(0, 0, 1500, 820));

  // Labels in a left column, controls from x = -60 (the arrows' left) on.
  const float left = -520;
  auto rowLabel = [&](const std::string& text, float y) {
    ui::Label(text + " Label", panel, text, 42, At(left, y, 360, 80), true)->alignment = bp::TextAnchor::MiddleLeft;
  };
  // Eight rows go down from here in steps of 90, the last at y = -290. The panel reaches to -410,
  // so a ninth row at -380 with arrows 90 high would run over its edge.
  float y = 340;
  rowLabel("Name", y);
  settings->nameField = Field("Name Field", panel, At(250, y, 720, 84), 32);
  y -= 90;
  rowLabel("Author", y);
  settings->authorField = Field("Author Field", panel, At(250, y, 720, 84), 32);
  y -= 90;
  rowLabel("Difficulty", y);
  Arrows("Difficulty", panel, y, with(&LevelSettings::difficultyButton));
  auto* picture = ui::Node("Difficulty Image", panel, At(60, y, 84, 84))->AddComponent<bp::Image>();
  settings->difficultyImage = picture;
  settings->difficultyText = ui::Label("Difficulty Name", panel, "", 42, At(320, y, 360, 80));
  y -= 90;
  rowLabel("Song", y);
  Arrows("Song", panel, y, with(&LevelSettings::songButton));
  // Title and artist share one row, shifted up and down from its centre, and fit in the 520 units
  // between the arrows.
  settings->songText = ui::Label("Song Title", panel, "", 40, At(250, y + 18, 500, 50), true);
  settings->songAuthorText = ui::Label("Song Artist", panel, "", 30, At(250, y - 24, 500, 40));
  bp::Button* play = ui::Button("Preview Button", panel, "", At(680, y, 100, 90), [ref] {
    if (ref) ref->playButton();
  });
  auto* face = ui::Node("Face", play->gameObject(), At(0, 0, 56, 56))->AddComponent<bp::Image>();
  // The picture lies on top of its button, so it must not catch the pointer, or presses on the
  // face would miss the button.
  face->raycastTarget = false;
  settings->playButtonImage = face;
  y -= 90;
  rowLabel("Start (ms)", y);
  bp::InputField* start = Field("Song Start Field", panel, At(250, y, 720, 84), 10);
  // The start time is in whole milliseconds, so the field takes integers.
  start->contentType = bp::InputField::ContentType::IntegerNumber;
  settings->songStartField = start;
  y -= 90;
  rowLabel("Floor", y);
  Arrows("Floor", panel, y, with(&LevelSettings::floorButton));
  settings->floorText = ui::Label("Floor Number", panel, "", 46, At(250, y, 400, 80), true);
  y -= 90;
  rowLabel("Background", y);
  Arrows("Background", panel, y, with(&LevelSettings::backgroundButton));
  settings->backgroundText = ui::Label("Background Number", panel, "", 46, At(250, y, 400, 80), true);
  y -= 90;
  rowLabel("Colour", y);
  auto* slider = ui::Node("Start Color Slider", panel, At(230, y, 680, 60))->AddComponent<bp::Slider>();
  settings->startColorSlider = slider;
  auto* swatch = ui::Node("Color Swatch", panel, At(650, y, 90, 70))->AddComponent<bp::Image>();
  swatch->cornerRadius = 16;
  swatch->raycastTarget = false;
  settings->colorSwatch = swatch;

  ui::BackButton("Hub Button", canvas, "Hub", At(-700, -482, 300, 96),
             [] { bp::SceneManager::LoadScene(scene::kHub); });
  bp::Button* remove = ui::Button("Delete Button", canvas, "Delete Level", At(640, -482, 420, 96), [ref] {
    if (ref) ref->DeleteButton();
  });
  settings->deleteButton = remove->gameObject();

  // Slightly larger than the settings panel and added to the canvas after it, so it covers the
  // rows while shown. Its lower edge, y = -430, stays just above the Hub and Delete Level buttons.
  GameObject* question = ui::Panel("Deletion Menu", canvas, At(0, 0, 1560, 860));
  question->GetComponent<bp::Image>()->color = bp::Color{0.10f, 0.03f, 0.05f, 0.96f};
  ui::Label("Question", question, "Delete this level and its save slot?", 50, At(0, 80, 1000, 160), true);
  ui::Button("Confirm Delete Button", question, "Delete", At(-230, -110, 380, 110), [ref] {
    if (ref) ref->ActuallyDelete();
  });
  ui::Button("Cancel Delete Button", question, "Keep", At(230, -110, 380, 110), [ref] {
    if (ref) ref->ReturnToDeleteButton();
  });
  settings->deletionMenu = question;
}

}  // namespace

// Passes the builder itself rather than calling it, so nothing is built at registration.
void RegisterLevelSettingsScene() { bp::SceneManager::Register(scene::kLevelSettings, BuildLevelSettings); }

}  // namespace beatpath
