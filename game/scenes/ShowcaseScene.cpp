/*
 * Builds one demonstration scene in code: sky and fog, ground, rows of shapes, moving effects, a
 * flat sprite view and a panel of widgets. Small behaviours keep the objects turning, orbiting,
 * changing colour and bursting. The panel comes last because its callbacks need what the earlier
 * steps made: the ring's particle system, the ground material, and the sky and star materials left
 * in RenderSettings. Those callbacks write straight into the shared materials and RenderSettings,
 * so no object has to be rebuilt. A layer of its own keeps the flat sprites out of the main
 * camera's picture.
 */
#include "game/scenes/ShowcaseScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"

namespace beatpath {
namespace {

using namespace bp;

// Layer of the flat sprites, seen only by the small orthographic camera.
constexpr int kFlatLayer = 8;

// Turns its object at a steady rate (per frame).
class ShowcaseSpinner : public Behaviour {
  BP_COMPONENT(ShowcaseSpinner)
 public:
  Vector3 degreesPerSecond{0, 60, 0};
  // Scaling by the frame time keeps the speed independent of the frame rate: at 60 degrees per
  // second, a frame of 0.02 s turns the object 1.2 degrees.
  void Update() override { transform()->Rotate(degreesPerSecond * Time::deltaTime()); }
};

// Circles its object in the xz plane in fixed steps, so the drawn motion
// depends on the blending between steps.
class ShowcaseOrbit : public Behaviour {
  BP_COMPONENT(ShowcaseOrbit)
 public:
  Vector3 centre;
  float radius = 3;
  float degreesPerSecond = 120;
  float angle = 0;
  void FixedUpdate() override {
    // Wrapping keeps the angle small however long the scene runs, so float precision does not
    // fade. At 120 degrees per second a lap takes 3 s.
    angle = Mathf::WrapAngle360(angle + degreesPerSecond * Time::deltaTime());
    float r = angle * Mathf::Deg2Rad;
    // The height uses twice the angle, so the path rises and falls twice a lap: 0.6 above the
    // centre at 45 degrees, level at 90, 0.6 below at 135. Both terms repeat after 360 degrees, so
    // the wrap causes no jump.
    transform()->SetPosition(centre + Vector3{std::cos(r) * radius, 0.6f * std::sin(2 * r), std::sin(r) * radius});
  }
};

// Cycles the hue of a shared material: every object holding it changes together.
class ShowcaseMaterialPulse : public Behaviour {
  BP_COMPONENT(ShowcaseMaterialPulse)
 public:
  // Shared with the renderers that show it. While it is empty, Update does nothing.
  std::shared_ptr<Material> target;
  float saturation = 0.75f;
  float value = 1.0f;
  void Update() override {
    if (!target) return;
    // A tenth of a cycle per second makes a full round of hues take 10 s: at 25 s the product is
    // 2.5, which repeats to hue 0.5.
    float hue = Mathf::Repeat(static_cast<float>(Time::time()) * 0.1f, 1.0f);
    target->color = HSVToRGB(hue, saturation, value);
  }
};

// Fires a burst from a particle system every `interval` seconds.
class ShowcaseBurster : public Behaviour {
  BP_COMPONENT(ShowcaseBurster)
 public:
  float interval = 1.0f;
  int count = 60;
  // This holds while the interval is no longer than 1 s; a longer interval would delay the first
  // burst.
  float timer = 1.0f;  // the first burst comes at once
  void Update() override {
    timer += Time::deltaTime();
    if (timer >= interval) {
      // Subtracting the interval keeps the remainder, so the rhythm does not drift: 1.016 leaves
      // 0.016 towards the next burst. After a long frame the surplus is worked off at one burst
      // per frame.
      timer -= interval;
      // Without a particle system on the object the burst is skipped, but its time is still used
      // up.
      if (auto* ps = GetComponent<ParticleSystem>()) ps->Emit(count);
    }
  }
};

// Creates a drawn object from a mesh and a material. Both are passed as shared pointers, so shapes
// given the same material change colour together.
GameObject* Shape(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  Vector3 position, Vector3 scale = Vector3::one(), Vector3 euler = {}) {
  GameObject* go = World::Current().CreateGameObject(name);
  go->transform()->SetPosition(position);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetEulerAngles(euler);
  go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return go;
}

// Leaves its two materials in RenderSettings, where BuildShowcase later picks them up for the
// panel. The tint formulas for sky, stars and fog are repeated in ApplyLevelColor and must stay
// the same in both places, or choosing the starting colour again would not restore the starting
// look.
void BuildSky(Color levelColor) {
  auto sky = Material::Create(ShaderKind::Sky, Color::white(), "Showcase Sky");
  sky->SetColor("_Tint", levelColor);
  auto stars = Material::Create(ShaderKind::Stars, Color::white(), "Showcase Stars");
  HSV hsv = RGBToHSV(levelColor);
  // The stars are a lighter shade of the level colour against the deep top of the sky.
  stars->SetColor("_TintColor", HSVToRGB(hsv.h, hsv.s * 0.4f, 1.0f));
  RenderSettings::skybox = sky;
  RenderSettings::starLayer = stars;
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  // The fog slider takes its starting position from this value, so it should stay within the
  // slider's range of 0 to 0.05.
  RenderSettings::fogDensity = 0.022f;
  RenderSettings::fogColor = levelColor * 1.05f;
  RenderSettings::ambientLight = {0.5f, 0.5f, 0.56f, 1};
  RenderSettings::sunDirection = {0.4f, -0.75f, 0.55f};
}

// Makes each material once and hands it to several shapes. The lists below pair a mesh with a
// material and a starting angle, and the loops place them from left to right.
void BuildShapes() {
  auto solid = Material::Create(ShaderKind::Lit, {0.13f, 0.13f, 0.18f, 1}, "Solid");
  solid->edgeDarkening = 0.2f;
  auto hazard = Material::Create(ShaderKind::Lit, {0.92f, 0.92f, 0.95f, 1}, "Hazard");
  auto hazardEdge = Material::Create(ShaderKind::Unlit, {0.95f, 0.12f, 0.12f, 1}, "Hazard Glow");
  auto jump = Material::Create(ShaderKind::Lit, {1.0f, 0.86f, 0.1f, 1}, "Jump Glow");
  jump->emission = 0.6f;
  auto pink = Material::Create(ShaderKind::Lit, {1.0f, 0.4f, 0.75f, 1}, "Small Jump Glow");
  pink->emission = 0.5f;
  auto gravity = Material::Create(ShaderKind::Lit, {0.2f, 0.85f, 1.0f, 1}, "Gravity Glow");
  gravity->emission = 0.5f;
  auto green = Material::Create(ShaderKind::Lit, {0.3f, 1.0f, 0.45f, 1}, "Reverse Glow");
  green->emission = 0.4f;
  auto pulse = Material::Create(ShaderKind::Lit, Color::white(), "Pulse");
  pulse->emission = 0.25f;
  auto glass = Material::Create(ShaderKind::Transparent, {0.6f, 0.9f, 1.0f, 0.35f}, "Glass");
  auto glow = Material::Create(ShaderKind::Additive, {1.0f, 0.6f, 0.2f, 0.6f}, "Additive Glow");

  // Front row: the catalogue of shapes.
  struct Item {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // The starting angle; the spinner added later turns the shape on from here.
    Vector3 euler;
  };
  const std::vector<Item> front = {
      {"Cube", Mesh::Cube(), solid, {0, 20, 0}},
      {"Spike", Mesh::Spike(), hazard, {}},
      {"Pyramid", Mesh::Pyramid(), jump, {0, 30, 0}},
      {"Sphere", Mesh::Sphere(), gravity, {}},
      {"Cylinder", Mesh::Cylinder(), pink, {}},
      {"Cone", Mesh::Cone(), green, {}},
      {"Ring", Mesh::Ring(), gravity, {0, 25, 0}},
      {"Octahedron", Mesh::Octahedron(), jump, {0, 20, 0}},
  };
  const std::vector<Item> back = {
      {"Tetrahedron", Mesh::Tetrahedron(), pink, {0, 30, 0}},
      {"Icosahedron", Mesh::Icosahedron(), green, {}},
      {"Dodecahedron", Mesh::Dodecahedron(), hazard, {}},
      {"Spike Ball", Mesh::SpikeBall(), hazard, {}},
      {"Sawblade", Mesh::Sawblade(), hazard, {}},
      {"Chevron", Mesh::Chevron(), jump, {}},
      {"Frame", Mesh::Frame(), gravity, {}},
      {"Dome", Mesh::Dome(), pink, {}},
  };
  for (size_t i = 0; i < front.size(); ++i) {
    // Eight shapes two units apart run from x -7 to 7, centred before the camera. A ninth would
    // stand at 9 and break the symmetry.
    float x = -7.0f + 2.0f * static_cast<float>(i);
    GameObject* go = Shape(front[i].name, front[i].mesh, front[i].material, {x, 0.8f, 0}, Vector3::one() * 1.3f,
                           front[i].euler);
    // Speeds climb by 8 along the row, from 30 degrees per second for the first shape to 86 for
    // the eighth.
    go->AddComponent<ShowcaseSpinner>()->degreesPerSecond = {0, 30.0f + 8.0f * static_cast<float>(i), 0};
  }
  for (size_t i = 0; i < back.size(); ++i) {
    float x = -7.0f + 2.0f * static_cast<float>(i);
    GameObject* go =
        Shape(back[i].name, back[i].mesh, back[i].material, {x, 1.0f, 3.5f}, Vector3::one() * 1.4f, back[i].euler);
    // The name is a plain character pointer, so one side is made a string to compare the text and
    // not the addresses. The sawblade turns about z, like a wheel facing the camera; the others
    // turn about the upright axis.
    Vector3 spin = back[i].name == std::string("Sawblade") ? Vector3{0, 0, 180} : Vector3{0, -40, 0};
    go->AddComponent<ShowcaseSpinner>()->degreesPerSecond = spin;
  }
  // Red glow under every hazard.
  Shape("Hazard Rim", Mesh::Disc(), hazardEdge, {-5, 0.03f, 0}, {1.6f, 1, 1.6f});

  // Three cubes share one material: the pulse retints all of them at once.
  GameObject* pulser = World::Current().CreateGameObject("Pulse Driver");
  // The driver draws nothing itself. It changes the material, and the cubes below follow because
  // they hold the same one.
  pulser->AddComponent<ShowcaseMaterialPulse>()->target = pulse;
  // Cubes 0.9 high with centres at 0.45, 1.45 and 2.45 form a stack that starts at the ground and
  // leaves gaps of 0.1. They are turned by 0, 15 and 30 degrees.
  for (int i = 0; i < 3; ++i)
    Shape("Pulse Cube " + std::to_string(i + 1), Mesh::Cube(), pulse, {-9.5f, 0.45f + static_cast<float>(i), 1.5f},
          Vector3::one() * 0.9f, {0, 15.0f * static_cast<float>(i), 0});
  // See-through and glowing shapes, drawn after the solid ones.
  Shape("Glass Block", Mesh::Cube(), glass, {9.3f, 1.0f, 1.5f}, {1.2f, 2.0f, 1.2f});
  Shape("Glow Ball", Mesh::Sphere(), glow, {9.3f, 2.8f, 1.5f}, Vector3::one() * 1.1f);

  // Pillars running into the fog on both sides.
  auto edge = Material::Create(ShaderKind::Unlit, {0.75f, 0.85f, 1.0f, 1}, "Solid Edge");
  // The rows run from z 8 to 155, which stays on the ground slab that ends at z 180.
  for (int i = 0; i < 22; ++i) {
    float z = 8.0f + 7.0f * static_cast<float>(i);
    for (float x : {-11.0f, 11.0f}) {
      Shape("Pillar", Mesh::Cube(), solid, {x, 2.0f, z}, {1.2f, 4.0f, 1.2f});
      // A pillar reaches from 0 to 4, so a cap 0.2 high centred at 4.1 rests exactly on its top.
      Shape("Pillar Cap", Mesh::Cube(), edge, {x, 4.1f, z}, {1.3f, 0.2f, 1.3f});
    }
  }
}

// Returns the ground material so that the panel can recolour it. The factor 0.55 darkens the level
// colour and is repeated in ApplyLevelColor.
std::shared_ptr<Material> BuildGround(Color levelColor) {
  HSV hsv = RGBToHSV(levelColor);
  auto ground = Material::Create(ShaderKind::Lit, HSVToRGB(hsv.h, hsv.s, hsv.v * 0.55f), "Ground");
  ground->edgeDarkening = 0.0f;
  // One unit high and centred at -0.5, the slab has its top at y 0, the height on which the shapes
  // are placed. It covers z from -20 to 180.
  GameObject* floor = Shape("Ground", Mesh::Cube(), ground, {0, -0.5f, 80}, {60, 1, 200});
  floor->SetTag("Ground");
  return ground;
}

// Builds the moving and glowing pieces and returns the ring's particle system, which the panel's
// button fires as well.
ParticleSystem* BuildEffects() {
  World& world = World::Current();
  // A glowing orb on a fixed-step orbit, leaving a trail.
  auto orbMat = Material::Create(ShaderKind::Unlit, {0.4f, 1.0f, 1.0f, 1}, "Trail Orb");
  GameObject* orb = Shape("Trail Orb", Mesh::Sphere(), orbMat, {-3, 2.2f, 7}, Vector3::one() * 0.45f);
  auto* orbit = orb->AddComponent<ShowcaseOrbit>();
  // The orbit sets the position from this centre at each fixed step, so the position given to
  // Shape above holds only until the first step.
  orbit->centre = {-4, 2.4f, 7};
  orbit->radius = 3.2f;
  auto* trail = orb->AddComponent<TrailRenderer>();
  trail->sharedMaterial = Material::Create(ShaderKind::Additive, Color::white(), "Trail");
  trail->time = 1.2f;
  trail->startWidth = 0.45f;
  trail->endWidth = 0.0f;
  trail->startColor = {0.3f, 1.0f, 1.0f, 1.0f};
  trail->endColor = {0.2f, 0.3f, 1.0f, 0.0f};

  // A fountain of sparks.
  GameObject* fountain = world.CreateGameObject("Fountain");
  fountain->transform()->SetPosition({4.5f, 0.2f, 7});
  fountain->transform()->SetEulerAngles({-90, 0, 0});  // the cone's +z points up
  auto* sparks = fountain->AddComponent<ParticleSystem>();
  sparks->emissionRate = 90;
  sparks->startSpeed = 7;
  sparks->startLifetime = 1.6f;
  sparks->startSize = 0.35f;
  sparks->startColor = {1.0f, 0.65f, 0.15f, 1};
  sparks->gravityModifier = 0.7f;
  sparks->shapeAngle = 18;
  sparks->shapeRadius = 0.2f;
  sparks->simulationSpace = ParticleSpace::World;
  Shape("Fountain Base", Mesh::Cylinder(), Material::Create(ShaderKind::Lit, {0.3f, 0.3f, 0.36f, 1}, "Stone"),
        {4.5f, 0.1f, 7}, {1.2f, 0.2f, 1.2f});

  // A ring of light bursting every second (each ring lives 1.2 s, so one always shows).
  GameObject* burst = world.CreateGameObject("Burst Ring");
  burst->transform()->SetPosition({0, 3.2f, 9});
  auto* ring = burst->AddComponent<ParticleSystem>();
  // No steady emission: the ring's particles come from the timed bursts of ShowcaseBurster and
  // from the panel's button.
  ring->emissionRate = 0;
  ring->shape = ParticleShape::Circle;
  ring->shapeRadius = 0.3f;
  ring->startSpeed = 3.5f;
  ring->startLifetime = 1.2f;
  ring->startSize = 0.4f;
  ring->randomness = 0.1f;
  ring->startColor = {1.0f, 0.35f, 0.8f, 1};
  burst->AddComponent<ShowcaseBurster>();

  // Lines: a wave along the front and a loop around the fountain.
  GameObject* wave = world.CreateGameObject("Wave Line");
  auto* line = wave->AddComponent<LineRenderer>();
  std::vector<Vector3> points;
  // Both ends are included, so 81 points make 80 equal pieces from x -9 to 9. Point 40 lies at x 0
  // with height 0.43, and the wave stays between 0.08 and 0.78.
  for (int i = 0; i <= 80; ++i) {
    float x = -9.0f + 18.0f * static_cast<float>(i) / 80.0f;
    points.push_back({x, 0.08f + 0.35f * (1 + std::sin(x * 1.6f)), -2.0f});
  }
  line->SetPositions(points);
  line->startWidth = line->endWidth = 0.14f;
  line->startColor = {1.0f, 0.9f, 0.2f, 1};
  line->endColor = {1.0f, 0.25f, 0.85f, 1};

  GameObject* loop = world.CreateGameObject("Loop Line");
  loop->transform()->SetPosition({4.5f, 0.25f, 7});
  auto* circle = loop->AddComponent<LineRenderer>();
  // The points are relative to the object, so the line takes its place around the fountain and
  // turns with the spinner added below.
  circle->useWorldSpace = false;
  circle->loop = true;
  std::vector<Vector3> ringPoints;
  // Stops before 48, since that point would repeat the first one; the loop flag closes the last
  // gap. Point 12 is a quarter turn, at z 1.6.
  for (int i = 0; i < 48; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 48.0f;
    ringPoints.push_back({1.6f * std::cos(a), 0, 1.6f * std::sin(a)});
  }
  circle->SetPositions(ringPoints);
  circle->startWidth = circle->endWidth = 0.1f;
  circle->startColor = circle->endColor = {0.4f, 1.0f, 0.5f, 1};
  loop->AddComponent<ShowcaseSpinner>()->degreesPerSecond = {0, 45, 0};
  return ring;
}

// The flat editor's look: sprites on a grid seen by an orthographic camera in a corner.
void BuildFlatView() {
  World& world = World::Current();
  // Far to the side of the other shapes, so the sprites and the 3D scene do not meet in space.
  const Vector3 origin{1000, 0, 0};
  GameObject* camGo = world.CreateGameObject("Flat Camera");
  camGo->transform()->SetPosition(origin + Vector3{0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  // Half the height of the view, so it shows y from -3 to 3, the same span as the grid.
  cam->orthographicSize = 3;
  // Fractions of the screen: the view ends at 0.98 across and 0.96 up, which leaves a narrow
  // margin at the corner.
  cam->rect = {0.70f, 0.62f, 0.28f, 0.34f};
  cam->depth = 1;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = {0.07f, 0.08f, 0.14f, 1};
  // A mask has one bit per layer, so layer 8 gives 256. The main camera uses the opposite mask,
  // which is why each sprite must be put on this layer.
  cam->cullingMask = 1u << kFlatLayer;

  auto cell = Texture::RoundedSquare(64, 14);
  auto dot = Texture::SoftCircle(64);
  // Places one sprite relative to the origin. The order decides what covers what: grid 0, placed
  // objects 1, cursor 2.
  auto add = [&](const std::string& name, Vector3 at, Vector2 size, Color color, std::shared_ptr<Texture> tex,
                 int order, float angle = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->layer = kFlatLayer;
    go->transform()->SetPosition(origin + at);
    go->transform()->SetEulerAngles({0, 0, angle});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->size = size;
    sr->color = color;
    sr->sprite = std::move(tex);
    sr->sortingOrder = order;
    return go;
  };
  // Grid lines.
  for (int x = -5; x <= 5; ++x) add("Grid Column", {float(x), 0, 0}, {0.04f, 6}, {1, 1, 1, 0.12f}, nullptr, 0);
  // A length of 11 reaches half a cell past the outer columns at -5 and 5.
  for (int y = -3; y <= 3; ++y) add("Grid Row", {0, float(y), 0}, {11, 0.04f}, {1, 1, 1, 0.12f}, nullptr, 0);
  // Placed objects.
  add("Block", {-3, -1, 0}, {0.92f, 0.92f}, {0.2f, 0.2f, 0.28f, 1}, cell, 1);
  add("Block", {-2, -1, 0}, {0.92f, 0.92f}, {0.2f, 0.2f, 0.28f, 1}, cell, 1);
  add("Pad", {-1, -1.35f, 0}, {0.9f, 0.25f}, {1.0f, 0.86f, 0.1f, 1}, cell, 1);
  add("Orb", {1, 0.5f, 0}, {0.8f, 0.8f}, {1.0f, 0.4f, 0.75f, 1}, dot, 1);
  // Turned by 45 degrees, the rounded square stands on its corner as a diamond.
  add("Spike", {2, -1, 0}, {0.85f, 0.85f}, {0.95f, 0.95f, 0.98f, 1}, cell, 1, 45);
  add("Portal", {3.5f, 0.5f, 0}, {0.5f, 2.5f}, {0.2f, 0.85f, 1.0f, 1}, cell, 1);
  add("Cursor", {0, 1, 0}, {1, 1}, {1, 1, 1, 0.35f}, cell, 2);
}

// Widgets: a panel along the bottom with one of each, wired to the scene.
struct PanelTargets {
  // The particle system belongs to a scene object and may go before a callback runs, so it is held
  // as a Ref and tested. The materials are kept alive by their shared pointers.
  Ref<ParticleSystem> burst;
  std::shared_ptr<Material> sky;
  std::shared_ptr<Material> stars;
  std::shared_ptr<Material> ground;
};

// Anchored and pivoted at the middle of the parent's left edge: x is the distance from that edge
// to the widget's left side, and y is measured from the parent's middle. A widget at x 390 with
// width 200 ends at 590.
GameObject* Widget(const std::string& name, Transform* parent, float x, float y, float width, float height) {
  GameObject* go = World::Current().CreateGameObject(name, parent);
  go->AddComponent<RectTransform>()->Apply({.anchorMin = {0, 0.5f},
                                            .anchorMax = {0, 0.5f},
                                            .pivot = {0, 0.5f},
                                            .anchoredPosition = {x, y},
                                            .sizeDelta = {width, height}});
  return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, float x, float y, float width,
            float height, float size, TextAnchor align = TextAnchor::MiddleLeft) {
  auto* t = Widget(name, parent, x, y, width, height)->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  // The text lets the pointer through, so it does not take presses meant for a widget beneath it.
  t->raycastTarget = false;
  return t;
}

// Recolours the scene in place. It needs all three materials to be set, as it does not test them.
void ApplyLevelColor(const PanelTargets& targets, Color levelColor) {
  HSV hsv = RGBToHSV(levelColor);
  targets.sky->SetColor("_Tint", levelColor);
  targets.stars->SetColor("_TintColor", HSVToRGB(hsv.h, hsv.s * 0.4f, 1.0f));
  targets.ground->color = HSVToRGB(hsv.h, hsv.s, hsv.v * 0.55f);
  RenderSettings::fogColor = levelColor * 1.05f;
}

void BuildPanel(const PanelTargets& targets) {
  World& world = World::Current();
  GameObject* canvasGo = world.CreateGameObject("Showcase Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* panel = world.CreateGameObject("Panel", canvasGo->transform());
  // The anchors span the whole bottom edge, so the width is relative to the canvas: -48 leaves 24
  // free on each side, matching the 24 below.
  panel->AddComponent<RectTransform>()->Apply(
      {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .anchoredPosition = {0, 24}, .sizeDelta = {-48, 210}});
  auto* panelImage = panel->AddComponent<Image>();
  panelImage->color = {0.04f, 0.05f, 0.1f, 0.72f};
  panelImage->cornerRadius = 28;
  Transform* p = panel->transform();
  // Heights from the panel's middle: captions at 62, widgets at -22. A caption 40 high ends at 42
  // and the button 96 high reaches 26, so they stay apart.
  const float top = 62, row = -22;

  // Picture and title.
  auto* picture = Widget("Picture", p, 28, row + 10, 96, 96)->AddComponent<Image>();
  picture->sprite = Texture::SoftCircle(64);
  picture->color = {1.0f, 0.6f, 0.2f, 1};
  Text* title = Label("Title", p, "Showcase", 136, row + 28, 230, 60, 46);
  title->bold = true;
  Label("Subtitle", p, "every piece at once", 136, row - 22, 240, 40, 26)->color = {1, 1, 1, 0.7f};

  // Button: fires the ring burst.
  Label("Button Label", p, "Button", 390, top, 200, 40, 28);
  GameObject* buttonGo = Widget("Burst Button", p, 390, row, 200, 96);
  auto* face = buttonGo->AddComponent<Image>();
  face->color = {1.0f, 0.35f, 0.7f, 1};
  face->cornerRadius = 30;
  auto* button = buttonGo->AddComponent<Button>();
  // A local copy lets the callback capture the Ref alone; the reference to the targets would not
  // outlive this function.
  Ref<ParticleSystem> burst = targets.burst;
  button->onClick.AddListener([burst] {
    if (burst) burst->Emit(80);
  });
  GameObject* buttonText = world.CreateGameObject("Text", buttonGo->transform());
  buttonText->AddComponent<RectTransform>()->Stretch();
  auto* bt = buttonText->AddComponent<Text>();
  bt->text = "Burst";
  bt->fontSize = 40;
  bt->bold = true;
  bt->raycastTarget = false;

  // Slider: fog density.
  Label("Slider Label", p, "Fog density", 630, top, 280, 40, 28);
  auto* slider = Widget("Fog Slider", p, 630, row, 280, 64)->AddComponent<Slider>();
  slider->minValue = 0.0f;
  slider->maxValue = 0.05f;
  // Shows the current density without calling listeners. The range is set first, and 0.022 between
  // 0 and 0.05 puts the handle at 44 percent.
  slider->SetValueWithoutNotify(RenderSettings::fogDensity);
  slider->onValueChanged.AddListener([](float v) { RenderSettings::fogDensity = v; });

  // Toggle: fog on and off.
  Label("Toggle Label", p, "Fog", 950, top, 180, 40, 28);
  GameObject* toggleGo = Widget("Fog Toggle", p, 950, row, 180, 80);
  auto* toggle = toggleGo->AddComponent<Toggle>();
  // Takes the state from the fog setting, so BuildSky must have run before the panel is built.
  toggle->SetIsOnWithoutNotify(RenderSettings::fog);
  toggle->onValueChanged.AddListener([](bool on) { RenderSettings::fog = on; });
  Label("Toggle Text", toggleGo->transform(), "On", 84, 0, 90, 60, 34);

  // Drop-down: the level colour (sky, stars, ground and fog follow it).
  Label("Dropdown Label", p, "Level colour", 1170, top, 290, 40, 28);
  auto* dropdown = Widget("Colour Dropdown", p, 1170, row, 290, 88)->AddComponent<Dropdown>();
  dropdown->options = {"Blue", "Purple", "Green", "Orange"};
  // In the order of the options above: index 2 is "Green" and takes 0.36. A new option needs a hue
  // here and a higher limit in the check below.
  const float hues[] = {0.62f, 0.78f, 0.36f, 0.07f};
  // The targets come from a temporary in BuildShowcase that is gone when a choice is made, so the
  // callback keeps its own copy.
  PanelTargets copy = targets;
  dropdown->onValueChanged.AddListener([copy, hues](int i) {
    // The check keeps an index outside the four hues from reading past the array. Saturation and
    // value match the starting colour, so "Blue" brings back the first look.
    if (i >= 0 && i < 4) ApplyLevelColor(copy, HSVToRGB(hues[i], 0.7f, 0.9f));
  });

  // Input field: digits only (other keys are dropped).
  Label("Input Label", p, "Level ID (digits)", 1500, top, 350, 40, 28);
  auto* input = Widget("Level Id Input", p, 1500, row, 350, 88)->AddComponent<InputField>();
  input->placeholder = "Type digits";
  input->characterLimit = 9;
  // A '7' is returned as it is, while an 'a' becomes the zero character.
  input->onValidateInput = [](const std::u16string&, int, char16_t c) -> char16_t {
    return (c >= u'0' && c <= u'9') ? c : u'\0';
  };
  input->SetTextWithoutNotify("30924");
}

// The order matters at two points: BuildSky must fill RenderSettings, and BuildGround and
// BuildEffects must return their results, before BuildPanel can be wired.
void BuildShowcase() {
  // The same numbers as the drop-down's first option, so the scene opens in the colour that the
  // list calls "Blue".
  const Color levelColor = HSVToRGB(0.62f, 0.7f, 0.9f);
  BuildSky(levelColor);

  World& world = World::Current();
  GameObject* camGo = world.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 3.6f, -9.5f});
  // Tilted 13 degrees downwards from a height of 3.6, to look along the rows towards the pillars.
  camGo->transform()->SetEulerAngles({13, 0, 0});
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 60;
  cam->farClipPlane = 400;
  // All layers but the flat one.
  cam->cullingMask = ~(1u << kFlatLayer);

  std::shared_ptr<Material> ground = BuildGround(levelColor);
  BuildShapes();
  ParticleSystem* burst = BuildEffects();
  BuildFlatView();
  BuildPanel({burst, RenderSettings::skybox, RenderSettings::starLayer, ground});
}

}  // namespace

void RegisterShowcaseScene() { SceneManager::Register(scene::kShowcase, BuildShowcase); }

}  // namespace beatpath
