// Sections: the look of the ride · "Camera Animator Hub" · "Camera Animator".

#include "game/scenes/CameraAnimatorScenes.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/BoomArm.h"
#include "game/cameras/CameraAnimator.h"
#include "game/cameras/CameraAnimatorHub.h"
#include "game/cameras/CameraRaiser.h"
#include "game/content/AvatarRig.h"
#include "game/content/Palette.h"
#include "game/levels/LevelEditor.h"
#include "game/common/SceneTable.h"
#include "game/menus/UiKit.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathSetterEditor.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/TrackFloor.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::RectLayout;

namespace {

RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

// ------------------------------------------------------------ the look of the ride

// The play-test's sky, floor and level colour, so the flight is recorded
// against what players will see.
LevelManagerEditor* BuildLevelLooks(const EditorBackdrop& backdrop) {
  const EditorContent& content = backdrop.content;
  // When no sky is picked, the skybox already set stays; the fog is changed either way.
  if (auto sky = LevelEditor::PickByIndex(content.backgrounds, LevelEditor::backgroundId))
    bp::RenderSettings::skybox = sky;
  bp::RenderSettings::fogDensity = 0.005f;
  std::shared_ptr<bp::Material> floor = LevelEditor::PickByIndex(content.floors, LevelEditor::floorId);
  // A floor index that picks nothing falls back to the first floor, so content.floors must not be
  // empty: front() on an empty vector is undefined.
  if (!floor) floor = content.floors.front();
  auto* manager = bp::World::Current().CreateGameObject("Level Manager")->AddComponent<LevelManagerEditor>();
  manager->floors = content.floors;
  manager->groundMat = floor;
  manager->SkyMat2 = content.stars;
  manager->levelColor = LevelEditor::startingColor;
  return manager;
}

// ------------------------------------------------------------ "Camera Animator Hub"

void BuildCameraAnimatorHub() {
  bp::World& world = bp::World::Current();
  BuildEditorBackdrop();

  GameObject* canvas = ui::Canvas("Camera Animator Hub UI", 0);
  auto* hub = world.CreateGameObject("Camera Animator Hub")->AddComponent<CameraAnimatorHub>();
  // The button callbacks below outlive this function, so each captures this Ref by value and tests
  // it before calling, in case the hub has been destroyed by the time of the click.
  bp::Ref<CameraAnimatorHub> ref = hub;

  ui::Label("Title", canvas, "Camera Animator", 110, At(0, 410, 1400, 150), true);

  GameObject* options = ui::Panel("Options", canvas, At(0, 110, 1300, 360));
  // Each row shares one y. Measured from their centres, the caption spans -620 to -160, the slider
  // -130 to 430 and the value 450 to 610, all inside the panel's -650 to 650; a wider slider would
  // run into its neighbours.
  ui::Label("Speed Caption", options, "Recording speed", 46, At(-390, 90, 460, 80))->alignment =
      bp::TextAnchor::MiddleLeft;
  hub->timeSlider = ui::Slider("Time Slider", options, At(150, 90, 560, 70));
  hub->timeValue = ui::Label("Time Value", options, "", 50, At(530, 90, 160, 80), true);
  ui::Label("Spacing Caption", options, "Keyframe every", 46, At(-390, -60, 460, 80))->alignment =
      bp::TextAnchor::MiddleLeft;
  hub->keyframeSlider = ui::Slider("Keyframe Slider", options, At(150, -60, 560, 70));
  hub->keyframeValue = ui::Label("Keyframe Value", options, "", 50, At(530, -60, 160, 80), true);

  // FIRSTTIME and SECONDTIME take up the same rectangle and neither is hidden here. The hub is
  // handed both, and choosing which one shows is left to it.
  GameObject* first = ui::Panel("FIRSTTIME", canvas, At(0, -300, 1300, 300));
  ui::Label("Hint", first, "Ride the path and steer the camera; the flight is kept as keyframes.", 38,
            At(0, 80, 1200, 80));
  ui::Button("Record Button", first, "Record", At(-230, -50, 400, 110), [ref] {
    if (ref) ref->GoToRecord();
  });
  // Leaving before a recording goes through the same QuitNoSave as throwing one away, so a change
  // to that method affects both panels.
  ui::BackButton("Back Button", first, "Back", At(230, -50, 400, 110), [ref] {
    if (ref) ref->QuitNoSave();
  });
  hub->FIRSTTIME = first;

  GameObject* second = ui::Panel("SECONDTIME", canvas, At(0, -300, 1300, 300));
  hub->recordingSummary = ui::Label("Recording Summary", second, "", 42, At(0, 80, 1200, 80));
  ui::Button("Keep Button", second, "Keep", At(-400, -50, 360, 110), [ref] {
    if (ref) ref->QuitSave();
  });
  ui::Button("Throw Away Button", second, "Throw away", At(0, -50, 360, 110), [ref] {
    if (ref) ref->QuitNoSave();
  });
  ui::Button("Record Again Button", second, "Record again", At(400, -50, 360, 110), [ref] {
    if (ref) ref->GoToRecord();
  });
  hub->SECONDTIME = second;
}

// ------------------------------------------------------------ "Camera Animator"

GameObject* Overlay(const std::string& name, GameObject* canvas, const RectLayout& layout, const std::string& text,
                    float fontSize, Color color) {
  GameObject* panel = ui::Panel(name, canvas, layout);
  // The overlay is only to be read: its image must not catch the pointer, as the ride is started
  // by a click. The unchecked access relies on ui::Panel having added an Image.
  panel->GetComponent<bp::Image>()->raycastTarget = false;
  bp::Text* label = ui::Label("Text", panel, text, fontSize);
  label->color = color;
  return panel;
}

void BuildCameraAnimator() {
  bp::World& world = bp::World::Current();
  // The temporary backdrop lives until the end of this statement, so BuildLevelLooks can read its
  // content by reference, but nothing may hold on to that reference afterwards.
  LevelManagerEditor* manager = BuildLevelLooks(BuildEditorBackdrop(false));

  GameObject* pathObject = world.CreateGameObject("Path");
  auto* path = pathObject->AddComponent<bp::PathCreator>();
  auto* setter = pathObject->AddComponent<PathSetterEditor>();
  setter->splinePath = path;
  // Needs splinePath assigned above, and has to come before BuildTrackFloor, which works from the
  // follower on this same path.
  setter->UpdatePath();  // the floor is laid along it now; the recorder builds it again as it starts

  GameObject* root = world.CreateGameObject("Player Root");
  // The follower sits on the root and is given this child as its gfx. The avatar hangs below the
  // carrier and the camera rig is built on it, so both share the ride's motion.
  GameObject* carrier = world.CreateGameObject("gfx", root->transform());
  auto* follower = root->AddComponent<PathFollower>();
  follower->splinePath = path;
  follower->gfx = carrier;
  follower->speed = PlaytestStart::kLevelStartSpeed;  // as the play-test starts
  follower->waitForClick = true;               // the author starts the ride when ready
  follower->endOfPathInstruction = bp::EndOfPathInstruction::Stop;

  // The preview avatar: raised and lowered by the author, graphics unturned.
  GameObject* block = world.CreateGameObject("Preview Avatar", carrier->transform());
  // The chain is carrier, block, graphics, cube. The particles hang from the block instead, so
  // turning the graphics leaves them alone while raising the block lifts them too. The 0.95 scale
  // is on the cube only and does not reach its parents.
  GameObject* gfx = world.CreateGameObject("Preview Graphics", block->transform());
  GameObject* body = world.CreateGameObject("Cube", gfx->transform());
  body->transform()->SetLocalScale({0.95f, 0.95f, 0.95f});
  body->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), Palette::Lit("Preview Cube", Palette::kShape[kCube], 0.35f));
  GameObject* particles = world.CreateGameObject("Particles", block->transform());
  particles->AddComponent<bp::ParticleSystem>();

  // The boom arm stands where the play scenes' camera rig stands and is
  // lifted the same way when the avatar rises high.
  CameraRig cameraRig = BuildCameraRig(carrier);
  GameObject* arm = cameraRig.pivot;
  auto* boomArm = arm->AddComponent<BoomArm>();
  boomArm->spd = 6.0f;  // 0.6 degrees a pixel: a full turn over a long sweep of the mouse
  // The rig is built on the carrier and not on the block, so the avatar's height reaches the
  // camera through this component, which watches the block's transform.
  arm->AddComponent<CameraRaiser>()->block = block->transform();

  // The floor takes the material the level manager holds as groundMat, and is 60 units longer than
  // the ride so that track still lies ahead near its end.
  BuildTrackFloor(follower, manager->groundMat,
                  {.length = CameraAnimator::kRideLength + 60.0f, .width = 14.0f});

  GameObject* canvas = ui::Canvas("Camera Animator UI", 0);
  GameObject* start = Overlay("Start Overlay", canvas, At(0, -380, 1700, 220),
                              "Click to start the ride\n"
                              "Mouse: turn the camera    Z / C: roll    W / S: raise or lower the avatar\n"
                              "Shift: faster    Esc: stop",
                              40, ui::kTextColor);
  const Color red{1.0f, 0.3f, 0.3f, 1};
  // The leading spaces in the text leave room for the dot placed at x = -150.
  GameObject* recording = Overlay("Recording Overlay", canvas, At(-700, 440, 440, 110), "     REC    Esc: stop", 44, red);
  auto* dot = ui::Node("Dot", recording, At(-150, 0, 36, 36))->AddComponent<bp::Image>();
  dot->color = red;
  // Half of the 36-unit side, which rounds the square into a circle.
  dot->cornerRadius = 18;
  dot->raycastTarget = false;
  // The scene opens with the instructions showing and the recording sign hidden; the animator
  // receives both overlays below.
  recording->SetActive(false);

  // Last, so that each frame it sees the follower's start and the arm's
  // angles of that same frame.
  auto* animator = world.CreateGameObject("Camera Animator")->AddComponent<CameraAnimator>();
  // The animator shares its path with the follower and the setter, so recording, ride and floor
  // agree. Its gfx is the Preview Graphics object, whereas the follower's gfx is the carrier above
  // it; swapping the two would apply the animator's changes to the camera rig as well.
  animator->boomArm = boomArm;
  animator->splinePath = path;
  animator->block = block;
  animator->gfx = gfx;
  animator->startOverlay = start;
  animator->recordingOverlay = recording;
  animator->particles = particles;
  animator->pathFollower = follower;
}

}  // namespace

// Hands over the two builders without running them. It has no guard of its own against a second
// call: RegisterAllScenes provides that, and the order of these lines sets the scenes' build
// order, hub first.
void RegisterCameraAnimatorScenes() {
  bp::SceneManager::Register(scene::kCameraAnimatorHub, BuildCameraAnimatorHub);
  bp::SceneManager::Register(scene::kCameraAnimator, BuildCameraAnimator);
}

}  // namespace beatpath
