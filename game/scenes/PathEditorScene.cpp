// Sections: the world · the templates · the controls · the scene builder.

#include "game/scenes/PathEditorScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/PathCamera.h"
#include "game/common/GameWords.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/content/Palette.h"
#include "game/editor/AnchorScript.h"
#include "game/editor/HubManager.h"
#include "game/editor/LevelPathEditor.h"
#include "game/editor/PathWorldViewer.h"
#include "game/levels/LevelEditor.h"
#include "game/menus/UiKit.h"
#include "game/translation/Translator.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::RectLayout;
using bp::Vector3;

namespace {

// A new level's path: a gentle bend away from the camera.
constexpr Vector3 kDefaultAnchors[] = {{0, 0, 0}, {0, 0, 20}, {8, 0, 40}, {0, 0, 60}};
// On the near side of the first default anchor, 30 units before it and 14 above the ground; the
// default path runs from there towards +z, away from this point.
constexpr Vector3 kCameraStart{0, 14, -30};
constexpr float kEditorVertexSpacing = 0.5f;
// More than the 0.01 at which the grid lines lie, so on flat ground the path's line clears the
// grid as well as the ground.
constexpr float kLineLift = 0.06f;

// ------------------------------------------------------------ the world

void BuildWorld() {
  bp::World& world = bp::World::Current();
  // Read once: the sky and the ground take their colours from this copy, and nothing in this
  // builder follows a later change of startingColor.
  const Color levelColor = LevelEditor::startingColor;
  auto sky = bp::Material::Create(bp::ShaderKind::Sky, Color::white(), "Path Editor Sky");
  sky->SetColor("_Tint", levelColor);
  bp::RenderSettings::skybox = sky;
  // Render settings are static and belong to no world. Stars and fog are switched off here because
  // they would otherwise keep whatever values they held before this builder ran.
  bp::RenderSettings::starLayer = nullptr;
  bp::RenderSettings::fog = false;

  // The ground plane: its top face is y = 0, where flat mode puts anchors.
  const bp::HSV hsv = bp::RGBToHSV(levelColor);
  // The level's hue, duller and darker, so the ground matches the sky without being as bright:
  // saturation 0.7 becomes 0.42 and value 0.9 becomes 0.315.
  auto groundMat = bp::Material::Create(bp::ShaderKind::Lit, bp::HSVToRGB(hsv.h, hsv.s * 0.6f, hsv.v * 0.35f),
                                        "Path Editor Ground");
  GameObject* ground = world.CreateGameObject("Ground");
  ground->SetTag("Ground");
  // Must stay the layer that BuildPathEditor puts in the editor's groundMask, or that mask no
  // longer covers this plane.
  ground->layer = kGroundLayer;
  // The cube is 1 high, so its centre at -0.5 puts the top at -0.5 + 0.5 = 0. A change to the
  // height below needs a new centre here.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->transform()->SetLocalScale({1200, 1, 1200});
  ground->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), groundMat);
  ground->AddComponent<bp::BoxCollider>();
  // A faint grid of lines every 10 units, to judge distances.
  auto gridMat = Palette::Glow("Path Editor Grid", Color{1, 1, 1, 0.12f});
  // 41 steps from -200 to 200 with two lines at each make 82 line objects, all sharing one
  // material. They have no collider; in this function only the ground has one.
  for (int i = -20; i <= 20; ++i) {
    const float at = static_cast<float>(i) * 10.0f;
    for (int axis = 0; axis < 2; ++axis) {
      GameObject* line = world.CreateGameObject("Grid Line");
      auto* lr = line->AddComponent<bp::LineRenderer>();
      lr->sharedMaterial = gridMat;
      lr->startWidth = lr->endWidth = 0.08f;
      // Axis 0 holds x and runs along z, axis 1 holds z and runs along x. The height of 0.01 keeps
      // the lines from coinciding with the ground's top face at 0.
      lr->SetPositions(axis == 0 ? std::vector<Vector3>{{at, 0.01f, -200}, {at, 0.01f, 200}}
                                 : std::vector<Vector3>{{-200, 0.01f, at}, {200, 0.01f, at}});
    }
  }
}

// ------------------------------------------------------------ the templates

GameObject* AnchorTemplate(const std::shared_ptr<bp::Material>& look) {
  // The template is built on the first call and handed out again for as long as this reference
  // tests true. Until then a later call's look is ignored: the spheres keep the material of the
  // call that built them.
  static bp::Ref<GameObject> made;
  if (made) return made.get();
  GameObject* go = bp::World::Current().CreateTemplate("Anchor");
  // Must match the editor's anchorMask, as the ground's layer matches groundMask; the two layers
  // let the anchors and the ground be told apart by mask.
  go->layer = kAnchorLayer;
  go->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
  go->AddComponent<bp::SphereCollider>();
  go->AddComponent<bp::MeshRenderer>(bp::Mesh::Sphere(), look);
  go->AddComponent<AnchorScript>();
  made = go;
  return go;
}

// Built once and reused, like the anchor template. The ring is a child, so its offset and its size
// stay relative to the marker when the marker itself is placed and turned.
GameObject* SectionMarkerTemplate() {
  static bp::Ref<GameObject> made;
  if (made) return made.get();
  GameObject* go = bp::World::Current().CreateTemplate("Section Marker");
  GameObject* ring = bp::World::Current().CreateGameObject("Ring", go->transform());
  // The ring stands across the path on the track, like a gate the avatar
  // runs through: the path's rotation has the track's up along its -x.
  ring->transform()->SetLocalPosition({-2.5f, 0, 0});
  ring->transform()->SetLocalScale({5, 5, 5});
  ring->AddComponent<bp::MeshRenderer>(bp::Mesh::Ring(), Palette::Glow("Section Marker", Color{1.0f, 0.85f, 0.2f, 1}));
  made = go;
  return go;
}

// The mode button's two faces: a flat bar (flat mode) and a raised step (3D mode).
std::shared_ptr<bp::Texture> ModeFace(bool raised) {
  // The texture starts fully clear, so only the pixels painted below show. They are plain white;
  // the accent colour is set on the image that displays the face.
  auto tex = std::make_shared<bp::Texture>(64, 64, Color::clear());
  for (int x = 8; x < 56; ++x)
    for (int y = 0; y < 64; ++y) {
      // The bar fills rows 14 to 23 over the whole painted width, and the step fills rows 24 to 49
      // over its right part, touching the bar. Pixel (40, 30) is painted only when raised; pixel
      // (20, 30) stays clear in both faces.
      const bool flatBar = y >= 14 && y < 24;
      const bool step = raised && x >= 32 && y >= 24 && y < 50;
      if (flatBar || step) tex->SetPixel(x, y, Color::white());
    }
  tex->Apply();
  return tex;
}

// ------------------------------------------------------------ the controls

RectLayout Corner(Vector3 anchor, float x, float y, float w, float h) {
  // Anchor and pivot are the same point, so x and y run from a corner of the parent to the same
  // corner of the box. At the top right, (-30, -30) leaves a gap of 30 on both sides; on a right
  // or top edge, inward offsets are negative. The anchor's z is unused.
  const bp::Vector2 a{anchor.x, anchor.y};
  return {.anchorMin = a, .anchorMax = a, .pivot = a, .anchoredPosition = {x, y}, .sizeDelta = {w, h}};
}

// Neighbouring literals join into one string, so each line but the last needs its own line break.
// This is text only: a key changed in the editor, the camera or the preview has to be changed here
// too.
constexpr const char* kHelpText =
    "Left click an anchor to select it and drag it.\n"
    "Shift + click on the ground: add an anchor at the end.\n"
    "Shift + click an inner anchor: add two anchors around it.\n"
    "Ctrl + click an anchor: remove it (a path keeps two).\n"
    "W/S, A/D move the selected anchor; in 3D mode Q/E lower and raise it, Z/C twist it.\n"
    "Ctrl: step 1 (twist 45), Shift: step 0.01 (twist 1); else 0.1 (twist 10).\n"
    "Right mouse button held: turn the camera, fly with W, A, S, D (Shift: faster).\n"
    "Mouse wheel: move along the view.\n"
    "Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo (in 3D mode with an anchor selected, Ctrl+Z twists).\n"
    "Preview: Left and Right arrows move the section (Shift: faster).";

// Carries the widgets that the editor, the camera and the preview need from BuildControls back to
// BuildPathEditor. The pointers own nothing, and each is null until BuildControls fills it.
struct Controls {
  bp::Text* limit = nullptr;
  bp::Text* description = nullptr;
  bp::Image* modeImage = nullptr;
  GameObject* help = nullptr;
  bp::Dropdown* dropdown = nullptr;
  bp::Slider* slider = nullptr;
};

// The editor and the camera must exist before this call, because the buttons act on them. Each
// callback captures a Ref and tests it at the click, so a click after its target is gone does
// nothing.
Controls BuildControls(bp::Ref<LevelPathEditor> editor, bp::Ref<PathCamera> camera) {
  Controls c;
  GameObject* canvas = ui::Canvas("Path Editor UI", 0);
  const Vector3 topLeft{0, 1, 0}, topRight{1, 1, 0}, bottomLeft{0, 0, 0}, bottomRight{1, 0, 0};

  GameObject* info = ui::Panel("Info Panel", canvas, Corner(topLeft, 30, -30, 520, 250));
  c.limit = ui::Label("Object Limit Text", info, "", 40, Corner(topLeft, 24, -14, 480, 60));
  c.limit->alignment = bp::TextAnchor::MiddleLeft;
  c.description = ui::Label("Item Description", info, "", 34, Corner(topLeft, 24, -80, 480, 150));
  c.description->alignment = bp::TextAnchor::UpperLeft;

  ui::Button("Quit Button", canvas, "Save and Quit", Corner(topRight, -30, -30, 360, 96), [editor] {
    if (editor) editor->SaveAndQuit();
  }, 40);
  // Created with an empty callback because the panel it opens does not exist yet. Its listener is
  // added further down, once the panel and the HelpButton component are made.
  auto* helpButton = ui::Button("Help Button", canvas, "Help", Corner(topRight, -30, -140, 140, 90), {}, 40);
  ui::Button("Reset Camera Button", canvas, "Reset View", Corner(topRight, -180, -140, 260, 90), [camera] {
    if (camera) camera->ResetPosition();
  }, 34);

  bp::Button* mode = ui::Button("Mode Button", canvas, "", Corner(bottomLeft, 30, 30, 260, 100), [editor] {
    if (editor) editor->ModeToggle();
  });
  GameObject* face = ui::Node("Mode Face", mode->gameObject(), Corner(bottomLeft, 14, 14, 72, 72));
  // No sprite is set here: BuildPathEditor gives the editor this image along with both faces.
  c.modeImage = face->AddComponent<bp::Image>();
  c.modeImage->color = ui::kAccent;
  // The face covers x 14 to 86 of the button, so the label starts at 96 and ends at 256, inside
  // the width of 260.
  ui::Label("Mode Label", mode->gameObject(), "Flat / 3D", 34, Corner(bottomLeft, 96, 0, 160, 100));
  ui::Button("Undo Button", canvas, "Undo", Corner(bottomLeft, 310, 30, 210, 100), [editor] {
    if (editor) editor->Undo();
  }, 40);
  ui::Button("Redo Button", canvas, "Redo", Corner(bottomLeft, 530, 30, 210, 100), [editor] {
    if (editor) editor->Redo();
  }, 40);

  GameObject* preview = ui::Panel("Preview Panel", canvas, Corner(bottomRight, -30, 30, 560, 210));
  ui::Label("Preview Label", preview, "Preview", 34, Corner(topLeft, 20, -10, 200, 60));
  GameObject* dropObject = ui::Node("Preview Dropdown", preview, Corner(topRight, -20, -12, 320, 70));
  c.dropdown = dropObject->AddComponent<bp::Dropdown>();
  // A choice's place in this list is its index, 0 to 2. Reordering the list changes what a given
  // index means to the viewer that receives this dropdown.
  c.dropdown->AddOptions({"No objects", "Section", "Full level"});
  dropObject->AddComponent<Translator>();
  c.dropdown->fontSize = 34;
  GameObject* sliderObject = ui::Node("Section Slider", preview, Corner(bottomLeft, 20, 24, 520, 70));
  c.slider = sliderObject->AddComponent<bp::Slider>();
  c.slider->fillColor = ui::kAccent;
  sliderObject->SetActive(false);

  // The help panel covers the screen's middle; its own button closes it.
  // On a canvas of its own above the controls, which it covers.
  GameObject* helpCanvas = ui::Canvas("Path Editor Help", 10);
  c.help = ui::Panel("Help Panel", helpCanvas, Corner({0.5f, 0.5f, 0}, 0, 0, 1500, 820));
  c.help->GetComponent<bp::Image>()->color = Color{0.03f, 0.05f, 0.10f, 0.97f};
  // Hung from the panel's top middle, the text box spans 40 to 680 of the 820 units. The Close
  // button below takes 700 to 790, so longer help has only 20 units to grow before it meets the
  // button.
  bp::Text* text = ui::Label("Help Text", c.help, kHelpText, 34, Corner({0.5f, 1, 0}, 0, -40, 1400, 640));
  text->alignment = bp::TextAnchor::UpperLeft;
  auto* helper = helpButton->gameObject()->AddComponent<HelpButton>();
  helper->helpMenu = c.help;
  // Help and Close share this one reference and call the same ButtonPressed, so that method has to
  // serve for both opening and closing the panel.
  bp::Ref<HelpButton> helperRef = helper;
  helpButton->onClick.AddListener([helperRef] {
    if (helperRef) helperRef->ButtonPressed();
  });
  ui::BackButton("Close Help Button", c.help, "Close", Corner({0.5f, 0, 0}, 0, 30, 260, 90), [helperRef] {
    if (helperRef) helperRef->ButtonPressed();
  }, 40);
  c.help->SetActive(false);
  return c;
}

// ------------------------------------------------------------ the scene builder

void BuildPathEditor() {
  // The arrow keys work the editor here; Tab and a controller move the focus.
  if (bp::UISystem* ui = bp::UISystem::Current()) ui->SetArrowKeysNavigate(false);
  bp::World& world = bp::World::Current();
  BuildWorld();

  GameObject* cameraObject = world.CreateGameObject("Path Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition(kCameraStart);
  auto* cam = cameraObject->AddComponent<bp::Camera>();
  cam->fieldOfView = 60;
  // Far enough for the whole ground: its corners lie about 850 units from the centre, and about
  // 870 from the camera's start at most.
  cam->farClipPlane = 3000;
  auto* pathCamera = cameraObject->AddComponent<PathCamera>();

  GameObject* pathObject = world.CreateGameObject("Path");
  // The one curve of the scene: the line, the preview and the editor all get this same pointer, so
  // none of them keeps a path of its own.
  auto* spline = pathObject->AddComponent<bp::PathCreator>();
  // Samples half a unit apart: the curve and the preview look the same as at
  // the running level's spacing, and a drag re-samples a long path five
  // times faster, so the preview keeps up with the pointer.
  spline->vertexSpacing = kEditorVertexSpacing;
  // The line hangs a little above the path, so where the path lies on the
  // ground the ground does not hide it.
  GameObject* lineObject = world.CreateGameObject("Path Line", pathObject->transform());
  lineObject->transform()->SetLocalPosition({0, kLineLift, 0});
  auto* line = lineObject->AddComponent<bp::LineRenderer>();
  // Points are taken relative to the line object. In world space the lift set on its transform
  // would have no effect on the line.
  line->useWorldSpace = false;
  line->sharedMaterial = Palette::Glow("Path Line", Color{0.4f, 0.9f, 1.0f, 1});
  line->startWidth = line->endWidth = 0.35f;
  auto* drawer = lineObject->AddComponent<LevelPathRenderer>();
  drawer->lr = line;
  drawer->splinePath = spline;

  auto normal = Palette::Lit("Anchor", Color{0.9f, 0.9f, 0.95f, 1}, 0.3f);
  // Also colours the arrow's shaft, so the arrow matches the anchor it belongs to.
  auto selected = Palette::Glow("Selected Anchor", Color{1.0f, 0.55f, 0.15f, 1});
  GameObject* anchor = AnchorTemplate(normal);

  // An empty parent for two bars, so moving or turning it carries both. The shaft spans z 0.5 to
  // 3.5 and shows the direction; the green bar spans y 0.4 to 2 and shows which way is up.
  GameObject* arrow = world.CreateGameObject("Arrow");
  GameObject* shaft = world.CreateGameObject("Shaft", arrow->transform());
  shaft->transform()->SetLocalPosition({0, 0, 2});
  shaft->transform()->SetLocalScale({0.25f, 0.25f, 3});
  shaft->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), selected);
  GameObject* up = world.CreateGameObject("Up", arrow->transform());
  up->transform()->SetLocalPosition({0, 1.2f, 0});
  up->transform()->SetLocalScale({0.2f, 1.6f, 0.2f});
  up->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), Palette::Glow("Arrow Normal", Color{0.3f, 1.0f, 0.5f, 1}));

  GameObject* viewerObject = world.CreateGameObject("Path World Viewer");
  auto* viewer = viewerObject->AddComponent<PathWorldViewer>();
  viewer->splinePath = spline;
  viewer->catalogue = EditorCatalogue();
  viewer->sectionMarker = SectionMarkerTemplate();

  GameObject* editorObject = world.CreateGameObject("Level Path Editor");
  auto* editor = editorObject->AddComponent<LevelPathEditor>();
  editor->splinePath = spline;
  editor->anchor = anchor;
  editor->groundMask = bp::LayerMask(kGroundLayer);
  editor->anchorMask = bp::LayerMask(kAnchorLayer);
  editor->selectedColor = selected;
  editor->normalColor = normal;
  editor->arrow = arrow;
  editor->cam = cam;
  // Starts in flat mode, which fits the default anchors: all of them have y = 0.
  editor->pathIs3d = false;
  // The copies are stored in path order, first anchor first.
  for (const Vector3& at : kDefaultAnchors)
    editor->anchorObjects.emplace_back(bp::Instantiate(anchor, at, bp::Quaternion::identity()));

  // Comes after the editor and the camera because the buttons need them. The widgets then go the
  // other way, into the fields of the editor, the camera and the viewer.
  const Controls controls = BuildControls(editor, pathCamera);
  editor->objectLimitText = controls.limit;
  editor->itemDescription = controls.description;
  editor->toggleImage = controls.modeImage;
  // Off is flat and on is 3D, in line with pathIs3d; swapping the two would show the wrong face
  // for the mode.
  editor->offSprite = ModeFace(false);
  editor->onSprite = ModeFace(true);
  editor->helpMenu = controls.help;
  // The camera, the editor and the HelpButton hold the same panel, so its active state is one
  // shared sign that help is open.
  pathCamera->helpMenu = controls.help;
  viewer->dropdown = controls.dropdown;
  viewer->slider = controls.slider;
}

}  // namespace

// Only files the builder under the scene's name; nothing is created until the scene manager runs
// it.
void RegisterPathEditorScene() { bp::SceneManager::Register(scene::kPathEditor, BuildPathEditor); }

}  // namespace beatpath
