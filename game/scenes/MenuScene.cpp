// Sections: the title view · the pages · the scene builder.

#include "game/scenes/MenuScene.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/UiSounds.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/TitleCamera.h"
#include "game/common/AdvertisingService.h"
#include "game/common/GameWords.h"
#include "game/common/SceneTable.h"
#include "game/content/Palette.h"
#include "game/levels/ProgressStore.h"
#include "game/menus/MenuButtonScript.h"
#include "game/menus/PublisherHooks.h"
#include "game/menus/UiKit.h"
#include "game/runtime/AmbientScripts.h"
#include "game/translation/StaticText.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::RectLayout;
using bp::Vector3;

// ------------------------------------------------------------ the title view

void BuildTitleView() {
  // Works in three steps: the sky, stars, fog and ground take their colours from one base colour,
  // then a ring of pillars goes up around the origin, then the camera is put at the ring's centre.
  // The render settings are static, so these assignments replace whatever an earlier view set.
  bp::World& world = bp::World::Current();
  const Color levelColor = bp::HSVToRGB(0.62f, 0.72f, 0.85f);
  auto sky = bp::Material::Create(bp::ShaderKind::Sky, Color::white(), "Menu Sky");
  sky->SetColor("_Tint", levelColor);
  auto stars = bp::Material::Create(bp::ShaderKind::Stars, Color::white(), "Menu Stars");
  // Going back to HSV lets the stars and ground follow the base colour if it changes. Here the
  // stars get saturation 0.72 * 0.4 = 0.288 at full brightness, a pale tint, and the ground gets
  // half the brightness, 0.425.
  const bp::HSV hsv = bp::RGBToHSV(levelColor);
  stars->SetColor("_TintColor", bp::HSVToRGB(hsv.h, hsv.s * 0.4f, 1.0f));
  bp::RenderSettings::skybox = sky;
  bp::RenderSettings::starLayer = stars;
  bp::RenderSettings::fog = true;
  bp::RenderSettings::fogMode = bp::FogMode::ExponentialSquared;
  // With the usual squared formula, exp(-(distance * density)^2), the farthest pillars at 38 units
  // keep about 81% of their colour, while the floor's edge, 200 units out, keeps under 1%. The fog
  // has the sky's tint, so that edge fades away instead of showing as a line.
  bp::RenderSettings::fogDensity = 0.012f;
  bp::RenderSettings::fogColor = levelColor;

  auto ground = bp::Material::Create(bp::ShaderKind::Lit, bp::HSVToRGB(hsv.h, hsv.s, hsv.v * 0.5f), "Menu Ground");
  GameObject* floor = world.CreateGameObject("Ground");
  // The cube is one unit high, so its centre at -0.5 puts the walking surface at y = 0, where the
  // pillars stand.
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->transform()->SetLocalScale({400, 1, 400});
  floor->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), ground);

  // A ring of dark blocks with bright caps and slow spinning hazards around the camera.
  auto block = Palette::Lit("Menu Block", Palette::kBlockBody);
  auto edge = Palette::Glow("Menu Edge", Palette::kBlockEdge);
  auto hazard = Palette::Lit("Menu Hazard", Palette::kHazardBody);
  auto jump = Palette::Glow("Menu Jump", Palette::kJump);
  for (int i = 0; i < 24; ++i) {
    // 24 pillars spread over a full turn of 2 pi, 15 degrees apart.
    const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
    // Cycles through 26, 32 and 38, so that neighbours stand at different distances.
    const float r = 26.0f + 6.0f * static_cast<float>(i % 3);
    // Heights look irregular but are the same on each run: 2, 4, 6, 3, 5 for the first five
    // pillars, then repeating.
    const float h = 2.0f + static_cast<float>((i * 7) % 5);
    // Half the height as y puts the pillar's foot on the ground.
    const Vector3 at{std::cos(a) * r, h * 0.5f, std::sin(a) * r};
    GameObject* pillar = world.CreateGameObject("Pillar");
    pillar->transform()->SetPosition(at);
    pillar->transform()->SetLocalScale({2, h, 2});
    pillar->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), block);
    GameObject* cap = world.CreateGameObject("Cap");
    // The pillar's top is half its height above its centre. The cap is 0.2 thick, so another 0.1
    // makes it rest on the top rather than sink into it.
    cap->transform()->SetPosition(at + Vector3{0, h * 0.5f + 0.1f, 0});
    cap->transform()->SetLocalScale({2.1f, 0.2f, 2.1f});
    cap->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), edge);
    // Multiples of four carry a saw and the even numbers between them an orb, six of each. Odd
    // pillars stay bare.
    if (i % 4 == 0) {
      GameObject* saw = world.CreateGameObject("Saw");
      saw->transform()->SetPosition(at + Vector3{0, h * 0.5f + 2.0f, 0});
      saw->transform()->SetLocalScale({2.4f, 2.4f, 2.4f});
      saw->AddComponent<bp::MeshRenderer>(bp::Mesh::Sawblade(), hazard);
      saw->AddComponent<SawbladeScript>();
    } else if (i % 4 == 2) {
      GameObject* orb = world.CreateGameObject("Orb");
      orb->transform()->SetPosition(at + Vector3{0, h * 0.5f + 1.6f, 0});
      orb->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
      orb->AddComponent<bp::MeshRenderer>(bp::Mesh::Sphere(), jump);
    }
  }

  GameObject* camera = world.CreateGameObject("Title Camera");
  camera->SetTag("MainCamera");
  // The nearest pillar is 26 units away, so the camera can turn on the spot without meeting one.
  // At y = 6 it is level with the tallest tops.
  camera->transform()->SetPosition({0, 6, 0});
  camera->transform()->SetLocalEulerAngles({10, 0, 0});
  auto* cam = camera->AddComponent<bp::Camera>();
  cam->fieldOfView = 60;
  camera->AddComponent<TitleCamera>()->rotateSpd = 5.0f;
}

namespace {

// Must be well above the 1920 page width, or a neighbour would show at the edge of the view. At
// 3000 the next page begins at x = 2040, while a view 1920 wide ends at 960.
constexpr float kPage = 3000;  // the strip's page spacing (movementDistance)

// Fill puts its value in place of {0}, so a changed wording has to keep that mark.
const StaticText kDifficulty{"Difficulty {0}/10"};
const StaticText kComplete{"Complete"};
const StaticText kBestPercent{"Best {0}%"};

// ------------------------------------------------------------ the pages

RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

// Pages are placed relative to the strip, so moving the strip moves them together and their
// spacing stays fixed.
GameObject* Page(const char* name, GameObject* strip, float x) {
  return ui::Node(name, strip, At(x, 0, 1920, 1080));
}

// A button that only works when its scene exists in this build.
bp::Button* SceneButton(const std::string& name, GameObject* parent, const std::string& label, RectLayout layout,
                        bp::Ref<MenuButtonScript> menu, const std::string& scene, float fontSize = 48) {
  // The lambda copies the scene name, as the parameter is a reference that may not outlive this
  // call.
  bp::Button* button = ui::Button(name, parent, label, layout, [menu, scene] {
    if (menu) menu->GoToScene(scene);
  }, fontSize);
  // Checked once, while the menu is built. A scene registered after that leaves its button
  // unavailable until the menu is built again.
  ui::SetAvailable(button, bp::SceneManager::Exists(scene));
  return button;
}

void BuildMainPage(GameObject* strip, bp::Ref<MenuButtonScript> menu) {
  // At offset 0 this is the page in view before the strip moves.
  GameObject* page = Page("Main Page", strip, 0);
  ui::Label("Title", page, "Beatpath", 170, At(0, 300, 1400, 220), true);
  ui::Label("Tagline", page, "run the path, ride the beat", 48, At(0, 175, 1200, 70));
  GameObject* column = ui::Panel("Buttons", page, At(0, -170, 720, 560));
  // Play, About and Quit call the menu script directly and are not tied to a scene's existence,
  // unlike the SceneButton entries between them.
  ui::Button("Play Button", column, "Play", At(0, 195, 600, 110), [menu] {
    if (menu) menu->Play();
  }, 56);
  SceneButton("Create Button", column, "Create", At(0, 70, 600, 110), menu, scene::kSaveSelect, 56);
  SceneButton("Online Button", column, "Online Levels", At(0, -55, 600, 110), menu, scene::kOnlineHub, 56);
  ui::Button("About Button", column, "About", At(-235, -190, 200, 100), [menu] {
    if (menu) menu->About();
  }, 40);
  SceneButton("Settings Button", column, "Settings", At(0, -190, 250, 100), menu, scene::kSettings, 40);
  ui::Button("Quit Button", column, "Quit", At(235, -190, 200, 100), [menu] {
    if (menu) menu->Quit();
  }, 40);
}

// What the level list shows beside a level's name: its difficulty and the
// best the player reached in it.
std::string LevelStanding(const BuiltinLevelInfo& info, const LevelProgress& progress) {
  const std::string text = kDifficulty.Fill({std::to_string(info.difficulty)}) + "   ";
  // One completion is enough to show the level as complete, whatever the best percentage says.
  if (progress.completions > 0) return text + kComplete.str();
  // Rounds down, so a best of 99.9 reads 99% and an unfinished run is not shown as 100%.
  return text + kBestPercent.Fill({std::to_string(static_cast<int>(std::floor(progress.bestPercent)))});
}

// Five level buttons of a levels page; with an advertising provider the
// ones in `lockedFrom` on are under locks a rewarded video opens.
void BuildLevelsPage(GameObject* strip, bp::Ref<MenuButtonScript> menu, int page, int first, int lockedFrom) {
  const std::string title = page == 1 ? "Levels" : "More Levels";
  // The page number is also the position: page 1 goes to x = 3000 and page 2 to x = 6000, one
  // slide apart.
  GameObject* root = Page(page == 1 ? "Levels Page 1" : "Levels Page 2", strip, kPage * static_cast<float>(page));
  ui::Label("Title", root, title, 110, At(0, 390, 1200, 150), true);
  const ProgressStore& progress = ProgressStore::Shared();
  const bool locks = Advertising().ShowsAdverts();
  for (int i = 0; i < 5; ++i) {
    const int index = first + i;
    // Nothing here checks the index, so the table needs at least first + 5 entries. The two calls
    // below use 0 to 4 and 5 to 9, ten in total.
    const BuiltinLevelInfo& info = BuiltinLevels()[static_cast<size_t>(index)];
    // One string serves as the object's name, the visible label, the scene to load and the key for
    // the player's progress, so renaming a level's scene touches all four.
    const std::string name = info.sceneName;
    const float y = 220.0f - 125.0f * static_cast<float>(i);
    bp::Button* button = SceneButton(name, root, std::to_string(index + 1) + ".  " + name, At(0, y, 1240, 105),
                                     menu, name, 50);
    // Has to run before the standing label is added, while the button's own label is the text to
    // find. Otherwise the search could return the wrong one.
    if (auto* label = button->gameObject()->GetComponentInChildren<bp::Text>()) {
      label->alignment = bp::TextAnchor::MiddleLeft;
      label->GetComponent<bp::RectTransform>()->Stretch(50, 0, 50, 0);
    }
    // The anchors span the whole button and the size of -100 takes 50 off each side, matching the
    // name's inset. Name and standing thus share one line, one aligned left and the other right.
    bp::Text* standing = ui::Label("Standing", button->gameObject(), LevelStanding(info, progress.Find(name)), 34,
                                   RectLayout{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-100, 0}});
    standing->alignment = bp::TextAnchor::MiddleRight;
    standing->color = bp::Color{0.75f, 0.85f, 1.0f, 1};
    // The menu is tested here as well as in the lambdas because its list of locks is written
    // directly below.
    if (locks && index >= lockedFrom && menu) {
      // The lock covers the entry and opens after a rewarded video.
      const int lockNumber = index - lockedFrom;
      // Added after the button's texts and stretched over the whole entry, with a button of its
      // own, so a press reaches the lock and not the level beneath it.
      GameObject* lock = ui::Node("Lock", button->gameObject(), RectLayout{});
      lock->GetComponent<bp::RectTransform>()->Stretch();
      auto* shade = lock->AddComponent<bp::Image>();
      shade->color = Color{0.03f, 0.03f, 0.07f, 0.97f};
      shade->cornerRadius = 28;
      lock->AddComponent<bp::Button>()->onClick.AddListener([menu, lockNumber] {
        if (menu) menu->OpenLocked(lockNumber);
      });
      ui::Label("Text", lock, "Locked - watch a video to unlock", 40);
      // Grows the list just far enough and does not shrink it, so locks already stored stay in
      // place. Lock 1, for example, needs a size of 2.
      if (static_cast<int>(menu->LockedObj.size()) <= lockNumber) menu->LockedObj.resize(lockNumber + 1);
      menu->LockedObj[static_cast<size_t>(lockNumber)] = lock;
    }
  }
  ui::BackButton("Back Button", root, "Back", At(-560, -440, 300, 100), [menu] {
    if (menu) menu->GoBack();
  });
  // Both pages have their link at the same spot, but page 1 moves on to the right and page 2 goes
  // back to the left.
  if (page == 1) {
    ui::Button("Next Button", root, "More  >", At(560, -440, 300, 100), [menu] {
      if (menu) menu->GoRight();
    });
  } else {
    ui::Button("Previous Button", root, "<  Levels", At(560, -440, 300, 100), [menu] {
      if (menu) menu->GoLeft();
    });
  }
}

void BuildAboutPage(GameObject* strip, bp::Ref<MenuButtonScript> menu) {
  // The negative offset puts this page left of the main page, opposite the level pages.
  GameObject* page = Page("About Page", strip, -kPage);
  ui::Label("Title", page, "About", 110, At(0, 390, 1200, 150), true);
  GameObject* panel = ui::Panel("Text Panel", page, At(0, -20, 1400, 620));
  // The controls are spelled out here by hand. Nothing in this builder ties them to the input
  // code, so a changed key must be changed here too.
  bp::Text* text = ui::Label("About Text", panel,
                             "Beatpath is a rhythm runner: your avatar follows the path in time with the song.\n\n"
                             "Click, tap, Space or Up to jump and fly. Escape pauses.\n"
                             "Practice mode: Z drops a checkpoint, X removes the latest; after a fall you "
                             "start again at the latest checkpoint.\n\n"
                             "Every shape, sound and song is made by the game's own code.",
                             42, At(0, 0, 1280, 560));
  text->alignment = bp::TextAnchor::MiddleLeft;
  ui::BackButton("Back Button", page, "Back", At(0, -440, 300, 100), [menu] {
    if (menu) menu->GoBack();
  });
}

// ------------------------------------------------------------ the scene builder

void BuildMenu() {
  bp::World& world = bp::World::Current();
  BuildTitleView();

  // The first game screen after the publisher's start screen: the age
  // verification overlay goes.
  world.CreateGameObject("Game Scene")->AddComponent<GameScene>();

  GameObject* menuObject = world.CreateGameObject("Menu");
  menuObject->AddComponent<bp::AudioSource>();
  auto* menu = menuObject->AddComponent<MenuButtonScript>();
  // The script slides by the same distance the pages are spaced at. With different values a slide
  // would stop between two pages.
  menu->movementDistance = kPage;
  menu->menuButtonSfx = bp::synth::UiSounds::Button();
  menu->levelSelectSfx = bp::synth::UiSounds::LevelSelect();

  GameObject* canvas = ui::Canvas("Menu UI", 0);
  GameObject* strip = ui::Node("Panner", canvas, At(0, 0, 1920, 1080));
  menu->panner = strip->GetComponent<bp::RectTransform>();

  // The page builders copy this reference into their button callbacks, so the script has to exist
  // before they run.
  bp::Ref<MenuButtonScript> ref = menu;
  BuildMainPage(strip, ref);
  // 99 is above any index on this page, so its levels stay unlocked even with an advertising
  // provider.
  BuildLevelsPage(strip, ref, 1, 0, 99);
  BuildLevelsPage(strip, ref, 2, 5, 8);  // "Moon Raiders" and "Cosmic Growl" lock with a provider
  BuildAboutPage(strip, ref);

  menu->blackoutSquare = ui::Blackout("Blackout");
}

}  // namespace

void RegisterMenuScene() { bp::SceneManager::Register(scene::kMenu, BuildMenu); }

}  // namespace beatpath
