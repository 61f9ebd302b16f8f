// Sections: the path · the run's progress · the scene builder · registering.

#include "game/scenes/PlayerMadeLevelScene.h"

#include <algorithm>
#include <span>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/CameraPlayback.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/editor/LevelEditorObject.h"
#include "game/editor/Playtester.h"
#include "game/levels/LevelEditor.h"
#include "game/menus/LevelHud.h"
#include "game/common/GameWords.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathSetterEditor.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/TrackFloor.h"

namespace beatpath {

namespace {

using bp::GameObject;

// ------------------------------------------------------------ the path

// A straight path along +x: what a level without a usable path runs on.
bp::BezierPath StraightPath() {
  // The length follows PathSetterEditor::kExtension, so a change to that constant also changes
  // this fallback path.
  const bp::Vector3 anchors[] = {{0, 0, 0}, {PathSetterEditor::kExtension * 2.0f, 0, 0}};
  return bp::BezierPath(std::span<const bp::Vector3>(anchors));
}

// The floor reaches a little past the level's last object (at most the editor's 2000 columns).
float FloorLength(const Grid& levelData) {
  // Starting from 0 makes negative distances count as 0. A grid with too few columns is not read
  // at all and gives the shortest floor, 120.
  int last = 0;
  if (levelData.columns >= kLevelGridColumns)
    for (int r = 0; r < levelData.rows; ++r) last = std::max(last, levelData.at(r, 1));
  // A last object at 300 gives 420; one at 2500 is held to 1999 and gives 2119.
  return static_cast<float>(std::clamp(last, 0, 1999)) + 120.0f;
}

}  // namespace

// ------------------------------------------------------------ the run's progress

float PlayerMadeLevelLength(const Grid& levelData) {
  // Returns before columns 0 and 1 are read, so a grid that is empty or too narrow is never
  // indexed.
  if (levelData.columns < kLevelGridColumns || levelData.rows <= 0) return 0.0f;
  // -1 means no finish yet. Zero could not serve, because a finish may stand at distance 0.
  int finish = -1, farthest = 0;
  for (int r = 0; r < levelData.rows; ++r) {
    const int x = std::max(0, levelData.at(r, 1));
    farthest = std::max(farthest, x);
    if (levelData.at(r, 0) == +EditorItem::Finish && (finish < 0 || x < finish)) finish = x;
  }
  // Finishes at 300 and 250 with a block at 400 give 250; without the finishes the result is 400.
  // A nearest finish at 0 gives 0, just as a level with no objects does.
  return static_cast<float>(finish >= 0 ? finish : farthest);
}

// With id 12 and the name "Loop" the key is "Playtest: #12 Loop"; with a negative id it is
// "Playtest: Loop". Levels without an id therefore share progress when their names match, and
// renaming a level starts a new entry.
std::string PlayerMadeProgressKey(const std::string& prefix) {
  const std::string id = LevelEditor::currentID >= 0 ? "#" + std::to_string(LevelEditor::currentID) + " " : "";
  return prefix + id + LevelEditor::levelName;
}

// ------------------------------------------------------------ the scene builder

PlayerMadeLevelScene PlaytesterScene() {
  // The empty names are filled in by the builder: the way out comes from playtestStart or else the
  // hub, and the practice target then follows that way out.
  return {.sceneName = scene::kPlaytester,
          .fadeTarget = scene::kSubmission,
          .practiceFadeTarget = "",
          .returnScene = "",
          .usePlaytestStart = true,
          .quitLabel = "Hub"};
}

// The order matters: the backdrop supplies the content lists, the path must be set before the
// floor is laid along it, and the rig must exist before the floor, the generator and the HUD,
// which all take parts of it.
void BuildPlayerMadeLevelScene(const PlayerMadeLevelScene& scene) {
  bp::World& world = bp::World::Current();
  EditorBackdrop backdrop = BuildEditorBackdrop(false);
  LevelEditorObject* editor = backdrop.editor;
  const EditorContent& content = backdrop.content;
  if (auto sky = LevelEditor::PickByIndex(content.backgrounds, LevelEditor::backgroundId))
    bp::RenderSettings::skybox = sky;
  bp::RenderSettings::fogDensity = 0.005f;

  // The path: the level's own when its grid makes one, else a straight one.
  GameObject* pathObject = world.CreateGameObject("Path");
  auto* creator = pathObject->AddComponent<bp::PathCreator>();
  // Set before UpdatePath so the creator already holds a usable path if the level's grid yields
  // none.
  creator->SetBezierPath(StraightPath());
  auto* setter = pathObject->AddComponent<PathSetterEditor>();
  setter->splinePath = creator;
  setter->UpdatePath();  // the floor is laid along it now; the player builds it again as it starts

  AvatarRigOptions options;
  options.speed = PlaytestStart::kLevelStartSpeed;
  // Goes with the static_cast below, which checks nothing: the rig's player has to be a
  // PlayerScriptEditor.
  options.editorPlayer = true;
  AvatarRig rig = BuildAvatarRig(options);
  rig.follower->splinePath = creator;
  rig.follower->endOfPathInstruction = bp::EndOfPathInstruction::Stop;
  static_cast<PlayerScriptEditor*>(rig.player)->usePlaytestStart = scene.usePlaytestStart;
  if (rig.camera) rig.camera->transform()->parent()->gameObject()->AddComponent<CameraPlayback>();

  std::shared_ptr<bp::Material> floor = LevelEditor::PickByIndex(content.floors, LevelEditor::floorId);
  // An index that yields no floor falls back to the first one, so content.floors must hold at
  // least one entry.
  if (!floor) floor = content.floors.front();
  BuildTrackFloor(rig.follower, floor, {.length = FloorLength(LevelEditor::levelData), .width = 14.0f});

  auto* manager = world.CreateGameObject("Level Manager")->AddComponent<LevelManagerEditor>();
  manager->floors = content.floors;
  // The same material object that the floor tiles use, so a colour set on it shows on the track.
  manager->groundMat = floor;
  manager->SkyMat2 = content.stars;
  manager->levelColor = LevelEditor::startingColor;

  GameObject* music = world.CreateGameObject("Music");
  auto* source = music->AddComponent<bp::AudioSource>();
  music->AddComponent<MusicScript>();
  auto* playtester = music->AddComponent<Playtester>();
  playtester->musicSource = source;
  // The same flag as the player's above; the two must agree for the song and the avatar to start
  // from the same place.
  playtester->usePlaytestStart = scene.usePlaytestStart;
  playtester->portalSpeeds = {kSpeedSlow, kSpeedNormal, kSpeedFast};
  // The camera's parent, which also carries the CameraPlayback.
  if (rig.camera) playtester->boomArm = rig.camera->transform()->parent()->gameObject();

  auto* generator = world.CreateGameObject("World Generator")->AddComponent<WorldGeneratorEditor>();
  generator->items = editor->items;
  generator->renderDistance = kPlayerMadeRenderDistance;
  generator->pathFollower = rig.follower;

  // The scene's own return wins, then the one stored with the play-test start, then the hub, so
  // the menu always has a name to go to.
  std::string back = scene.returnScene.empty() ? LevelEditor::playtestStart.returnScene : scene.returnScene;
  if (back.empty()) back = scene::kHub;
  LevelHudOptions hudOptions;
  // Measured on the grid that sized the floor, but up to the nearest finish: with a finish at 250
  // and a last object at 400 the length is 250 while the floor runs to 520.
  hudOptions.levelLength = PlayerMadeLevelLength(LevelEditor::levelData);
  hudOptions.progressKey = PlayerMadeProgressKey(scene.progressPrefix);
  hudOptions.songTitle = LevelEditor::PickByIndex(content.songNames, LevelEditor::songId);
  hudOptions.songArtist = LevelEditor::PickByIndex(content.songAuthors, LevelEditor::songId);
  // The song lists are parallel, all read with songId. A tempo of 0 or less leaves the option's
  // default in place.
  if (const float tempo = LevelEditor::PickByIndex(content.songTempos, LevelEditor::songId); tempo > 0)
    hudOptions.songTempo = tempo;
  // Back to the hub says so; back to another screen (the flat editor's play-from-here) says "Back".
  hudOptions.quitToHubLabel = back == scene::kHub ? scene.quitLabel : "Back";
  LevelHud hud = BuildLevelHud(rig, hudOptions);
  hud.menu->hubScene = back;
  hud.menu->fadeTarget = scene.fadeTarget;
  // Must follow the hubScene assignment: it falls back to the resolved way out, not to
  // scene.returnScene, which may be empty.
  hud.menu->practiceFadeTarget = scene.practiceFadeTarget.empty() ? hud.menu->hubScene : scene.practiceFadeTarget;
}

// ------------------------------------------------------------ registering

void RegisterPlayerMadeLevelScene(const PlayerMadeLevelScene& scene) {
  // The description is captured by value because the builder runs later, when the caller's object
  // may be gone.
  bp::SceneManager::Register(scene.sceneName, [scene] { BuildPlayerMadeLevelScene(scene); });
}

void RegisterPlaytesterScene() { RegisterPlayerMadeLevelScene(PlaytesterScene()); }

}  // namespace beatpath
