// Sections: the grid view · the song timeline · the panels · the scene builder.

#include "game/scenes/FlatEditorScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/content/ItemIcons.h"
#include "game/editor/BeatLines.h"
#include "game/editor/FlatCamera.h"
#include "game/editor/FlatEditor.h"
#include "game/editor/FlatMusic.h"
#include "game/editor/FlatPalette.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/UiKit.h"
#include "game/runtime/AmbientScripts.h"
#include "game/scenes/EditorBackdrop.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::RectLayout;
using bp::Vector3;

namespace {

constexpr int kObjectLimit = 8000;
// Half the height of the view in world units; BuildCamera also derives the camera's starting x
// from it, so the two stay in step.
constexpr float kStartZoom = 8;

// Uses one point as both anchors and the pivot, so the position is the offset of the box's own
// corner from the parent's same corner. With {1, 1} and {-16, -16} the box sits 16 units in from
// the top right; offsets from a top corner need a negative y.
RectLayout Corner(bp::Vector2 anchor, bp::Vector2 position, bp::Vector2 size) {
  return {.anchorMin = anchor, .anchorMax = anchor, .pivot = anchor, .anchoredPosition = position, .sizeDelta = size};
}

// ------------------------------------------------------------ the grid view

// Dark backgrounds, one hue per layer, so the layer in view reads at a glance.
std::array<Color, FlatGrid::kLayers> LayerColors() {
  // Layer 4 has hue 0.55 and each layer away from it shifts the hue by 0.05, so layer 3 gets 0.50
  // and layer 5 gets 0.60. The low value of 0.18 keeps them all dark.
  std::array<Color, FlatGrid::kLayers> colors{};
  for (int i = 0; i < FlatGrid::kLayers; ++i)
    colors[static_cast<size_t>(i)] = bp::HSVToRGB(0.55f + 0.05f * static_cast<float>(i - 4), 0.55f, 0.18f);
  return colors;
}

// Stretches a cube into a flat, see-through bar. The position is in world space even when a parent
// is given, while the size is a local scale and so is multiplied by the parent's. Every call
// creates its own material.
GameObject* Bar(const char* name, Vector3 at, Vector3 size, Color color, GameObject* parent = nullptr) {
  GameObject* go = bp::World::Current().CreateGameObject(name, parent ? parent->transform() : nullptr);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(size);
  go->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(),
                                     bp::Material::Create(bp::ShaderKind::Transparent, color, name));
  return go;
}

FlatCamera* BuildCamera() {
  GameObject* camera = bp::World::Current().CreateGameObject("Editor Camera");
  camera->SetTag("MainCamera");
  auto* cam = camera->AddComponent<bp::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = kStartZoom;
  cam->clearFlags = bp::CameraClearFlags::SolidColor;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 100;
  // Half the view's width at 16:9 is 8 * 16 / 9, about 14.2, so starting there puts the left edge
  // at x = 0. At y = 5 the view runs from -3 to 13. The camera looks from z = -10, so things with
  // a smaller z lie nearer to it.
  camera->transform()->SetPosition({kStartZoom * 16.0f / 9.0f, 5, -10});
  auto* flat = camera->AddComponent<FlatCamera>();
  flat->cam = cam;
  flat->rightBound = FlatGrid::kColumns + 10;  // the view ends just past the grid's last column
  return flat;
}

// The path itself (y = 0 stands on it) and the grid's ends.
void BuildGuides() {
  // A bar is placed by its centre: 1000 with a length of 2000 covers x from 0 to 2000. Cells are
  // centred on whole numbers, so -0.5 is the lower edge of row 0. The depth of 0.8 keeps the
  // guides behind the cell marker, which sits at 0.4.
  Bar("Path Line", {1000, -0.5f, 0.8f}, {2000, 0.06f, 0.01f}, Color{1, 1, 1, 0.5f});
  // Half a cell beyond the outermost rows, so the lines run along the cells' edges and not through
  // their middles.
  Bar("Grid Top", {1000, FlatGrid::kMaxY + 0.5f, 0.8f}, {2000, 0.04f, 0.01f}, Color{1, 1, 1, 0.2f});
  Bar("Grid Bottom", {1000, FlatGrid::kMinY - 0.5f, 0.8f}, {2000, 0.04f, 0.01f}, Color{1, 1, 1, 0.2f});
  // The last column is kColumns - 1, so its right edge is at kColumns - 0.5. Centred at 9.5 and 40
  // tall, the bar spans y from -10.5 to 29.5.
  Bar("Grid End", {FlatGrid::kColumns - 0.5f, 9.5f, 0.8f}, {0.1f, 40, 0.01f}, Color{1, 0.4f, 0.3f, 0.6f});
}

// ------------------------------------------------------------ the song timeline

std::shared_ptr<bp::Texture> PlayFace(bool stop) {
  // Draws the button's glyph in code, white on a clear texture: a square for stop, a triangle
  // pointing right for play.
  constexpr int n = 64;
  auto texture = std::make_shared<bp::Texture>(n, n, Color::clear());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Sampling at pixel centres keeps the shape symmetrical: x = 0 gives 0.5 / 64 and x = 63
      // gives 63.5 / 64.
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      // The triangle's half height shrinks in a straight line to nothing at u = 0.78: at u = 0.5
      // it is 0.28 * 0.9 = 0.252, so v from about 0.25 to 0.75 is filled.
      const bool inside = stop ? (u > 0.28f && u < 0.72f && v > 0.28f && v < 0.72f)
                               : (u > 0.3f && u < 0.78f && std::abs(v - 0.5f) < (0.78f - u) * 0.9f);
      if (inside) texture->SetPixel(x, y, Color::white());
    }
  texture->Apply();
  return texture;
}

// Creates the song's audio source, the moving line, the marker template and both button faces, and
// wires them into one FlatMusic. The button image and the marker button are still unset on return;
// BuildPanels fills them in.
FlatMusic* BuildTimeline(FlatEditor* editor) {
  bp::World& world = bp::World::Current();
  GameObject* music = world.CreateGameObject("Song Timeline");
  auto* source = music->AddComponent<bp::AudioSource>();
  // The scene's song for the objects that pulse with it; it never starts by
  // itself here (the timeline plays it).
  music->AddComponent<MusicScript>()->activated = true;
  auto* timeline = music->AddComponent<FlatMusic>();
  timeline->audioSource = source;
  timeline->editor = editor;
  // At z = -1 the line is nearer to the camera than the markers at -0.5, so it shows in front of
  // them.
  GameObject* line = Bar("Timeline", {0, 9.5f, -1}, {0.12f, 40, 0.01f}, Color{1, 0.85f, 0.2f, 0.9f});
  line->SetActive(false);
  timeline->timeLine = line;
  GameObject* marker = world.CreateTemplate("Marker");
  marker->SetTag(FlatMusic::kMarkerTag);
  // The bar is a child at local x = 0, so placing a marker means moving its root alone; the bar's
  // height and depth come along from the local offsets.
  GameObject* markerBar = world.CreateGameObject("Marker Bar", marker->transform());
  markerBar->transform()->SetLocalPosition({0, 9.5f, -0.5f});
  markerBar->transform()->SetLocalScale({0.08f, 40, 0.01f});
  markerBar->AddComponent<bp::MeshRenderer>(
      bp::Mesh::Cube(), bp::Material::Create(bp::ShaderKind::Transparent, Color{1, 0.3f, 0.6f, 0.8f}, "Marker"));
  timeline->marker = marker;
  timeline->playSprite = PlayFace(false);
  timeline->stopSprite = PlayFace(true);
  return timeline;
}

// ------------------------------------------------------------ the panels

void BuildPalette(GameObject* canvas, FlatEditor* editor) {
  constexpr int kColumns = 3;
  constexpr float kW = 168, kH = 60, kGap = 6;
  const auto& entries = EditorCatalogueEntries();
  // Rounds up so that a part-filled last row still gets its space: 7 entries make (7 + 2) / 3 = 3
  // rows.
  const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
  // One gap follows each column and one more leads, so three columns take 3 * 174 + 6 = 528 units.
  // The height works the same way: 3 rows take 3 * 66 + 6 = 204.
  const float width = kColumns * (kW + kGap) + kGap;
  const float height = static_cast<float>(rows) * (kH + kGap) + kGap;
  GameObject* panel = ui::Panel("Palette", canvas, Corner({1, 1}, {-16, -16}, {width, height}));
  panel->GetComponent<bp::Image>()->cornerRadius = 16;
  auto* palette = panel->AddComponent<FlatPalette>();
  palette->editor = editor;
  // The click handlers outlive this function, so they hold a Ref and test it on each click instead
  // of keeping the bare pointer.
  bp::Ref<FlatEditor> ref = editor;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Cells fill row by row from the top left. Entry 4 lands in column 1 of row 1: x = 6 + 174 =
    // 180 and y = -6 - 66 = -72.
    const float x = kGap + static_cast<float>(i % kColumns) * (kW + kGap);
    const float y = -kGap - static_cast<float>(i / kColumns) * (kH + kGap);
    GameObject* cell = ui::Node(std::string("Palette ") + entries[i].displayName, panel,
                                Corner({0, 1}, {x, y}, {kW, kH}));
    auto* face = cell->AddComponent<bp::Image>();
    face->color = ui::kButtonFace;
    face->cornerRadius = 10;
    // The editor picks objects by their position in the catalogue, so the cells must be built in
    // catalogue order. The handler takes its own copy of the number.
    const int index = static_cast<int>(i);
    cell->AddComponent<bp::Button>()->onClick.AddListener([ref, index] {
      if (ref) ref->SetCurrentIndex(index);
    });
    GameObject* icon = ui::Node("Icon", cell, Corner({0, 0.5f}, {6, 0}, {48, 48}));
    auto* picture = icon->AddComponent<bp::Image>();
    picture->sprite = MakeItemIcon(entries[i].kind);
    // The icon lies on top of the button's face, so it must not take the pointer from it.
    picture->raycastTarget = false;
    // The label fills the cell less 64 units and is shifted right by 30, which starts it at 62,
    // clear of the icon that ends at 6 + 48 = 54.
    bp::Text* name = ui::Label("Name", cell, entries[i].displayName, 20,
                               RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .anchoredPosition = {30, 0},
                                          .sizeDelta = {-64, 0}});
    name->alignment = bp::TextAnchor::MiddleLeft;
    // Added once per cell in the same order, so faces[i] belongs to catalogue entry i.
    palette->faces.emplace_back(face);
  }
}

bp::Button* SmallButton(const char* name, GameObject* parent, const char* label, RectLayout layout,
                        std::function<void()> onClick) {
  return ui::Button(name, parent, label, layout, std::move(onClick), 30);
}

// Builds the widgets and also hands them to the objects they serve: the texts to the editor, the
// slider to the camera, the button image and marker button to the timeline. Those objects must
// therefore exist first, and the timeline must already have its play sprite.
void BuildPanels(FlatEditor* editor, FlatCamera* camera, FlatMusic* music, BeatLines* beats) {
  GameObject* canvas = ui::Canvas("Editor UI", 0);
  bp::Ref<FlatEditor> ed = editor;
  bp::Ref<FlatMusic> mu = music;
  bp::Ref<BeatLines> bl = beats;

  // What will be placed, and where.
  GameObject* info = ui::Panel("Item Panel", canvas, Corner({0, 1}, {16, -16}, {420, 200}));
  info->GetComponent<bp::Image>()->cornerRadius = 16;
  editor->itemDescription = ui::Label("Item Description", info, "", 30,
                                      RectLayout{.anchorMin = {0, 0.3f}, .anchorMax = {1, 1}});
  editor->objectLimitText = ui::Label("Object Limit Text", info, "", 26,
                                      RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 0.3f}});

  // The tools, in a row under it.
  const float top = -232;
  // The item panel ends 16 + 200 = 216 units down, so the row at 232 leaves 16 between them.
  // Across, each button starts 10 after the one before: 16 + 130 + 10 = 156, then 156 + 165 + 10 =
  // 331.
  SmallButton("Quit Button", canvas, "Quit", Corner({0, 1}, {16, top}, {130, 64}), [ed] {
    if (ed) ed->SaveAndQuit();
  });
  SmallButton("Undo Button", canvas, "Undo", Corner({0, 1}, {156, top}, {165, 64}), [ed] {
    if (ed) ed->Undo();
  });
  SmallButton("Redo Button", canvas, "Redo", Corner({0, 1}, {331, top}, {165, 64}), [ed] {
    if (ed) ed->Redo();
  });
  // Each further row is 74 lower, a button's height of 64 and a gap of 10. Keep to that step when
  // adding a row, since the positions are all worked out by hand.
  SmallButton("Clear Layer Button", canvas, "Clear Layer", Corner({0, 1}, {16, top - 74}, {200, 64}), [ed] {
    if (ed) ed->ClearLayer();
  });
  bp::Button* playtest = SmallButton("Playtest Button", canvas, "Play-test", Corner({0, 1}, {226, top - 74}, {210, 64}),
                                     [ed] {
                                       if (ed) ed->PlaytestFromView();
                                     });
  // Asked once while the screen is built; nothing here asks again later. When it is off, the label
  // is dimmed by hand as well.
  playtest->interactable = FlatEditor::CanPlaytest();
  if (!playtest->interactable) {
    if (auto* text = playtest->gameObject()->GetComponentInChildren<bp::Text>()) text->color.a = 0.35f;
  }

  // The timeline's play button and the marker button.
  GameObject* play = ui::Node("Play Button", canvas, Corner({0, 1}, {16, top - 148}, {96, 64}));
  auto* playFace = play->AddComponent<bp::Image>();
  playFace->color = ui::kButtonFace;
  playFace->cornerRadius = 16;
  play->AddComponent<bp::Button>()->onClick.AddListener([mu] {
    if (mu) mu->PlayButton();
  });
  GameObject* glyph = ui::Node("Play Glyph", play, Corner({0.5f, 0.5f}, {0, 0}, {56, 56}));
  glyph->GetComponent<bp::RectTransform>()->pivot = {0.5f, 0.5f};
  auto* glyphImage = glyph->AddComponent<bp::Image>();
  glyphImage->raycastTarget = false;
  // Starts on the play face. The timeline gets the image itself, so it can change the glyph
  // without knowing the button.
  glyphImage->sprite = music->playSprite;
  music->playButtonImage = glyphImage;
  music->markerButton = SmallButton("Marker Button", canvas, "Remove Markers",
                                    Corner({0, 1}, {122, top - 148}, {250, 64}), [mu] {
                                      if (mu) mu->RemoveMarkers();
                                    })->gameObject();
  music->markerButton->SetActive(false);

  GameObject* toggleObject = ui::Node("Beat Lines Toggle", canvas, Corner({0, 1}, {16, top - 222}, {300, 60}));
  auto* toggle = toggleObject->AddComponent<bp::Toggle>();
  toggle->checkColor = ui::kAccent;
  // Ticks the box without raising onValueChanged, so building the screen does not call SetShown.
  toggle->SetIsOnWithoutNotify(true);
  toggle->onValueChanged.AddListener([bl](bool on) {
    if (bl) bl->SetShown(on);
  });
  // Narrowing by 70 and shifting by half of that takes all the room from the left, where the box
  // is drawn, and leaves the right edge in place.
  bp::Text* toggleLabel = ui::Label("Label", toggleObject, "Beat Lines", 30,
                                    RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                               .anchoredPosition = {35, 0}, .sizeDelta = {-70, 0}});
  toggleLabel->alignment = bp::TextAnchor::MiddleLeft;

  // The status line and the world slider along the bottom.
  GameObject* status = ui::Panel("Status Panel", canvas,
                                 RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                            .anchoredPosition = {0, 8}, .sizeDelta = {-16, 48}});
  status->GetComponent<bp::Image>()->cornerRadius = 12;
  editor->statusText = ui::Label("Status Text", status, "", 26,
                                 RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-24, 0}});
  editor->statusText->alignment = bp::TextAnchor::MiddleLeft;
  // The status panel covers 8 to 56 units from the bottom, so a slider starting at 64 clears it by
  // 8.
  GameObject* sliderObject = ui::Node("World Slider", canvas,
                                      RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                                 .anchoredPosition = {0, 64}, .sizeDelta = {-40, 40}});
  auto* slider = sliderObject->AddComponent<bp::Slider>();
  slider->fillColor = ui::kAccent;
  camera->worldSlider = slider;
  bp::Ref<FlatCamera> cr = camera;
  // The handler drops the new value: the camera was given the slider above and SetWorldX takes no
  // argument.
  slider->onValueChanged.AddListener([cr](float) {
    if (cr) cr->SetWorldX();
  });

  BuildPalette(canvas, editor);
}

// ------------------------------------------------------------ the scene builder

void BuildFlatEditor() {
  // The arrow keys work the editor here; Tab and a controller move the focus.
  if (bp::UISystem* ui = bp::UISystem::Current()) ui->SetArrowKeysNavigate(false);
  // Each play of the level from here counts its attempts from one again.
  LevelProgressHud::EndSession();
  bp::World& world = bp::World::Current();
  // The workspace's scene object with the editor's lists; the grid is seen
  // flat against the layer's colour, so no sky, stars or fog.
  const EditorBackdrop backdrop = BuildEditorBackdrop(false);
  // Must follow BuildEditorBackdrop, which switches the global fog on.
  bp::RenderSettings::fog = false;

  FlatCamera* camera = BuildCamera();
  BuildGuides();

  GameObject* editorObject = world.CreateGameObject("Flat Editor");
  auto* editor = editorObject->AddComponent<FlatEditor>();
  // The camera is built first because the editor needs its bp::Camera here, and BuildPanels needs
  // the FlatCamera for the slider.
  editor->cam = camera->cam;
  editor->zColors = LayerColors();
  editor->objectLimit = kObjectLimit;
  editor->editor = backdrop.editor;
  GameObject* marker = Bar("Cell Marker", {0, 0, 0.4f}, {1, 1, 0.01f}, Color{1, 1, 1, 0.25f});
  editor->cellMarker = marker;

  auto* beats = world.CreateGameObject("Beat Lines")->AddComponent<BeatLines>();
  beats->editor = editor;
  // The tempo is looked up once, for the song chosen in the workspace when the scene is built.
  beats->bpm = LevelEditor::PickByIndex(backdrop.content.songTempos, LevelEditor::songId);

  // The timeline goes before the panels, which read its play sprite and write their buttons back
  // into it.
  FlatMusic* music = BuildTimeline(editor);
  BuildPanels(editor, camera, music, beats);
}

}  // namespace

void RegisterFlatEditorScene() { bp::SceneManager::Register(scene::kFlatEditor, BuildFlatEditor); }

}  // namespace beatpath
