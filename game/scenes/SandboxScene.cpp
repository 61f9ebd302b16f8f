// Sections: the object table · the song · the scene builder.

#include "game/scenes/SandboxScene.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/Drums.h"
#include "engine/audio/synth/Song.h"
#include "engine/audio/synth/SongCache.h"
#include "engine/audio/synth/SynthInstrument.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/path/PathCreator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "game/common/GameWords.h"
#include "game/content/AvatarRig.h"
#include "game/content/Catalogue.h"
#include "game/content/ContentLayers.h"
#include "game/menus/LevelHud.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/BuiltinTables.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"
#include "game/runtime/PathQueries.h"
#include "game/runtime/WorldGenerator.h"
#include "game/scenes/TrackFloor.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::Vector3;

// ------------------------------------------------------------ the object table

namespace {

struct Row {
  int index, x, y, z, angle;
};

std::vector<Row> SandboxRows() {
  std::vector<Row> r;
  auto add = [&](int index, int x, int y = 0, int z = 0, int angle = 0) { r.push_back({index, x, y, z, angle}); };
  // Long blocks (3 units along the path) end to end.
  auto run = [&](int index, int from, int to, int y, int z = 0) {
    for (int x = from; x <= to; x += 3) add(index, x, y, z);
  };

  // Cube: spikes, a slab, a step, pads and orbs met in the air after a pad.
  add(kColorChanger, 5, 14, 0, -210);
  add(kSpike, 16);
  add(kSlab, 24);
  add(kSmallSpike, 30);
  add(kBlock, 36);
  add(kBlock, 37);
  add(kBlock, 38, 1);
  add(kPad, 44);
  add(kOrb, 48, 2);
  add(kSmallPad, 56);
  add(kSmallOrb, 59, 1);
  // A gravity pad under a ceiling, back down through a normal-gravity portal.
  add(kGravityPad, 68);
  run(kLongBlock, 66, 81, 6);
  add(kSpike, 74, 5, 0, 180);
  add(kGravityNormalPortal, 79, 4);
  // A gravity portal, the same way back.
  add(kGravityFlipPortal, 88);
  run(kLongBlock, 87, 99, 6);
  add(kGravityNormalPortal, 96, 4);
  // Orbs after pads: gravity, reverse and slam.
  add(kPad, 104);
  add(kGravityOrb, 107, 2);
  run(kLongBlock, 105, 117, 6);
  add(kGravityNormalPortal, 114, 4);
  add(kPad, 120);
  add(kReverseOrb, 123, 2);
  add(kPad, 128);
  add(kSlamOrb, 131, 2);
  add(kSpikeBall, 137, 0);
  add(kSaw, 143, 3);

  // Rocket, wave and UFO under a ceiling.
  add(kColorChanger, 148, 16, 0, -120);
  add(kRocketPortal, 150);
  run(kLongBlock, 153, 230, 7);
  add(kTallWall, 160, 1);
  add(kTallWall, 168, 7);
  add(kSpike, 170, 4, 0, 180);
  // Wave.
  add(kWavePortal, 180, 2);
  add(kSaw, 190, 5);
  add(kSmallSpike, 196);
  // UFO.
  add(kUfoPortal, 206, 2);
  add(kSpikeBall, 214, 0);
  add(kBlock, 220, 3);
  add(kSpikeBall, 226, 6);
  // Hedron in a corridor of walls, a spike it must turn away from.
  add(kColorChanger, 232, 15, 0, -280);
  add(kCubePortal, 234);
  add(kHedronPortal, 238);
  run(kTallWall, 241, 268, 1, -3);
  run(kTallWall, 241, 268, 1, 3);
  run(kLongBlock, 241, 268, 4);
  add(kSpike, 254);
  add(kCubePortal, 270, 1);
  // Size and speed portals.
  add(kSmallPortal, 276);
  add(kSpike, 284);
  add(kSmallPad, 290);
  add(kNormalSizePortal, 298);
  add(kSpeed1, 304);
  add(kSpeed2, 316);
  add(kSpike, 328);
  add(kSpeed3, 336);
  add(kSpike, 352);
  add(kSpeed1, 362);
  add(kColorChanger, 366, 17, 0, -45);
  add(kFinish, kSandboxFinishDistance);

  // Decorations beside the track.
  for (int x = 20; x <= 380; x += 20) {
    add(kDecoSaw, x, 6, -8);
    add(kDecoBall, x + 10, 9, -10);
    add(kPulser, x + 5, 8, -14);
  }
  add(kBlock, kSentinelDistance);
  std::stable_sort(r.begin(), r.end(), [](const Row& a, const Row& b) { return a.x < b.x; });
  return r;
}

}  // namespace

Grid SandboxTable() {
  const std::vector<Row> rows = SandboxRows();
  Grid grid(static_cast<int>(rows.size()), kLevelGridColumns);
  for (int i = 0; i < grid.rows; ++i) {
    const Row& row = rows[static_cast<size_t>(i)];
    grid.at(i, 0) = row.index;
    grid.at(i, 1) = row.x;
    grid.at(i, 2) = row.y;
    grid.at(i, 3) = row.z;
    grid.at(i, 4) = row.angle;
  }
  return grid;
}

// ------------------------------------------------------------ the song

namespace {

std::shared_ptr<bp::AudioClip> SandboxSong() {
  static std::shared_ptr<bp::AudioClip> clip = [] {
    namespace synth = bp::synth;
    synth::Song song("Sandbox Groove", 128);
    const int kick = song.AddTrack("kick", std::make_shared<synth::Drum>(synth::DrumKind::Kick));
    const int hat = song.AddTrack("hat", std::make_shared<synth::Drum>(synth::DrumKind::HiHat), {.gain = 0.4f});
    const int clap = song.AddTrack("clap", std::make_shared<synth::Drum>(synth::DrumKind::Clap), {.gain = 0.6f});
    const int bass = song.AddTrack("bass", std::make_shared<synth::SynthInstrument>(synth::SynthPatch::Bass()),
                                   {.gain = 0.7f});
    const int bars = 20;
    song.Place(kick, "x... x... x... x...", song.Bar(0), {.repeats = bars});
    song.Place(hat, "..x. ..x. ..x. ..x.", song.Bar(0), {.repeats = bars});
    song.Place(clap, ".... x... .... x...", song.Bar(2), {.repeats = bars - 2});
    song.Place(bass, "A1 - . A1 . A1 C2 - | E2 - . E2 . D2 C2 -", song.Bar(4), {.repeats = (bars - 4) / 2});
    return synth::SongCache::Deferred(std::move(song), 22050);
  }();
  return clip;
}

// ------------------------------------------------------------ the scene builder

void BuildSandbox() {
  bp::World& world = bp::World::Current();

  // Sky and stars, tinted by the level colour.
  bp::RenderSettings::skybox = bp::Material::Create(bp::ShaderKind::Sky, Color::white(), "Sandbox Sky");
  auto stars = bp::Material::Create(bp::ShaderKind::Stars, Color::white(), "Sandbox Stars");
  bp::RenderSettings::starLayer = stars;
  bp::RenderSettings::fog = true;
  bp::RenderSettings::fogDensity = 0.006f;

  // The path: a gentle S through the level and a long straight run beyond.
  GameObject* pathObject = world.CreateGameObject("Path");
  auto* creator = pathObject->AddComponent<bp::PathCreator>();
  const std::array<Vector3, 6> anchors = {Vector3{0, 0, 0},   Vector3{90, 0, 12},  Vector3{180, 4, 0},
                                          Vector3{270, 4, -12}, Vector3{380, 0, 0}, Vector3{2400, 0, 0}};
  creator->SetBezierPath(bp::BezierPath(std::span<const Vector3>(anchors)));

  AvatarRigOptions options;
  options.speed = 10.4f;
  AvatarRig rig = BuildAvatarRig(options);
  rig.follower->splinePath = creator;
  rig.follower->endOfPathInstruction = bp::EndOfPathInstruction::Stop;

  auto groundMat = bp::Material::Create(bp::ShaderKind::Lit, Color::white(), "Sandbox Ground");
  // Tiles a little longer than their spacing, so the curve leaves no gaps.
  BuildTrackFloor(rig.follower, groundMat, {.length = 420.0f, .width = 14.0f, .tile = 6.0f, .overlap = 0.3f});

  GameObject* manager = world.CreateGameObject("Level Manager");
  auto* levelManager = manager->AddComponent<LevelManager>();
  levelManager->levelColor = bp::HSVToRGB(0.6f, 0.7f, 0.9f);
  levelManager->groundMat = groundMat;
  levelManager->SkyMat2 = stars;

  GameObject* music = world.CreateGameObject("Music");
  auto* source = music->AddComponent<bp::AudioSource>();
  source->SetClip(SandboxSong());
  music->AddComponent<MusicScript>();

  GameObject* generatorObject = world.CreateGameObject("World Generator");
  auto* generator = generatorObject->AddComponent<WorldGenerator>();
  generator->itemTemplates = BuiltinCatalogue();
  generator->renderDistance = 36.0f;
  generator->pathFollower = rig.follower;

  // The pause button, pause menu, practice bar, guide line and camera lift.
  BuildLevelHud(rig);
}

}  // namespace

void RegisterSandboxScene() {
  BuiltinTables::Register(scene::kSandbox, SandboxTable);
  bp::SceneManager::Register(scene::kSandbox, BuildSandbox);
}

}  // namespace beatpath
