// Sections: templates · the pause menu · the practice bar · progress, credit
// and the win panel · the rest.

#include "game/menus/LevelHud.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/CameraFramer.h"
#include "game/cameras/CameraRaiser.h"
#include "game/content/AvatarRig.h"
#include "game/content/Palette.h"
#include "game/content/songs/PracticeMusic.h"
#include "game/editor/PathViewer.h"
#include "game/menus/FadeIn.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/StartPrompt.h"
#include "game/menus/UiKit.h"
#include "game/player/CheckpointScript.h"
#include "game/player/PauseButtonScript.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/player/PracticeButtons.h"
#include "game/player/RecordedRun.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::GameObject;
using bp::RectLayout;

// ------------------------------------------------------------ templates

GameObject* PracticeMusicTemplate(float bpm) {
  // The template is built on the first call and kept for later ones, so the set-up in the block
  // below runs once while the tempo after it is set on every call.
  static bp::Ref<GameObject> made;
  if (!made) {
    GameObject* go = bp::World::Current().CreateTemplate("Practice Music");
    go->SetTag("EternalMusic");
    auto* source = go->AddComponent<bp::AudioSource>();
    source->SetGroup(bp::AudioGroup::Music);
    source->SetLoop(true);
    source->SetVolume(0.8f);
    go->AddComponent<EternalMusic>();
    go->AddComponent<PracticeMusicTempo>();
    made = go;
  }
  // Music already playing keeps its own tempo; the next practice run gets this one.
  made->GetComponent<PracticeMusicTempo>()->bpm = bpm;
  return made.get();
}

GameObject* CheckpointTemplate() {
  // One template serves every level: after the first call the kept object is returned as it is, so
  // a change made to it reaches later users as well.
  static bp::Ref<GameObject> made;
  if (made) return made.get();
  GameObject* go = bp::World::Current().CreateTemplate("Checkpoint");
  go->SetTag(CheckpointScript::kTag);
  go->AddComponent<CheckpointScript>();
  // The octahedron sits on a child, so stretching it to 0.45 by 0.8 by 0.45 leaves the
  // checkpoint's own transform unscaled.
  GameObject* look = bp::World::Current().CreateGameObject("Marker", go->transform());
  look->transform()->SetLocalScale({0.45f, 0.8f, 0.45f});
  look->AddComponent<bp::MeshRenderer>(bp::Mesh::Octahedron(),
                                       Palette::Glow("Checkpoint Glow", bp::Color{0.3f, 1.0f, 0.5f, 1}));
  made = go;
  return go;
}

// ------------------------------------------------------------ the pause menu

namespace {

// Sets only position and size and leaves the anchors and the pivot at RectLayout's defaults.
// Positive y is up, so the pause menu's rows run from 260 downwards.
RectLayout Centered(float x, float y, float w, float h) {
  return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}};
}

// The settings over the paused level: the pause menu steps aside and comes
// back as it was when the settings go.
void OpenSettingsOverPause(PauseMenuManager& menu) {
  // settingsView doubles as the "already open" flag; without this test a second request would
  // stack another canvas on the first.
  if (menu.settingsView) return;
  // Order 20 puts the settings above the level's canvas (10) and the pause menu's canvas (11).
  GameObject* canvas = ui::Canvas("Settings Over Pause", 20);
  menu.settingsView = canvas;
  // The level shows dimmed behind, and its on-screen buttons are out of reach.
  GameObject* shade = ui::Node("Shade", canvas, RectLayout{});
  shade->GetComponent<bp::RectTransform>()->Stretch();
  shade->AddComponent<bp::Image>()->color = bp::Color{0.02f, 0.03f, 0.06f, 0.88f};
  if (menu.uiObject) menu.uiObject->SetActive(false);
  // The callbacks below run later, when the menu or this view may be gone, so they capture Refs
  // and test them instead of holding the menu reference or the raw canvas pointer.
  bp::Ref<PauseMenuManager> m = &menu;
  bp::Ref<GameObject> view = canvas;
  SettingsMenu* settings = BuildSettingsPanel(canvas, [m, view] {
    if (view) bp::Destroy(view.get());
    // The pause panel returns only if the game is still paused; otherwise closing the settings
    // would put the menu over a running level.
    if (m && m->uiObject && PauseMenuManager::paused) m->uiObject->SetActive(true);
  });
  // In another language the settings are built again at once; the level's
  // own texts follow from its next start.
  settings->onLanguageChanged = [m, view] {
    if (!m) return;
    // The old view goes at the end of the frame: its button is still answering.
    if (view) bp::Destroy(view.get());
    // The old canvas still exists until the end of the frame, so the flag is cleared by hand;
    // otherwise the call below would return at its first test and no new settings would appear.
    m->settingsView = nullptr;
    OpenSettingsOverPause(*m);
  };
}

// Builds the pause panel and hands its widgets to two holders: menu, which works them during play,
// and hud, which goes back to the caller of BuildLevelHud(). A widget added here may need to be
// stored in both.
void BuildPausePanel(LevelHud& hud, GameObject* canvas, PauseMenuManager* menu, const LevelHudOptions& options) {
  GameObject* panel = ui::Panel("Pause Menu", canvas, Centered(0, 0, 900, 980));
  // This panel, not its canvas, becomes menu->uiObject, the object OpenSettingsOverPause()
  // switches off and on around the settings.
  menu->uiObject = panel;
  hud.pausePanel = panel;
  ui::Label("Title", panel, "Paused", 84, RectLayout{.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                                      .anchoredPosition = {0, -40}, .sizeDelta = {0, 110}},
            true);

  // The button callbacks outlive this function, so they hold the menu through a Ref and do nothing
  // if it is gone.
  bp::Ref<PauseMenuManager> m = menu;
  // The four buttons are 110 high and sit 125 apart (260, 135, 10, -115), which leaves 15 units
  // between neighbours. A new row has to keep that step or move the toggle at -250 and the slider
  // at -370.
  hud.resumeButton = ui::Button("Resume Button", panel, "Resume", Centered(0, 260, 640, 110), [m] {
                       if (m) m->Resume(true);
                     })->gameObject();
  bp::Button* practice = ui::Button("Practice Button", panel, PauseMenuManager::kPracticeLabel,
                                    Centered(0, 135, 640, 110), [m] {
                                      if (m) m->PracticeButton();
                                    });
  hud.practiceButton = practice->gameObject();
  // The menu holds the Text itself rather than the button, so the component is looked up among the
  // button's children here.
  menu->practiceButtonText = practice->gameObject()->GetComponentInChildren<bp::Text>(true);
  hud.settingsButton = ui::Button("Settings Button", panel, "Settings", Centered(0, 10, 640, 110), [m] {
                         if (m) OpenSettingsOverPause(*m);
                       })->gameObject();
  // The same slot serves two exits: a non-null label makes a button with that text that calls
  // QuitToHub(), and null makes a "Menu" button that calls QuitToMenu(). Either one is stored as
  // hud.quitButton, though the object names differ.
  if (options.quitToHubLabel) {
    hud.quitButton = ui::Button("Hub Button", panel, options.quitToHubLabel, Centered(0, -115, 640, 110), [m] {
                       if (m) m->QuitToHub();
                     })->gameObject();
  } else {
    hud.quitButton = ui::Button("Menu Button", panel, "Menu", Centered(0, -115, 640, 110), [m] {
                       if (m) m->QuitToMenu();
                     })->gameObject();
  }

  GameObject* toggleObject = ui::Node("Path Toggle", panel, Centered(-130, -250, 380, 90));
  auto* toggle = toggleObject->AddComponent<bp::Toggle>();
  toggle->checkColor = ui::kAccent;
  // The label is stretched over the toggle, made 90 narrower and moved 45 to the right. On the 380
  // wide toggle it covers 90 to 380, which keeps the left 90 units free for the check box.
  bp::Text* toggleLabel = ui::Label("Label", toggleObject, "Path", 48,
                                    RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                               .anchoredPosition = {45, 0}, .sizeDelta = {-90, 0}});
  toggleLabel->alignment = bp::TextAnchor::MiddleLeft;
  menu->pathToggle = toggle;
  hud.pathToggle = toggleObject;

  ui::Label("Sound Symbol", panel, "Volume", 40, Centered(-250, -370, 220, 80), true);
  GameObject* sliderObject = ui::Node("Slider", panel, Centered(110, -370, 460, 70));
  auto* slider = sliderObject->AddComponent<bp::Slider>();
  slider->fillColor = ui::kAccent;
  menu->volumeSlider = slider;
  hud.volumeSlider = sliderObject;

  // Hidden until the menu shows it; the widgets above are already in place and stored by then.
  panel->SetActive(false);
}

// ------------------------------------------------------------ the practice bar

void BuildPracticeBar(LevelHud& hud, GameObject* group, GameObject* canvas) {
  // The script goes on the canvas and not on the holder, so it stays on an active object while the
  // holder is hidden.
  auto* bar = canvas->AddComponent<PracticeButtonScript>();
  // The strip is as wide as the group and 200 high. Its buttons start 40 above the bottom and are
  // 140 high, so they end at 180, inside the strip.
  GameObject* holder = ui::Node("Practice Bar", group, RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 0},
                                                                  .pivot = {0.5f, 0}, .sizeDelta = {0, 200}});
  bar->holder = holder;
  hud.practiceBar = bar;

  // Makes one button of the bar. The click callback is left empty because PracticeButtonIndividual
  // does the work: it gets the bar and the name of the action, "create" or "delete", so these
  // strings must match the ones that script knows.
  auto button = [&](const char* name, const char* label, const char* function, RectLayout layout) {
    bp::Button* b = ui::Button(name, holder, label, layout, {}, 40);
    // Z and X work these; the jump keys must not walk the focus onto them.
    b->navigable = false;
    auto* individual = b->gameObject()->AddComponent<PracticeButtonIndividual>();
    individual->pb = bar;
    individual->function = function;
    return b->gameObject();
  };
  hud.createCheckpointButton =
      button("Checkpoint Button", "Checkpoint (Z)", "create",
             RectLayout{.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .anchoredPosition = {40, 40},
                        .sizeDelta = {380, 140}});
  hud.deleteCheckpointButton =
      button("Delete Checkpoint Button", "Remove (X)", "delete",
             RectLayout{.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0}, .anchoredPosition = {-40, 40},
                        .sizeDelta = {380, 140}});
  holder->SetActive(false);
}

// ------------------------------------------------------------ progress, credit and the win panel

LevelProgressHud* BuildProgressHud(GameObject* group, GameObject* canvas, const AvatarRig& rig,
                                   const LevelHudOptions& options) {
  // The component sits on the canvas while most of its widgets go into group, so it stays active
  // when the group is switched off. It gets the level's data first and then each widget as it is
  // built.
  auto* hud = canvas->AddComponent<LevelProgressHud>();
  hud->progressKey = options.progressKey;
  hud->levelLength = options.levelLength;
  hud->songTitle = options.songTitle;
  hud->songArtist = options.songArtist;
  hud->player = rig.player;

  // The bar runs along the top, clear of the pause button in the corner.
  GameObject* bar = ui::Node("Progress Bar", group, RectLayout{.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
                                                               .pivot = {0.5f, 1}, .anchoredPosition = {0, -50},
                                                               .sizeDelta = {820, 34}});
  auto* track = bar->AddComponent<bp::Image>();
  track->color = ui::kPanel;
  track->cornerRadius = 17;
  track->outlineColor = bp::Color{1, 1, 1, 0.55f};
  track->outlineWidth = 3;
  // The bar is only for looking at. With raycastTarget off, it and the fill take no pointer hits,
  // and presses there reach whatever lies beneath; the credit and win panels below do the same.
  track->raycastTarget = false;
  GameObject* fillObject = ui::Node("Fill", bar, RectLayout{});
  // The fill is stretched over the whole track and its visible part comes from fillAmount, so
  // progress changes that one number and not the layout.
  fillObject->GetComponent<bp::RectTransform>()->Stretch();
  auto* fill = fillObject->AddComponent<bp::Image>();
  fill->color = ui::kAccent;
  fill->cornerRadius = 17;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  hud->barFill = fill;
  // The bar is 820 wide and centred, so its right edge is at 410. The text has its pivot on its
  // left side and starts at 430, which leaves a gap of 20.
  hud->percentText = ui::Label("Percent", group, "0%", 44,
                               RectLayout{.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0, 1},
                                          .anchoredPosition = {430, -40}, .sizeDelta = {160, 56}},
                               true);
  hud->percentText->alignment = bp::TextAnchor::MiddleLeft;

  // Layout for the lines in the top left corner, which differ only in y. The first starts at -40
  // and is 56 high, so it ends at -96, just clear of the second at -100.
  const auto corner = [](float y) {
    return RectLayout{.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .anchoredPosition = {40, y},
                      .sizeDelta = {560, 56}};
  };
  hud->attemptText = ui::Label("Attempt", group, "Attempt 1", 44, corner(-40), true);
  hud->attemptText->alignment = bp::TextAnchor::MiddleLeft;
  hud->bestText = ui::Label("Best", group, "Best 0%", 34, corner(-100));
  hud->bestText->alignment = bp::TextAnchor::MiddleLeft;

  // The credit hangs under the bar, over the sky, clear of the track.
  GameObject* intro = ui::Panel("Song Credit", group, RectLayout{.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
                                                                 .pivot = {0.5f, 1}, .anchoredPosition = {0, -120},
                                                                 .sizeDelta = {1000, 190}});
  // The panel reaches 95 units up and down from its middle. The title covers 75 down to -15 and
  // the artist -20 down to -80, so the two lines fit without touching.
  ui::Label("Song Title", intro, options.songTitle, 64, RectLayout{.anchoredPosition = {0, 30}, .sizeDelta = {960, 90}},
            true);
  ui::Label("Song Artist", intro, options.songArtist, 40,
            RectLayout{.anchoredPosition = {0, -50}, .sizeDelta = {960, 60}});
  intro->GetComponent<bp::Image>()->raycastTarget = false;
  intro->SetActive(false);
  hud->intro = intro;

  // A child of the canvas and not of group, so the win panel does not vanish when the group is
  // switched off. The fade and the start prompt below are placed the same way.
  GameObject* complete = ui::Panel("Level Complete", canvas, Centered(0, 40, 1000, 440));
  hud->completeTitle = ui::Label("Title", complete, "Level complete", 96,
                                 RectLayout{.anchoredPosition = {0, 100}, .sizeDelta = {960, 140}}, true);
  hud->completeTitle->color = bp::Color{1.0f, 0.86f, 0.3f, 1};
  hud->completeDetails = ui::Label("Details", complete, "", 52,
                                   RectLayout{.anchoredPosition = {0, -70}, .sizeDelta = {960, 180}});
  complete->GetComponent<bp::Image>()->raycastTarget = false;
  complete->SetActive(false);
  hud->completePanel = complete;

  // The first attempt of a visit opens from black and waits for the
  // player's first press; a retry after a death does neither, as the screen
  // never goes black on a death and the player is ready by then.
  if (LevelProgressHud::SessionAttempt() == 0 || LevelProgressHud::SessionLevel() != options.progressKey) {
    // Reached when no attempt has been counted yet or when the session belongs to another level:
    // with two attempts counted on this progressKey the block is skipped, with two counted on a
    // different one it runs.
    GameObject* fade = ui::Node("Fade In", canvas, RectLayout{});
    fade->GetComponent<bp::RectTransform>()->Stretch();
    // FadeIn looks for the Image on its own object, so both belong on this one. Alpha 1 is also
    // what AlphaAt() gives at age 0, so the fade starts without a jump.
    auto* black = fade->AddComponent<bp::Image>();
    black->color = bp::Color{0, 0, 0, 1};
    // The first press may come while the screen is still clearing, so the black image must not
    // catch it.
    black->raycastTarget = false;
    fade->AddComponent<FadeIn>();
    // A recorded run is not held for a first press and gets no prompt, and a rig without a
    // follower has nothing to hold.
    if (rig.follower && !player::PlayingRecording()) {
      rig.follower->waitForClick = true;
      // Below the middle, clear of the avatar in the left third and of the credit above.
      GameObject* prompt = ui::Panel("Start Prompt", canvas, Centered(0, -230, 760, 120));
      prompt->GetComponent<bp::Image>()->raycastTarget = false;
      ui::Label("Text", prompt, StartPrompt::kText, 60, true);
      // The prompt gets the same follower that was just told to wait, which ties it to that wait.
      prompt->AddComponent<StartPrompt>()->follower = rig.follower;
    }
  }
  return hud;
}

}  // namespace

// ------------------------------------------------------------ the rest

LevelHud BuildLevelHud(const AvatarRig& rig, const LevelHudOptions& options) {
  // Puts the level's UI together in order: the menu manager first, since the later parts store
  // widgets in it, then the canvases, then the optional guide line and camera helpers.
  bp::World& world = bp::World::Current();
  // Collects pointers to the parts for the caller. progress, guideLine, raiser and framer are
  // assigned only when the options and the rig call for them, so check them before use.
  LevelHud hud;

  // A scene that already made its pause menu manager gets its widgets.
  auto* menu = world.FindObjectOfType<PauseMenuManager>(true);
  if (!menu) menu = world.CreateGameObject("Pause Menu Manager")->AddComponent<PauseMenuManager>();
  menu->pathFollower = rig.follower;
  // Called for every level built, which is what moves the shared music template to this song's
  // tempo.
  menu->eternalMusicObject = PracticeMusicTemplate(options.songTempo);
  menu->publisherRestrictions = options.publisherRestrictions;
  hud.menu = menu;
  if (rig.player) rig.player->checkpoint = CheckpointTemplate();

  GameObject* canvas = ui::Canvas("Level UI", 10);
  // Despite its name the group is built on every platform. It holds the pause button, the practice
  // bar, the progress texts and the song credit, so the menu can switch them together through
  // androidOnly; the pause and win panels stay outside it.
  GameObject* group = ui::Node("Android Only", canvas, RectLayout{});
  group->GetComponent<bp::RectTransform>()->Stretch();
  menu->androidOnly = group;

  GameObject* pause = ui::Node(PauseButtonScript::kButtonName, group,
                               RectLayout{.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                          .anchoredPosition = {-40, -40}, .sizeDelta = {150, 150}});
  auto* face = pause->AddComponent<bp::Image>();
  face->color = ui::kPanel;
  face->cornerRadius = 40;
  // Draws the two strokes of the pause sign. Each is 24 wide and centred 22 from the middle, so it
  // covers 10 to 34 on its side and leaves a gap of 20 between them.
  for (float x : {-22.0f, 22.0f}) {
    GameObject* stripe = ui::Node("Stripe", pause, RectLayout{.anchoredPosition = {x, 0}, .sizeDelta = {24, 72}});
    auto* image = stripe->AddComponent<bp::Image>();
    image->color = ui::kTextColor;
    image->cornerRadius = 6;
    // The strokes take no pointer hits, so a press on them lands on the button's face.
    image->raycastTarget = false;
  }
  pause->AddComponent<PauseButtonScript>();
  hud.pauseButton = pause;

  BuildPracticeBar(hud, group, canvas);
  // A length of 0 or less means no progress display, and with it no fade-in, no start prompt and
  // no wait for the first press, because BuildProgressHud() sets those up too.
  if (options.levelLength > 0) hud.progress = BuildProgressHud(group, canvas, rig, options);
  // A layer of its own over the level's pieces, so the UI scale fits it by itself.
  BuildPausePanel(hud, ui::Canvas("Pause UI", 11), menu, options);

  // The black-out is the UI's top canvas, so it also covers the pause menu.
  if (menu->blackoutSquare && menu->blackoutSquare->activeSelf()) menu->blackoutSquare->SetActive(false);
  hud.blackout = ui::Blackout("Blackout");
  // Replaces the square the menu held before, so the old one had to be switched off first: after
  // this line the menu no longer leads to it.
  menu->blackoutSquare = hud.blackout;

  if (options.guideLine) {
    GameObject* viewer = world.CreateGameObject("Path Viewer");
    viewer->SetTag("PathViewer");
    auto* line = viewer->AddComponent<bp::LineRenderer>();
    line->SetPositionCount(PathViewer::kMaxPoints);
    line->startWidth = 0.35f;
    line->endWidth = 0.35f;
    // The line runs from faint to strong, with alpha rising from 0.15 at its start to 0.85 at its
    // end.
    line->startColor = bp::Color{1, 1, 1, 0.15f};
    line->endColor = bp::Color{1, 1, 1, 0.85f};
    auto* pathViewer = viewer->AddComponent<PathViewer>();
    pathViewer->lr = line;
    // Read once, here, so the follower must already have its path when the HUD is built.
    if (rig.follower) pathViewer->splinePath = rig.follower->splinePath;
    menu->pathViewer = viewer;
    hud.guideLine = pathViewer;
  }

  // The raiser goes on the camera's parent and the framer on the camera itself, so a camera
  // without a parent gets neither. rig.avatar is used without a test and must be set whenever the
  // rig has such a camera.
  if (options.cameraLift && rig.camera && rig.camera->transform()->parent()) {
    GameObject* cameraRig = rig.camera->transform()->parent()->gameObject();
    // A raiser or framer already in the scene is reused and pointed at this rig, so two of a kind
    // do not end up on one object.
    auto* raiser = cameraRig->GetComponent<CameraRaiser>();
    if (!raiser) raiser = cameraRig->AddComponent<CameraRaiser>();
    raiser->block = rig.avatar->transform();
    hud.raiser = raiser;
    auto* framer = rig.camera->GetComponent<CameraFramer>();
    if (!framer) framer = rig.camera->AddComponent<CameraFramer>();
    framer->target = rig.avatar->transform();
    // Written even when there is no carrier, so a reused framer does not keep following an earlier
    // path.
    framer->path = rig.carrier ? rig.carrier->transform() : nullptr;
    hud.framer = framer;
  }
  return hud;
}

}  // namespace beatpath
