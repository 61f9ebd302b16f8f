// Catalogue sections: part helpers · solid blocks · hazards · pads and orbs ·
// portals · finish and colour changers · decorations · the two lists.

#include "game/content/Catalogue.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/GameWords.h"
#include "game/content/ContentLayers.h"
#include "game/content/OutlineHull.h"
#include "game/content/Palette.h"
#include "game/player/PlayerScript.h"
#include "game/player/TriggerScripts.h"
#include "game/runtime/AmbientScripts.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/ItemScript.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::Mesh;
using bp::Vector3;

namespace {

// ------------------------------------------------------------ part helpers

struct Materials {
  // Blocks and hazards in the colour scheme in use (the settings switch it).
  // Dark with bright lines along the edges, so a block reads on any level colour.
  std::shared_ptr<bp::Material> blockBody = [] {
    auto m = Palette::SchemeMaterial(Palette::SchemeRole::BlockBody, "Block");
    m->edgeLineWidth = 0.03f;
    return m;
  }();
  std::shared_ptr<bp::Material> hazardBody = Palette::SchemeMaterial(Palette::SchemeRole::HazardBody, "Hazard");
  std::shared_ptr<bp::Material> hazardGlow = Palette::SchemeMaterial(Palette::SchemeRole::HazardGlow, "Hazard Glow");
  std::shared_ptr<bp::Material> finish = Palette::Glow("Finish", Palette::kFinish);
  // Softly shaded, so a decoration stays close to the sky behind it.
  std::shared_ptr<bp::Material> deco = [] {
    auto m = Palette::Lit("Decoration", Palette::kDecoration, 0.3f);
    m->edgeDarkening = 0.15f;
    return m;
  }();
  std::shared_ptr<bp::Material> pulser = Palette::Glow("Pulser", Color{0.9f, 0.95f, 1.0f, 1});
  std::shared_ptr<bp::Material> effectSphere =
      bp::Material::Create(bp::ShaderKind::Additive, Color{1, 1, 1, 0.6f}, "Effect Sphere");
};

// The set is built on the first call and shared afterwards, so no material is made before
// something needs one. Changing a material here changes everything that uses it.
Materials& Mats() {
  static Materials m;
  return m;
}

// Each catalogue object starts here, as a template with an ItemScript. A null tag leaves the
// default tag in place. Builders put their colliders on this root, so the layer given here is the
// one collisions see, while the drawn parts sit on kDecorLayer.
GameObject* Root(const char* name, const char* tag, int layer) {
  GameObject* go = bp::World::Current().CreateTemplate(name);
  if (tag) go->SetTag(tag);
  go->layer = layer;
  go->AddComponent<ItemScript>();
  return go;
}

// Adds a drawn child without a collider, so a part can spin or differ in size without changing
// what the avatar touches. The placement is local: a part hung under a scaled part takes on that
// scale too.
GameObject* Part(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<bp::Material> material, Vector3 position, Vector3 scale,
                 Vector3 euler = {0, 0, 0}) {
  GameObject* go = bp::World::Current().CreateGameObject(name, parent->transform());
  go->layer = kDecorLayer;
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<bp::MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

// Blocks and hazards pass false for trigger and get solid boxes, with hazards told apart by tag
// and layer. Pads, orbs, framed portals and the finish pass true, so the avatar passes through
// them.
bp::BoxCollider* Box(GameObject* go, Vector3 center, Vector3 size, bool trigger) {
  auto* box = go->AddComponent<bp::BoxCollider>();
  box->center = center;
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

// A burst of light shown when a trigger fires (inactive until then).
GameObject* Burst(GameObject* parent, Color color, int count) {
  GameObject* go = bp::World::Current().CreateGameObject("On Hit", parent->transform());
  auto* ps = go->AddComponent<bp::ParticleSystem>();
  ps->sharedMaterial = bp::Material::Create(bp::ShaderKind::Additive, color, "Burst");
  ps->startColor = color;
  ps->loop = false;
  ps->duration = 0.5f;
  ps->emissionRate = 0.0f;
  ps->bursts = {{0.0f, count}};
  ps->shape = bp::ParticleShape::Sphere;
  ps->startSpeed = 6.0f;
  ps->startLifetime = 0.5f;
  ps->startSize = 0.25f;
  go->SetActive(false);
  return go;
}

// Several placed copies of meshes as one mesh (one renderer instead of many).
struct MeshPiece {
  const bp::Mesh* mesh;
  Vector3 centre;
  Vector3 scale;
  bp::Quaternion rotation = bp::Quaternion::identity();
};
// Each vertex is scaled, then rotated, then moved to the piece's centre. Indices shift by the
// vertices already present: after a first piece of 80 vertices, the second piece's index 0 becomes
// 80. The pieces hold bare pointers, so their meshes must live until this returns.
std::shared_ptr<Mesh> Merged(const char* name, const std::vector<MeshPiece>& pieces) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  for (const MeshPiece& piece : pieces) {
    const Mesh& from = *piece.mesh;
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (size_t i = 0; i < from.vertices.size(); ++i) {
      mesh->vertices.push_back(piece.centre + piece.rotation * Vector3::Scale(from.vertices[i], piece.scale));
      // Normals are turned but not scaled. That is exact for uniform scales and for boxes
      // stretched along their own axes, the two cases used here; a slope under an uneven scale
      // would be lit wrongly. Pieces must agree on having normals and uv, or later entries would
      // no longer line up with their vertices.
      if (i < from.normals.size()) mesh->normals.push_back(piece.rotation * from.normals[i]);
      if (i < from.uv.size()) mesh->uv.push_back(from.uv[i]);
    }
    for (uint32_t index : from.triangles) mesh->triangles.push_back(base + index);
  }
  mesh->MarkModified();
  return mesh;
}

// A unit cube without the two faces looking along `axis`.
std::shared_ptr<Mesh> CubeWithoutEnds(Vector3 axis) {
  // Judges each triangle by the normal of its first corner, which relies on every cube face having
  // flat normals of its own. With x as the axis, the end faces give a dot product of 1 or -1 and
  // are dropped, while the side faces give 0 and stay. Kept corners are copied one by one, so no
  // vertex of a dropped face is left over.
  const Mesh& cube = *Mesh::Cube();
  auto mesh = std::make_shared<Mesh>();
  for (size_t i = 0; i + 2 < cube.triangles.size(); i += 3) {
    if (std::abs(Vector3::Dot(cube.normals[cube.triangles[i]], axis)) > 0.5f) continue;
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t v = cube.triangles[i + k];
      mesh->triangles.push_back(static_cast<uint32_t>(mesh->vertices.size()));
      mesh->vertices.push_back(cube.vertices[v]);
      mesh->normals.push_back(cube.normals[v]);
      mesh->uv.push_back(cube.uv[v]);
    }
  }
  return mesh;
}

// ------------------------------------------------------------ solid blocks

GameObject* SolidBlock(const char* name, Vector3 size) {
  // The block's own position is its centre: the wall rule measures from it.
  GameObject* go = Root(name, "Wall", kGroundLayer);
  // The drawn cube and the solid box share one size and centre, so the avatar meets the block
  // where it is seen. The 0.5 high slab spans y from -0.25 to 0.25.
  Part(go, "Body", Mesh::Cube(), Mats().blockBody, {0, 0, 0}, size);
  Box(go, {0, 0, 0}, size, false);
  return go;
}

// ------------------------------------------------------------ hazards

// Every hazard, on the floor or the ceiling, spike or saw: a light body
// ringed by a warning-red rim that shows from every side. The rim's colour
// is the scheme's hazard glow, so a colour scheme recolours all of them.
constexpr float kHazardRim = 0.09f;

GameObject* HazardBody(GameObject* parent, const char* name, const std::shared_ptr<Mesh>& mesh, Vector3 position,
                       Vector3 scale, Vector3 euler = {0, 0, 0}) {
  // The rim is made from the same mesh and added to the body. The body is returned so that a
  // caller can attach a spinning script to it, leaving the root and its collider still.
  GameObject* body = Part(parent, name, mesh, Mats().hazardBody, position, scale, euler);
  OutlineHull::Add(body, mesh, kHazardRim, Mats().hazardGlow);
  return body;
}

GameObject* SpikeHazard(const char* name, float height) {
  // Both spikes stand on y = -0.5, the bottom of a unit block centred on the origin. The box
  // covers 0.1 to 0.7 of the height above that: y from -0.4 to 0.2 for height 1, and from -0.45 to
  // -0.15 for height 0.5.
  GameObject* go = Root(name, "Hazard", kHazardLayer);
  const float base = -0.5f;
  HazardBody(go, "Spike", Mesh::Spike(), {0, base + height * 0.5f, 0}, {0.8f, height, 0.8f});
  // A forgiving core: the tip kills, the flanks near the base do not.
  Box(go, {0, base + height * 0.4f, 0}, {0.3f, height * 0.6f, 0.3f}, false);
  return go;
}

GameObject* SawHazard() {
  GameObject* go = Root("Sawblade", "Hazard", kHazardLayer);
  // The disc faces the track's right, where the camera stands.
  GameObject* blade = HazardBody(go, "Blade", Mesh::Sawblade(), {0, 0, 0}, {1.6f, 1.6f, 1.6f}, {0, 90, 0});
  // The script is on the blade and not on the root, so the hit box does not turn with the disc.
  // The hub hangs under the blade, so it turns along and takes its scale: 0.35 times 1.6 gives
  // 0.56.
  blade->AddComponent<SawbladeScript>();
  Part(blade, "Hub", Mesh::Disc(), Mats().hazardGlow, {0, 0, -0.08f}, {0.35f, 0.35f, 0.35f}, {-90, 0, 0});
  Box(go, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, false);
  return go;
}

GameObject* SpikeBallHazard() {
  GameObject* go = Root("Spike Ball", "Hazard", kHazardLayer);
  GameObject* ball = HazardBody(go, "Ball", Mesh::SpikeBall(), {0, 0, 0}, {1.2f, 1.2f, 1.2f});
  ball->AddComponent<SpikeballScript>();
  Box(go, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, false);
  return go;
}

// ------------------------------------------------------------ pads and orbs

GameObject* PadTemplate(const char* name, Color color, float jumpHeight, bool gravity) {
  // The pad lies at the bottom of its cell. The plate fills y from -0.5 to -0.4 and the trigger
  // from -0.5 to -0.1, so the avatar is caught up to 0.3 above the plate.
  GameObject* go = Root(name, nullptr, kTriggerLayer);
  auto glow = Palette::Glow(name, color);
  Part(go, "Plate", Mesh::Cube(), glow, {0, -0.45f, 0}, {0.9f, 0.1f, 0.9f});
  Part(go, "Halo", Mesh::Dome(), bp::Material::Create(bp::ShaderKind::Additive, color * 0.6f, "Pad Halo"),
       {0, -0.4f, 0}, {0.8f, 0.3f, 0.8f})
      ->AddComponent<SongPulse>();
  Box(go, {0, -0.3f, 0}, {0.9f, 0.4f, 0.9f}, true);
  auto* pad = go->AddComponent<PadScript>();
  pad->jumpHeight = jumpHeight;
  pad->gravityChange = gravity;
  pad->onHit = Burst(go, color, 16);
  return go;
}

GameObject* OrbTemplate(const char* name, Color color, float jumpHeight) {
  // Builds the plain jump orb; the special orbs start from it and set a switch on its script
  // afterwards. The trigger is 1.2 wide on each axis against a core of 0.55, so the avatar can use
  // the orb without meeting its core.
  GameObject* go = Root(name, nullptr, kTriggerLayer);
  auto glow = Palette::Glow(name, color);
  Part(go, "Core", Mesh::Sphere(), glow, {0, 0, 0}, {0.55f, 0.55f, 0.55f})->AddComponent<SongPulse>();
  auto ringMat = bp::Material::Create(bp::ShaderKind::Additive, color, "Orb Ring");
  GameObject* ring1 = Part(go, "Ring 1", Mesh::Ring(), ringMat, {0, 0, 0}, {1.0f, 1.0f, 1.0f});
  GameObject* ring2 = Part(go, "Ring 2", Mesh::Ring(), ringMat, {0, 0, 0}, {0.85f, 0.85f, 0.85f}, {0, 90, 0});
  Box(go, {0, 0, 0}, {1.2f, 1.2f, 1.2f}, true);
  auto* orb = go->AddComponent<OrbScript>();
  orb->jumpHeight = jumpHeight;
  orb->ring1 = ring1;
  orb->ring2 = ring2;
  orb->onHit = Burst(go, color, 20);
  GameObject* sparks = bp::World::Current().CreateGameObject("Particles", go->transform());
  auto* ps = sparks->AddComponent<bp::ParticleSystem>();
  // Unlike the burst, this object stays active, so it must be kept from playing by itself when the
  // orb appears. The orb script is handed it through myParticles to start it.
  ps->playOnAwake = false;
  ps->loop = false;
  ps->emissionRate = 0.0f;
  ps->bursts = {{0.0f, 24}};
  ps->shape = bp::ParticleShape::Circle;
  ps->startColor = color;
  ps->sharedMaterial = ringMat;
  orb->myParticles = ps;
  return go;
}

// ------------------------------------------------------------ portals

GameObject* PortalFrame(const char* name, Color color) {
  // Makes what the ringed portals share but adds no PortalScript, so each caller must add and fill
  // in its own. The trigger spans x from -3 to 3 and y from -2.5 to 4.5, but only one unit along
  // the track.
  GameObject* go = Root(name, nullptr, kTriggerLayer);
  auto glow = Palette::Glow(name, color);
  // Seen face-on from the camera on the track's right.
  Part(go, "Ring", Mesh::Ring(), glow, {0, 1.0f, 0}, {1.8f, 4.6f, 1.8f}, {0, -90, 0});
  Part(go, "Veil", Mesh::Quad(), bp::Material::Create(bp::ShaderKind::Additive, color * 0.25f, "Veil"),
       {0, 1.0f, 0}, {1.4f, 4.2f, 1.0f}, {0, -90, 0});
  // Wide across the track, so a hedron on a side wall passes through too,
  // and tall, so a flier cannot slip over or under it.
  Box(go, {0, 1.0f, 0}, {6.0f, 7.0f, 1.0f}, true);
  return go;
}

GameObject* ShapePortal(const char* name, int shape) {
  // The shape number picks both colour and icon with no range check, so it must be 0 to 4. The
  // icons must follow the order of the shape constants, or a portal would show one body and switch
  // to another.
  GameObject* go = PortalFrame(name, Palette::kShape[shape]);
  // The avatar's body in that shape floats inside the ring.
  static const std::shared_ptr<Mesh> icons[5] = {Mesh::Cube(), Mesh::Cone(), Mesh::Chevron(), Mesh::Icosahedron(),
                                                 Mesh::Dome()};
  Part(go, "Icon", icons[shape], Palette::Glow("Icon", Palette::kShape[shape]), {0, 1.0f, 0}, {0.5f, 0.5f, 0.5f});
  auto* portal = go->AddComponent<PortalScript>();
  portal->portalFunction = PortalFunction::Shape;
  portal->shape = shape;
  portal->onHit = Burst(go, Palette::kShape[shape], 24);
  portal->createOnHit = EffectSphereTemplate();
  return go;
}

GameObject* SizePortal(const char* name, float size, Color color) {
  // The size given to the script also scales the icon, so the sign shows the result: 0.5 draws a
  // cube of 0.3 and 1.0 one of 0.6.
  GameObject* go = PortalFrame(name, color);
  Part(go, "Icon", Mesh::Cube(), Palette::Glow("Icon", color), {0, 1.0f, 0},
       Vector3{0.6f, 0.6f, 0.6f} * size);
  auto* portal = go->AddComponent<PortalScript>();
  portal->portalFunction = PortalFunction::Size;
  portal->size = size;
  portal->onHit = Burst(go, color, 24);
  return go;
}

GameObject* GravityPortal(const char* name, float sign, Color color) {
  // The flip portal passes 1 and the normal gravity portal -1, which is easy to get the wrong way
  // round. The same value turns the arrow, by 90 degrees for zero and above and by -90 below, so
  // sign and script stay in step.
  GameObject* go = PortalFrame(name, color);
  // An arrow showing where gravity will pull.
  Part(go, "Arrow", Mesh::Chevron(), Palette::Glow("Arrow", color), {0, 1.0f, 0}, {0.8f, 0.8f, 0.8f},
       {0, -90, sign >= 0 ? 90.0f : -90.0f});
  auto* portal = go->AddComponent<PortalScript>();
  portal->portalFunction = PortalFunction::Gravity;
  portal->gravitySign = sign;
  portal->onHit = Burst(go, color, 24);
  return go;
}

GameObject* SpeedPortal(const char* name, float speed, int arrows) {
  GameObject* go = Root(name, nullptr, kTriggerLayer);
  auto glow = Palette::Glow(name, Palette::kSpeed);
  // The arrows stand 0.7 apart along the track, with the row centred on the portal: one at 0, two
  // at -0.35 and 0.35, three at -0.7, 0 and 0.7.
  for (int i = 0; i < arrows; ++i)
    Part(go, "Arrow", Mesh::Chevron(), glow, {0, 1.0f, -0.35f * (arrows - 1) + 0.7f * i}, {1.4f, 1.4f, 1.4f},
         {0, -90, 0});
  auto* portal = go->AddComponent<PortalScript>();
  portal->portalFunction = PortalFunction::Speed;
  portal->speed = speed;
  // The flash every speed portal shows; all flashes share the tag "WhiteFX".
  portal->SpdPortalFxMat = bp::Material::Create(bp::ShaderKind::Additive, Color{1, 1, 1, 0}, "Speed Flash");
  GameObject* flash = bp::World::Current().CreateGameObject("Flash", go->transform());
  flash->SetTag("WhiteFX");
  flash->transform()->SetLocalPosition({0, 1.0f, 0});
  flash->transform()->SetLocalScale({3.0f, 6.0f, 1.0f});
  flash->transform()->SetLocalEulerAngles({0, -90, 0});
  // The quad and the script's SpdPortalFxMat are the same material, so a colour the script sets
  // there shows on the quad. A separate material here would break that link.
  flash->AddComponent<bp::MeshRenderer>(Mesh::Quad(), portal->SpdPortalFxMat);
  flash->SetActive(false);
  portal->onHit = flash;
  return go;
}

// ------------------------------------------------------------ finish and colour changers

GameObject* FinishTemplate() {
  // The trigger reaches far past the drawn gate: y from -20 to 40 and x from -20 to 20. It is only
  // one unit deep along the track, so the win still comes at the gate.
  GameObject* go = Root("Finish", "Finish", kTriggerLayer);
  auto& m = Mats();
  Part(go, "Gate", Mesh::MakeFrame(3.0f, 8.0f, 0.25f, 0.25f), m.finish, {0, 3.5f, 0}, {1, 1, 1}, {0, -90, 0});
  Part(go, "Glow", Mesh::Quad(), bp::Material::Create(bp::ShaderKind::Additive, Color{1, 1, 0.7f, 0.35f}, "Gate"),
       {0, 3.5f, 0}, {2.6f, 7.6f, 1}, {0, -90, 0});
  // Tall and wide, so the avatar wins at any height or offset.
  Box(go, {0, 10.0f, 0}, {40.0f, 60.0f, 1.0f}, true);
  auto* finish = go->AddComponent<FinishScript>();
  finish->onHit = Burst(go, Palette::kFinish, 80);
  return go;
}

// The built-in version is the script alone, with nothing to see. The editor version has its own
// script and a picture that starts inactive, and the script is handed both the picture and its
// sprite renderer.
GameObject* ColorChangerTemplate(bool editor) {
  GameObject* go = Root("Color Changer", nullptr, kDecorLayer);
  if (!editor) {
    go->AddComponent<ColorChanger>();
    return go;
  }
  auto* changer = go->AddComponent<ColorChangerEditor>();
  GameObject* picture = bp::World::Current().CreateGameObject("Picture", go->transform());
  auto* sprite = picture->AddComponent<bp::SpriteRenderer>();
  sprite->size = {0.8f, 0.8f};
  // Placed objects face +x along the path; turned about y, the picture faces the flat editor's camera.
  picture->transform()->SetLocalEulerAngles({0, -90, 0});
  picture->SetActive(false);
  changer->gfx = picture;
  changer->spriteRenderer = sprite;
  return go;
}

// ------------------------------------------------------------ decorations

// Decorations stand well behind the track (the side away from the camera),
// in a dim shade of the level colour and in shapes no hazard has: a spoked wheel that spins
// and a round many-faced gem that tumbles.
constexpr float kDecorationBehind = -12.0f;  // along the placed object's own x, the track's right

// Built once and shared by the wheels. Each spoke crosses the whole ring, so three of them 60
// degrees apart look like six arms. A spoke 0.92 long ends 0.46 from the centre, just past the
// ring's inner edge at 0.5 - 0.05 = 0.45, which hides its open ends. The ring and spoke are static
// so that the bare pointers in the pieces stay valid.
std::shared_ptr<Mesh> WheelMesh() {
  static const std::shared_ptr<Mesh> wheel = [] {
    // Well behind the track a wheel is a few dozen pixels wide: a ring of
    // 20 by 4 faces (a diamond tube, lit on two sides) reads as round there,
    // with a fifth of the triangles of the shared 40 by 10 one.
    static const std::shared_ptr<Mesh> ring = Mesh::MakeRing(0.5f, 0.05f, 20, 4);
    std::vector<MeshPiece> pieces{{ring.get(), {0, 0, 0}, {1, 1, 1}}};
    // The spokes' ends are inside the ring.
    static const std::shared_ptr<Mesh> spoke = CubeWithoutEnds({1, 0, 0});
    for (float angle : {0.0f, 60.0f, 120.0f})
      pieces.push_back({spoke.get(), {0, 0, 0}, {0.92f, 0.05f, 0.05f}, bp::Quaternion::Euler(0, 0, angle)});
    return Merged("Wheel", pieces);
  }();
  return wheel;
}

GameObject* DecoSaw() {
  GameObject* go = Root("Deco Sawblade", nullptr, kDecorLayer);
  GameObject* wheel =
      Part(go, "Wheel", WheelMesh(), Mats().deco, {kDecorationBehind, 0, 0}, {2.5f, 2.5f, 2.5f}, {0, 90, 0});
  // On the wheel and not on the root, whose origin is 12 units away: turning the root would swing
  // the wheel round in a wide circle instead of spinning it in place. With no collider, it can
  // share the hazard's script and still not be hit.
  wheel->AddComponent<SawbladeScript>();
  return go;
}

GameObject* DecoBall() {
  GameObject* go = Root("Deco Spike Ball", nullptr, kDecorLayer);
  GameObject* gem = Part(go, "Gem", Mesh::Dodecahedron(), Mats().deco, {kDecorationBehind, 0, 0}, {1.8f, 1.8f, 1.8f});
  gem->AddComponent<SpikeballScript>();
  return go;
}

GameObject* PulserTemplate() {
  GameObject* go = Root("Pulser", nullptr, kDecorLayer);
  GameObject* pulse = bp::World::Current().CreateGameObject("Pulse", go->transform());
  pulse->AddComponent<VolumeGetter>();
  // The song's loudness is a small number; the body is large so the pulse
  // reads. It glows in a light tint of the level colour, behind the track
  // with the other decorations.
  pulse->transform()->SetLocalPosition({kDecorationBehind, 0, 0});
  // The offset is on Pulse and the size on the body below it, so a scale set on Pulse resizes the
  // body without moving it. At a Pulse scale of 0.2 the body is drawn at 1.2. With the offset on
  // the body, that scale would also pull it in from 12 units to 2.4.
  Part(pulse, "Body", Mesh::Octahedron(), Mats().pulser, {0, 0, 0}, {6, 6, 6});
  return go;
}

}  // namespace

// ------------------------------------------------------------ public

const std::shared_ptr<bp::Material>& DecorationMaterial() { return Mats().deco; }
const std::shared_ptr<bp::Material>& PulserMaterial() { return Mats().pulser; }

// Made without Root, so it carries no ItemScript. Each call makes another template, but they share
// one material.
GameObject* EffectSphereTemplate() {
  GameObject* go = bp::World::Current().CreateTemplate("Effect Sphere");
  go->AddComponent<bp::MeshRenderer>(Mesh::Sphere(), Mats().effectSphere);
  go->AddComponent<EffectSphereScript>();
  return go;
}

GameObject* MakeItemTemplate(ItemKind kind) {
  using K = ItemKind;
  // There is no default case, so a compiler can warn when a new kind is left out; a value outside
  // the enum ends in null. A new kind also needs an entry in a list below and a word in
  // CatalogueKindText.
  switch (kind) {
    case K::Block: return SolidBlock("Block", {1, 1, 1});
    case K::Slab: return SolidBlock("Slab", {1, 0.5f, 1});
    // Sizes are across the track, up, and along the track. This block covers z from -1.5 to 1.5
    // around its position; the Tall Wall is as long and covers y from -2 to 2.
    case K::LongBlock: return SolidBlock("Long Block", {1, 1, 3});
    case K::TallWall: return SolidBlock("Tall Wall", {1, 4, 3});
    case K::Spike: return SpikeHazard("Spike", 1.0f);
    case K::SmallSpike: return SpikeHazard("Small Spike", 0.5f);
    case K::Sawblade: return SawHazard();
    case K::SpikeBall: return SpikeBallHazard();
    case K::Pad: return PadTemplate("Jump Pad", Palette::kJump, 2.0f, false);
    case K::SmallPad: return PadTemplate("Small Pad", Palette::kSmallJump, 1.2f, false);
    case K::GravityPad: return PadTemplate("Gravity Pad", Palette::kGravity, 2.0f, true);
    case K::Orb: return OrbTemplate("Jump Orb", Palette::kJump, 2.0f);
    case K::SmallOrb: return OrbTemplate("Small Orb", Palette::kSmallJump, 1.2f);
    case K::GravityOrb: {
      GameObject* go = OrbTemplate("Gravity Orb", Palette::kGravity, 1.0f);
      // The special orbs differ from the jump orb in colour and in one switch each, set on the
      // finished template. This one also has a jump height of 1 instead of 2.
      go->GetComponent<OrbScript>()->changeGrav = true;
      return go;
    }
    case K::ReverseOrb: {
      GameObject* go = OrbTemplate("Reverse Orb", Palette::kReverse, 2.0f);
      go->GetComponent<OrbScript>()->reverseVelocity = true;
      return go;
    }
    case K::SlamOrb: {
      GameObject* go = OrbTemplate("Slam Orb", Palette::kSlam, 2.0f);
      go->GetComponent<OrbScript>()->slam = true;
      return go;
    }
    case K::CubePortal: return ShapePortal("Cube Portal", kCube);
    case K::RocketPortal: return ShapePortal("Rocket Portal", kRocket);
    case K::WavePortal: return ShapePortal("Wave Portal", kWave);
    case K::HedronPortal: return ShapePortal("Hedron Portal", kHedron);
    case K::UfoPortal: return ShapePortal("UFO Portal", kUfo);
    case K::SmallPortal: return SizePortal("Small Portal", 0.5f, Palette::kSizeSmall);
    case K::NormalSizePortal: return SizePortal("Normal Size Portal", 1.0f, Palette::kSizeNormal);
    case K::GravityFlipPortal: return GravityPortal("Gravity Portal", 1.0f, Palette::kGravityFlip);
    case K::GravityNormalPortal: return GravityPortal("Normal Gravity Portal", -1.0f, Palette::kGravityNormal);
    case K::SpeedSlow: return SpeedPortal("Speed Portal 1", kSpeedSlow, 1);
    case K::SpeedNormal: return SpeedPortal("Speed Portal 2", kSpeedNormal, 2);
    case K::SpeedFast: return SpeedPortal("Speed Portal 3", kSpeedFast, 3);
    case K::Finish: return FinishTemplate();
    case K::ColorChanger: return ColorChangerTemplate(false);
    case K::ColorChangerEditor: return ColorChangerTemplate(true);
    case K::DecoSawblade: return DecoSaw();
    case K::DecoSpikeBall: return DecoBall();
    case K::Pulser: return PulserTemplate();
  }
  return nullptr;
}

const std::vector<CatalogueEntry>& BuiltinCatalogueEntries() {
  using K = ItemKind;
  // A level grid stores positions in this list, so moving an entry turns objects in existing
  // levels into others; new kinds belong at the end. The order must match BuiltinItem, where kSaw
  // is 5 like the sawblade here. The speeds in the names are typed out and must be kept equal to
  // kPortalSpeeds.
  static const std::vector<CatalogueEntry> entries = {
      {K::Block, "Block"},                      // 0
      {K::Spike, "Spike"},                      // 1
      {K::Slab, "Slab"},                        // 2
      {K::SmallSpike, "Small Spike"},           // 3
      {K::LongBlock, "Long Block"},             // 4
      {K::Sawblade, "Sawblade"},                // 5
      {K::SpikeBall, "Spike Ball"},             // 6
      {K::Orb, "Jump Orb"},                     // 7
      {K::SmallOrb, "Small Orb"},               // 8
      {K::GravityOrb, "Gravity Orb"},           // 9
      {K::Pad, "Jump Pad"},                     // 10
      {K::GravityPad, "Gravity Pad"},           // 11
      {K::SmallPad, "Small Pad"},               // 12
      {K::ReverseOrb, "Reverse Orb"},           // 13
      {K::SlamOrb, "Slam Orb"},                 // 14
      {K::CubePortal, "Cube Portal"},           // 15
      {K::RocketPortal, "Rocket Portal"},       // 16
      {K::WavePortal, "Wave Portal"},           // 17
      {K::HedronPortal, "Hedron Portal"},       // 18
      {K::UfoPortal, "UFO Portal"},             // 19
      {K::SmallPortal, "Small Portal"},         // 20
      {K::NormalSizePortal, "Normal Size Portal"},  // 21
      {K::GravityFlipPortal, "Gravity Portal"},     // 22
      {K::GravityNormalPortal, "Normal Gravity Portal"},  // 23
      {K::Pulser, "Pulser"},                    // 24
      {K::SpeedSlow, "Speed 10.4"},             // 25
      {K::SpeedNormal, "Speed 12.9"},           // 26
      {K::SpeedFast, "Speed 15.6"},             // 27
      {K::DecoSawblade, "Deco Sawblade"},       // 28
      {K::DecoSpikeBall, "Deco Spike Ball"},    // 29
      {K::Finish, "Finish"},                    // 30
      {K::ColorChanger, "Color Changer"},       // 31
      {K::TallWall, "Tall Wall"},               // 32
  };
  return entries;
}

const std::vector<CatalogueEntry>& EditorCatalogueEntries() {
  using K = ItemKind;
  // The order differs from the built-in list, so an index means nothing without its catalogue: 4
  // is the Sawblade here but the Long Block there. It must stay fixed for the same reason, and
  // match EditorItem. Names are kept as bare pointers, so the text EditorItemName returns must
  // last as long as the program.
  static const std::vector<CatalogueEntry> entries = {
      {K::Block, EditorItemName(EditorItem::Block)},
      {K::Spike, EditorItemName(EditorItem::Spike)},
      {K::Slab, EditorItemName(EditorItem::Slab)},
      {K::SmallSpike, EditorItemName(EditorItem::SmallSpike)},
      {K::Sawblade, EditorItemName(EditorItem::Sawblade)},
      {K::SpikeBall, EditorItemName(EditorItem::SpikeBall)},
      {K::Orb, EditorItemName(EditorItem::JumpOrb)},
      {K::SmallOrb, EditorItemName(EditorItem::SmallOrb)},
      {K::GravityOrb, EditorItemName(EditorItem::GravityOrb)},
      {K::ReverseOrb, EditorItemName(EditorItem::ReverseOrb)},
      {K::SlamOrb, EditorItemName(EditorItem::SlamOrb)},
      {K::Pad, EditorItemName(EditorItem::JumpPad)},
      {K::SmallPad, EditorItemName(EditorItem::SmallPad)},
      {K::GravityPad, EditorItemName(EditorItem::GravityPad)},
      {K::CubePortal, EditorItemName(EditorItem::CubePortal)},
      {K::RocketPortal, EditorItemName(EditorItem::RocketPortal)},
      {K::WavePortal, EditorItemName(EditorItem::WavePortal)},
      {K::HedronPortal, EditorItemName(EditorItem::HedronPortal)},
      {K::UfoPortal, EditorItemName(EditorItem::UfoPortal)},
      {K::SmallPortal, EditorItemName(EditorItem::SmallPortal)},
      {K::NormalSizePortal, EditorItemName(EditorItem::NormalSizePortal)},
      {K::GravityFlipPortal, EditorItemName(EditorItem::GravityPortal)},
      {K::GravityNormalPortal, EditorItemName(EditorItem::NormalGravityPortal)},
      {K::Pulser, EditorItemName(EditorItem::Pulser)},
      {K::DecoSawblade, EditorItemName(EditorItem::DecoSawblade)},
      {K::DecoSpikeBall, EditorItemName(EditorItem::DecoSpikeBall)},
      {K::LongBlock, EditorItemName(EditorItem::LongBlock)},
      {K::SpeedSlow, EditorItemName(EditorItem::SpeedSlow)},
      {K::SpeedNormal, EditorItemName(EditorItem::SpeedNormal)},
      {K::SpeedFast, EditorItemName(EditorItem::SpeedFast)},
      {K::Finish, EditorItemName(EditorItem::Finish)},
      {K::ColorChangerEditor, EditorItemName(EditorItem::ColorChanger)},
      {K::TallWall, EditorItemName(EditorItem::TallWall)},
  };
  return entries;
}

namespace {
// Finds the current world's list, or an empty one on first use, whose size does not match and so
// causes a build. If even one reference has gone dead, the whole list is made anew, which keeps
// each position equal to its index in the entries. The returned reference stays valid because map
// nodes do not move, but a rebuild replaces the elements, so callers should not hold on to those.
const TemplateList& Cached(const std::vector<CatalogueEntry>& entries, std::map<const bp::World*, TemplateList>& cache) {
  bp::World* world = &bp::World::Current();
  TemplateList& list = cache[world];
  bool intact = list.size() == entries.size();
  for (const auto& t : list) intact = intact && static_cast<bool>(t);
  if (!intact) {
    list.clear();
    for (const CatalogueEntry& e : entries) list.emplace_back(MakeItemTemplate(e.kind));
  }
  return list;
}
}  // namespace

const TemplateList& BuiltinCatalogue() {
  // Each catalogue needs a cache of its own, because the key is only the world. Both lists have 33
  // entries, so with one shared cache the size check would pass and the editor could be given the
  // built-in order.
  static std::map<const bp::World*, TemplateList> cache;
  return Cached(BuiltinCatalogueEntries(), cache);
}

const TemplateList& EditorCatalogue() {
  static std::map<const bp::World*, TemplateList> cache;
  return Cached(EditorCatalogueEntries(), cache);
}

std::vector<std::string> EditorItemNames() {
  std::vector<std::string> names;
  // Reads the entries and not the templates, so asking for names builds no objects. The order
  // gives each name the index of its template in EditorCatalogue().
  for (const CatalogueEntry& e : EditorCatalogueEntries()) names.emplace_back(e.displayName);
  return names;
}

}  // namespace beatpath
