// Sections: the path · the level's length in time · the camera flight ·
// floor and sky · the scene builder.

#include "game/scenes/levels/BuiltinLevelScene.h"

#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/common/GameWords.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/levels/builtin/BuiltinTableOfSave.h"
#include "game/levels/builtin/LevelRhythm.h"
#include "game/menus/LevelHud.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/TrackFloor.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::Vector3;

// ------------------------------------------------------------ the path

std::vector<std::pair<float, float>> EnclosedStretches(const Grid& table) {
  std::vector<std::pair<float, float>> stretches;
  // The last row is not read, as in BuiltinFinishDistance.
  for (int r = 0; r + 1 < table.rows; ++r) {
    const bool block = table.at(r, 0) == kBlock;
    const int y = table.at(r, 2), z = table.at(r, 3);
    // Two shapes of block enclose the track: one on the centre line at height 5 or more, a
    // ceiling, and one at z 2 or -2, a side wall.
    if (!block || !((z == 0 && y >= 5) || z == 2 || z == -2)) continue;
    const float x = static_cast<float>(table.at(r, 1));
    // Merging needs rows in ascending distance, since a smaller x would pull the stretch's end
    // back. A gap under 8 continues the stretch: blocks at 100, 106, 113 and 121 give (100, 113)
    // and (121, 121), because 121 - 113 is exactly 8.
    if (!stretches.empty() && x - stretches.back().second < 8.0f) stretches.back().second = x;
    else stretches.push_back({x, x});
  }
  return stretches;
}

LevelPath BuiltinLevelPath(const BuiltinLevelInfo& info) {
  // A straight start, then long bends whose direction and height follow slow
  // waves of the level's own phase. Corridors and tunnels run straight and
  // level; the bends come in the open stretches between them, and the track
  // leans into every bend.
  const std::vector<std::pair<float, float>> enclosed = EnclosedStretches(BuiltinTableOfSave(info.saveNumber));
  // True when the range from..to stays clear of the enclosed stretches, with a margin of 15 at
  // both ends. A stretch (200, 260) thus closes whatever overlaps 185..275; ranges that merely
  // touch those bounds still count as open.
  auto open = [&](float from, float to) {
    for (const auto& e : enclosed)
      if (from < e.second + 15.0f && to > e.first - 15.0f) return false;
    return true;
  };
  LevelPath path;
  // The phase depends on the save number alone, so a level gets the same bends on each build while
  // its neighbours get different ones.
  const float phase = static_cast<float>(info.saveNumber) * 1.37f;
  const float segment = 80.0f;
  // The distance starts at 40 because the straight laid below, before the loop, already covers
  // that much.
  float heading = 0.0f, height = 0.0f, along = 40.0f;
  Vector3 at{0, 0, 0};
  path.anchors.push_back(at);
  path.normalAngles.push_back(0.0f);
  at = at + Vector3{40, 0, 0};
  path.anchors.push_back(at);
  path.normalAngles.push_back(0.0f);
  // The track goes on at least 300 past the level's largest x. With x.max 500 the loop runs from
  // 40 in steps of 80 until it reaches 840, ten segments; the test on i guarantees three even for
  // a tiny level.
  const float length = static_cast<float>(info.x.max) + 300.0f;
  for (int i = 1; along < length || i < 4; ++i) {
    float turn = 0.0f;
    // The heading changes at the anchor where two segments meet, so both the segment behind and
    // the one ahead must be open. With a stretch (200, 260), the anchors at 120, 200 and 280 go
    // straight on, and those at 40 and 360 may turn.
    if (open(along - segment, along + segment)) {
      // Degrees, growing with difficulty: the factor is 0.75 at difficulty 5, so the sharpest turn
      // is 16.5, and 1.0 at difficulty 10, so 22.
      turn = 22.0f * std::sin(i * 1.9f + phase) * (0.5f + 0.05f * static_cast<float>(info.difficulty));
      // Height drifts by at most 4 per segment and stays within 12 of the start. Where the track
      // is enclosed it keeps its last value, which makes the next segment level.
      height = std::clamp(height + 4.0f * std::sin(i * 0.83f + phase * 2.0f), -12.0f, 12.0f);
    }
    heading += turn;
    const float rad = heading * 3.14159265f / 180.0f;
    // The step of 80 is measured on the ground plane and height is set outright rather than added
    // to at.y, so the distance counted in along ignores the slight extra length of a slope.
    at = Vector3{at.x + segment * std::cos(rad), height, at.z + segment * std::sin(rad)};
    along += segment;
    path.anchors.push_back(at);
    // The lean has the opposite sign to the turn: a turn of 10 gives -9. The limit of 20 is first
    // reached above difficulty 10, as 22 * 0.9 is 19.8. An angle is pushed with each anchor, and
    // CachedSpline relies on the two lists matching by index.
    path.normalAngles.push_back(std::clamp(-turn * 0.9f, -20.0f, 20.0f));
  }
  // A long straight on which the follower runs on after the win.
  const float rad = heading * 3.14159265f / 180.0f;
  // Keeps the last heading and height, so the run-on has no bend or slope at its start.
  path.anchors.push_back(Vector3{at.x + 2000.0f * std::cos(rad), height, at.z + 2000.0f * std::sin(rad)});
  path.normalAngles.push_back(0.0f);
  return path;
}

// ------------------------------------------------------------ the level's length in time

float BuiltinLevelSeconds(const BuiltinLevelInfo& info, const Grid& table) {
  return static_cast<float>(LevelRhythm(info, table).FinishSeconds());
}

// Distance of the first finish row; 0 when none is found, which the HUD then receives as the
// level's length.
float BuiltinFinishDistance(const Grid& table) {
  for (int r = 0; r + 1 < table.rows; ++r)
    if (table.at(r, 0) == kFinish) return static_cast<float>(table.at(r, 1));
  return 0.0f;
}

namespace {

// ------------------------------------------------------------ the camera flight

// The rig swings round the avatar on the beat of the phrases: forward and
// back (yaw) and up (an orbit about the track's direction), back to rest
// at the end.
std::shared_ptr<bp::AnimationClip> CameraFlight(const BuiltinLevelInfo& info, float seconds) {
  auto clip = std::make_shared<bp::AnimationClip>();
  clip->name = "Cam Animation 1";
  // Seconds per phrase: at 120 bpm, 32 beats last 16 seconds. The loop below advances by this
  // value, so bpm must be positive.
  const float phrase = 8.0f * 4.0f * 60.0f / info.bpm;  // eight bars
  bp::AnimationCurve yaw, orbit;
  const float reach = 8.0f + 1.5f * static_cast<float>(info.difficulty);
  int k = 0;
  for (float t = 0.0f; t < seconds; t += phrase, ++k) {
    // The first key is zero so that the flight starts from rest. Later keys swing within reach on
    // both sides, 14 degrees at difficulty 4, with the save number shifting the pattern from level
    // to level.
    yaw.AddKey(t, k == 0 ? 0.0f : reach * std::sin(k * 2.1f + info.saveNumber));
    // The orbit stays between -1 and 9 degrees, so it mostly lifts the camera and hardly dips
    // below rest.
    orbit.AddKey(t, k == 0 ? 0.0f : 4.0f + 5.0f * std::sin(k * 1.3f + info.saveNumber * 0.5f));
  }
  // The loop's keys all lie before the finish, so these closing keys come last and give the rig
  // two seconds after it to settle. The clip's length must reach them.
  yaw.AddKey(seconds + 2.0f, 0.0f);
  orbit.AddKey(seconds + 2.0f, 0.0f);
  clip->SetCurve("", bp::AnimatedProperty::LocalEulerY, yaw);
  clip->SetCurve("", bp::AnimatedProperty::LocalEulerZ, orbit);
  clip->length = seconds + 2.0f;
  return clip;
}

// ------------------------------------------------------------ floor and sky

const bp::BezierPath& CachedSpline(const BuiltinLevelInfo& info) {
  // Splines are built once per save number and kept for the life of the program; a later call with
  // the same number gets the first result even if other fields of info differ. References into a
  // std::map survive later insertions, so returning one is sound.
  static std::map<int, bp::BezierPath> cache;
  auto it = cache.find(info.saveNumber);
  if (it == cache.end()) {
    const LevelPath path = BuiltinLevelPath(info);
    bp::BezierPath spline{std::span<const Vector3>(path.anchors)};
    // The constructor takes positions alone, so the banking is applied anchor by anchor
    // afterwards.
    for (size_t i = 0; i < path.normalAngles.size(); ++i)
      spline.SetAnchorNormalAngle(static_cast<int>(i), path.normalAngles[i]);
    it = cache.emplace(info.saveNumber, std::move(spline)).first;
  }
  return it->second;
}

}  // namespace

// ------------------------------------------------------------ the scene builder

void BuildBuiltinLevelScene(const BuiltinLevelInfo& info) {
  const std::string sceneName = info.sceneName;
  bp::World& world = bp::World::Current();
  // A dark starting colour makes a night level, with stars and denser fog.
  const bool night = info.startValue < 0.7f;

  bp::RenderSettings::skybox = bp::Material::Create(bp::ShaderKind::Sky, Color::white(), sceneName + " Sky");
  std::shared_ptr<bp::Material> stars;
  if (night || info.difficulty >= 5) {
    stars = bp::Material::Create(bp::ShaderKind::Stars, Color::white(), sceneName + " Stars");
    bp::RenderSettings::starLayer = stars;
  }
  bp::RenderSettings::fog = true;
  bp::RenderSettings::fogDensity = night ? 0.008f : 0.005f;

  GameObject* pathObject = world.CreateGameObject("Path");
  auto* creator = pathObject->AddComponent<bp::PathCreator>();
  creator->SetBezierPath(CachedSpline(info));

  AvatarRigOptions options;
  options.speed = info.startSpeed;
  AvatarRig rig = BuildAvatarRig(options);
  // The rig comes first because the follower on it needs the path, and the floor, generator and
  // HUD below need the rig.
  rig.follower->splinePath = creator;
  rig.follower->endOfPathInstruction = bp::EndOfPathInstruction::Stop;

  const Grid table = BuiltinTableOfSave(info.saveNumber);
  const float seconds = BuiltinLevelSeconds(info, table);
  if (rig.camera) {
    // The clip turns the camera's parent, not the camera, so the camera swings round the avatar
    // instead of turning on the spot.
    bp::Transform* cameraRig = rig.camera->transform()->parent();
    auto* animator = cameraRig->gameObject()->AddComponent<bp::Animator>();
    animator->AddState(PathFollower::kCameraAnimationState, CameraFlight(info, seconds));
  }

  // One material is shared by the floor and the level manager, so a change the manager makes to it
  // shows on the floor.
  auto groundMat = bp::Material::Create(bp::ShaderKind::Lit, Color::white(), sceneName + " Ground");
  // The moon's bridge is narrow, so what hangs below it shows.
  BuildTrackFloor(rig.follower, groundMat,
                  {.length = static_cast<float>(info.x.max) + 120.0f, .width = info.floorWidth});

  GameObject* manager = world.CreateGameObject("Level Manager");
  auto* levelManager = manager->AddComponent<LevelManager>();
  levelManager->levelColor = bp::HSVToRGB(info.startHue, 0.7f, info.startValue);
  levelManager->groundMat = groundMat;
  // Null for a bright level below difficulty 5, where no star material was created.
  levelManager->SkyMat2 = stars;

  GameObject* music = world.CreateGameObject("Music");
  auto* source = music->AddComponent<bp::AudioSource>();
  source->SetClip(BuiltinSong(info));
  music->AddComponent<MusicScript>();

  GameObject* generatorObject = world.CreateGameObject("World Generator");
  auto* generator = generatorObject->AddComponent<WorldGenerator>();
  generator->itemTemplates = BuiltinCatalogue();
  generator->renderDistance = info.renderDistance;
  generator->pathFollower = rig.follower;

  // The pause button, pause menu, practice bar, guide line, camera lift and
  // the run's progress.
  LevelHudOptions hud;
  hud.levelLength = BuiltinFinishDistance(table);
  hud.progressKey = sceneName;
  hud.songTitle = BuiltinSongTitle(sceneName);
  hud.songArtist = kBuiltinSongArtist;
  BuildLevelHud(rig, hud);
}

}  // namespace beatpath
