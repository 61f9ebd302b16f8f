/*
 * Builds the avatar's whole object tree in code: a root with the path follower, a carrier under
 * it, the avatar with its body, collider and player script, and, if asked for, a camera beside the
 * avatar. Small helpers make the child nodes, shapes, trails and emitters, and the builder stores
 * the results in the player's fields. All five shapes are made up front and a single one is
 * switched on. The death and win effects are made as templates and handed to the player.
 */
#include "game/content/AvatarRig.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/content/ContentLayers.h"
#include "game/content/OutlineHull.h"
#include "game/content/Palette.h"
#include "game/player/ContactRelay.h"
#include "game/player/PlayerScript.h"
#include "game/player/PlayerScriptEditor.h"
#include "game/player/TriggerScripts.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::Mesh;
using bp::Vector3;

namespace {

// The layer is copied once, at creation, so a parent must have its own layer set before its
// children are made.
GameObject* Child(GameObject* parent, const char* name, Vector3 position = {}) {
  GameObject* go = bp::World::Current().CreateGameObject(name, parent->transform());
  go->layer = parent->layer;
  go->transform()->SetLocalPosition(position);
  return go;
}

// Makes two nodes: the outer one is unscaled and is what gets switched on and off, the inner one
// carries scale and turn. Whatever is later hung on the outer node is therefore not stretched with
// the mesh. The shape is returned inactive.
GameObject* Shape(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 scale,
                  Vector3 euler = {}) {
  GameObject* shape = Child(parent, name);
  GameObject* body = Child(shape, "Mesh");
  body->transform()->SetLocalScale(scale);
  body->transform()->SetLocalEulerAngles(euler);
  auto mat = Palette::Lit(name, color, 0.35f);
  body->AddComponent<bp::MeshRenderer>(mesh, mat);
  OutlineHull::Add(body, mesh, Palette::kOutlineThickness);
  shape->SetActive(false);
  return shape;
}

bp::TrailRenderer* Trail(GameObject* avatar, const char* name, Color color) {
  GameObject* go = Child(avatar, name);
  auto* trail = go->AddComponent<bp::TrailRenderer>();
  // Zero time and no emission: the trail draws nothing until other code sets both.
  trail->time = 0.0f;
  trail->emitting = false;
  trail->startWidth = 0.45f;
  trail->startColor = color;
  // Same colour with zero alpha, so the tail fades out without shifting toward another hue.
  trail->endColor = Color{color.r, color.g, color.b, 0};
  return trail;
}

// Sets the values the emitters share; callers override what differs after the call.
bp::ParticleSystem* Emitter(GameObject* go, Color color, float rate) {
  auto* ps = go->AddComponent<bp::ParticleSystem>();
  ps->sharedMaterial = bp::Material::Create(bp::ShaderKind::Additive, color, "Avatar Particles");
  ps->startColor = color;
  ps->emissionRate = rate;
  // World space leaves emitted particles where they were born while the avatar moves on.
  ps->simulationSpace = bp::ParticleSpace::World;
  ps->startSpeed = 2.0f;
  ps->startLifetime = 0.4f;
  ps->startSize = 0.15f;
  return ps;
}

}  // namespace

GameObject* DeathEffectTemplate() {
  GameObject* fx = bp::World::Current().CreateTemplate("Death Effect");
  fx->AddComponent<DeathScript>();
  GameObject* fragments = bp::World::Current().CreateGameObject("Fragments", fx->transform());
  auto* shards = Emitter(fragments, Color{1, 1, 1, 1}, 0.0f);
  shards->loop = false;
  // With a rate of 0 and no loop, this burst is the sole source: 40 shards at the start, then
  // none.
  shards->bursts = {{0.0f, 40}};
  shards->shape = bp::ParticleShape::Sphere;
  shards->startSpeed = 9.0f;
  shards->startLifetime = 0.9f;
  shards->startSize = 0.3f;
  shards->gravityModifier = 1.5f;
  GameObject* ringObject = bp::World::Current().CreateGameObject("Ring", fx->transform());
  auto* ring = Emitter(ringObject, Color{1, 0.9f, 0.6f, 1}, 0.0f);
  ring->loop = false;
  ring->bursts = {{0.0f, 60}};
  ring->shape = bp::ParticleShape::Circle;
  ring->startSpeed = 7.0f;
  ring->startLifetime = 0.5f;
  ring->randomness = 0.0f;
  return fx;
}

GameObject* WinEffectTemplate() {
  GameObject* fx = bp::World::Current().CreateTemplate("Win Effect");
  fx->AddComponent<WinScript>();
  GameObject* light = bp::World::Current().CreateGameObject("Burst", fx->transform());
  auto* burst = Emitter(light, Color{1, 1, 0.8f, 1}, 0.0f);
  burst->loop = false;
  // A second, smaller burst follows 0.3 s after the first, 180 particles in all.
  burst->bursts = {{0.0f, 120}, {0.3f, 60}};
  burst->shape = bp::ParticleShape::Sphere;
  burst->startSpeed = 12.0f;
  burst->startLifetime = 1.2f;
  burst->startSize = 0.4f;
  return fx;
}

AvatarRig BuildAvatarRig(const AvatarRigOptions& options) {
  bp::World& world = bp::World::Current();
  AvatarRig rig;
  rig.root = world.CreateGameObject("Player Root");
  rig.carrier = world.CreateGameObject("gfx", rig.root->transform());
  rig.follower = rig.root->AddComponent<PathFollower>();
  rig.follower->speed = options.speed;
  rig.follower->waitForClick = options.waitForClick;
  rig.follower->gfx = rig.carrier;

  // The avatar's own z axis points to the track's right (the axis it rolls
  // about), its x axis backwards along the path, its y axis up.
  GameObject* avatar = world.CreateGameObject("Player", rig.carrier->transform());
  avatar->SetTag("Player");
  // Set before the first Child call below, since the children copy it.
  avatar->layer = kPlayerLayer;
  avatar->transform()->SetLocalEulerAngles({0, 90, 0});
  rig.avatar = avatar;
  auto* body = avatar->AddComponent<bp::Rigidbody>();
  auto* box = avatar->AddComponent<bp::BoxCollider>();
  box->size = {1, 1, 1};
  PlayerScript* player = options.editorPlayer ? avatar->AddComponent<PlayerScriptEditor>()
                                              : avatar->AddComponent<PlayerScript>();
  rig.player = player;
  player->rb = body;
  player->CubeCollider = box;
  player->groundLayer = kGroundMask;
  // Half a unit down and up from the centre, which puts the two checks on the bottom and top faces
  // of the unit box.
  player->groundCheck = Child(avatar, "Ground Check", {0, -0.5f, 0})->transform();
  player->ceilingCheck = Child(avatar, "Ceiling Check", {0, 0.5f, 0})->transform();
  player->playerRoot = rig.root;

  GameObject* gfx = Child(avatar, "Body");
  player->gfx = gfx;
  const Color* hue = Palette::kShape;
  player->shapes[kCube] = Shape(gfx, "Cube", Mesh::Cube(), hue[kCube], {0.95f, 0.95f, 0.95f});
  // Pointed shapes point along +y; the nose goes to the direction of travel (local -x).
  GameObject* rocket = Shape(gfx, "Rocket", Mesh::Cone(), hue[kRocket], {0.6f, 1.1f, 0.6f}, {0, 0, 90});
  player->shapes[kRocket] = rocket;
  GameObject* wave = Shape(gfx, "Wave", Mesh::Chevron(), hue[kWave], {0.6f, 0.6f, 0.6f}, {0, 180, 0});
  player->shapes[kWave] = wave;
  player->shapes[kHedron] = Shape(gfx, "Hedron", Mesh::Icosahedron(), hue[kHedron], {0.95f, 0.95f, 0.95f});
  // A flat solid disc (seen from above and below alike) under a glass dome.
  GameObject* ufo = Shape(gfx, "UFO", Mesh::Cylinder(), hue[kUfo], {1.1f, 0.2f, 1.1f});
  // Hung on the UFO's unscaled outer node, so the disc's flattening to 0.2 does not squash the
  // dome.
  GameObject* dome = Child(ufo, "Dome", {0, 0.08f, 0});
  dome->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
  dome->AddComponent<bp::MeshRenderer>(Mesh::Dome(), Palette::Glow("UFO Dome", Color{0.7f, 0.95f, 1.0f, 1}));
  OutlineHull::Add(dome, Mesh::Dome(), Palette::kOutlineThickness);
  player->shapes[kUfo] = ufo;
  // An index outside 0 to 4 falls back to 0, so 5 or -1 starts as the cube instead of reading past
  // the shapes.
  const int start = options.startShape >= 0 && options.startShape < 5 ? options.startShape : 0;
  player->shapes[static_cast<size_t>(start)]->SetActive(true);

  // The wave's small solid box gives it its contacts with walls and hazards,
  // and (tagged like the avatar) with pads, orbs, portals and the finish.
  wave->SetTag("Player");
  // Placed on the outer node, so its size stays 0.25 and is not shrunk by the mesh's scale of 0.6.
  auto* waveBox = wave->AddComponent<bp::BoxCollider>();
  waveBox->size = {0.25f, 0.25f, 0.25f};
  wave->AddComponent<ContactRelay>();

  // Local +x is backwards, so the flame sits at the rocket's tail. As a child of the rocket shape
  // it is switched along with it.
  GameObject* flame = Child(rocket, "Ship Particles", {0.55f, 0, 0});
  Emitter(flame, Color{1.0f, 0.6f, 0.2f, 1}, 40.0f)->shape = bp::ParticleShape::Cone;
  flame->transform()->SetLocalEulerAngles({0, 90, 0});
  player->shipParticles = flame;

  GameObject* run = Child(avatar, "Run Particles", {0.4f, -0.45f, 0});
  // The rate of 0 keeps this emitter silent until other code raises it, unlike the sparkle below,
  // which emits 4 a second from the start.
  Emitter(run, hue[kCube], 0.0f)->shape = bp::ParticleShape::Hemisphere;
  player->runParticles = run;
  GameObject* sparkle = Child(avatar, "Particles");
  Emitter(sparkle, Color{1, 1, 1, 1}, 4.0f)->shape = bp::ParticleShape::Hemisphere;
  player->particles = sparkle;

  player->rocketTrail = Trail(avatar, "Rocket Trail", hue[kRocket]);
  player->waveTrail = Trail(avatar, "Wave Trail", hue[kWave]);
  player->hedronTrail = Trail(avatar, "Hedron Trail", hue[kHedron]);
  player->ufoTrail = Trail(avatar, "UFO Trail", hue[kUfo]);

  player->DeathFX = DeathEffectTemplate();
  player->WinFX = WinEffectTemplate();

  // Without this option neither camera field is assigned here, so a caller that wants a view must
  // supply its own camera.
  if (options.withCamera) {
    GameObject* cam = BuildCameraRig(rig.carrier).camera;
    player->cam = cam;
    rig.camera = cam;
  }
  return rig;
}

CameraRig BuildCameraRig(GameObject* carrier) {
  // The avatar sits in the left third of the picture.
  CameraRig rig;
  // Hung on the carrier, not on the avatar, so the camera travels along the path but does not
  // follow the avatar's own jumps and rolls.
  rig.pivot = Child(carrier, "Camera Rig");
  rig.camera = Child(rig.pivot, "Main Camera", {13.0f, 3.5f, 5.5f});
  rig.camera->SetTag("MainCamera");
  // Both points are in the pivot's space, as LookRotation's result is set as a local rotation. The
  // direction is (0, 1, 6) - (13, 3.5, 5.5) = (-13, -2.5, 0.5): across the track, slightly down
  // and a little forward. The aim point lies 6 units ahead of the carrier, which pushes the avatar
  // off the picture's centre.
  const Vector3 look = Vector3{0.0f, 1.0f, 6.0f} - rig.camera->transform()->localPosition();
  rig.camera->transform()->SetLocalRotation(bp::Quaternion::LookRotation(look, Vector3::up()));
  rig.camera->AddComponent<bp::Camera>()->fieldOfView = 55.0f;
  return rig;
}

}  // namespace beatpath
