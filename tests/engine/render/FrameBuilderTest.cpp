#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

using namespace bp;

namespace {
struct RenderFrameBuilder : ::testing::Test {
  Engine engine;
  Camera* camera = nullptr;
  FrameBuilder builder;
  FrameDrawList list;
  void SetUp() override {
    GameObject* go = engine.world().CreateGameObject("Camera");
    camera = go->AddComponent<Camera>();
  }
  void Build() {
    CameraView view = FrameBuilder::ViewFor(*camera, camera->transform()->localToWorldMatrix(), 16.0f / 9.0f);
    builder.Build(view, nullptr, list);
  }
  MeshRenderer* Cube(Vector3 at, std::shared_ptr<Material> m, std::shared_ptr<Mesh> mesh = Mesh::Cube()) {
    GameObject* go = engine.world().CreateGameObject("Cube");
    go->transform()->SetPosition(at);
    return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
  }
};
}  // namespace

TEST_F(RenderFrameBuilder, ManyMaterialsOneMeshMakeOneInstancedBatch) {
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 5; ++i) mats.push_back(Material::Create(ShaderKind::Lit, {0.2f * i, 0, 0, 1}));
  for (int i = 0; i < 100; ++i) Cube({float(i % 10) - 5, float(i / 10) - 5, 30}, mats[i % 5]);
  Cube({0, 0, 30}, mats[0], Mesh::Sphere());
  Build();
  ASSERT_EQ(list.opaque.size(), 2u);
  const MeshBatch& cubes = list.opaque[0].mesh == Mesh::Cube().get() ? list.opaque[0] : list.opaque[1];
  ASSERT_EQ(cubes.instances.size(), 100u);
  // Each copy carries its own material's colour and its own matrix.
  for (size_t i = 0; i < cubes.instances.size(); ++i) {
    EXPECT_FLOAT_EQ(cubes.instances[i].color.r, 0.2f * float(i % 5));
    EXPECT_FLOAT_EQ(cubes.instances[i].model[14], 30.0f);
  }
  EXPECT_EQ(list.drawnCount, 101);
}

// Lined and plain boxes of one mesh are drawn by different programs, so
// they batch apart; the lines' colour and width travel with each copy, and
// only lit shading draws them.
TEST_F(RenderFrameBuilder, EdgeLinesBatchApartAndTravelWithEachCopy) {
  auto lined = Material::Create(ShaderKind::Lit);
  lined->edgeLineColor = Color::red();
  lined->edgeLineWidth = 0.05f;
  auto unlitWithWidth = Material::Create(ShaderKind::Unlit);
  unlitWithWidth->edgeLineWidth = 0.05f;
  auto plain = Material::Create(ShaderKind::Lit);
  Cube({0, 0, 10}, plain);
  Cube({1, 0, 10}, lined);
  Cube({2, 0, 10}, plain);
  Cube({3, 0, 10}, lined);
  Cube({-1, 0, 10}, unlitWithWidth);
  Build();
  ASSERT_EQ(list.opaque.size(), 3u);
  int linedCopies = 0;
  for (const MeshBatch& b : list.opaque) {
    for (const MeshInstance& inst : b.instances) {
      EXPECT_EQ(inst.edgeLineWidth > 0, b.edgeLines);
      if (!b.edgeLines) continue;
      EXPECT_FLOAT_EQ(inst.edgeLineWidth, 0.05f);
      EXPECT_EQ(inst.edgeLineColor, Color::red());
      ++linedCopies;
    }
    if (b.shader == ShaderKind::Unlit) EXPECT_FALSE(b.edgeLines);
  }
  EXPECT_EQ(linedCopies, 2);
}

TEST_F(RenderFrameBuilder, ChangingASharedMaterialShowsInTheNextBuild) {
  auto m = Material::Create(ShaderKind::Lit, Color::white());
  Cube({0, 0, 10}, m);
  Cube({1, 0, 10}, m);
  Build();
  m->color = Color::green();
  Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  for (const MeshInstance& inst : list.opaque[0].instances) EXPECT_EQ(inst.color, Color::green());
}

TEST_F(RenderFrameBuilder, OnlyVisibleRenderersInTheViewAreDrawn) {
  auto m = Material::Create(ShaderKind::Lit);
  Cube({0, 0, 10}, m);                          // drawn
  Cube({0, 0, -10}, m);                         // behind the camera
  Cube({500, 0, 10}, m);                        // far to the side
  Cube({0, 0, 2000}, m);                        // beyond the far plane
  Cube({0, 0, 10}, m)->SetEnabled(false);       // switched off
  Cube({0, 0, 10}, m)->gameObject()->SetActive(false);
  Cube({0, 0, 10}, m)->gameObject()->layer = 5;  // layer not seen
  camera->cullingMask = ~(1u << 5);
  GameObject* tmpl = engine.world().CreateTemplate("Template");
  tmpl->AddComponent<MeshRenderer>(Mesh::Cube(), m);
  Build();
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.opaque[0].instances.size(), 1u);
  EXPECT_EQ(list.culledCount, 3);
  // A big object whose centre is off screen still shows.
  Cube({40, 0, 10}, m)->transform()->SetLocalScale({100, 1, 1});
  Build();
  EXPECT_EQ(list.opaque[0].instances.size(), 2u);
}

TEST_F(RenderFrameBuilder, OpaqueThingsComeNearToFar) {
  auto m = Material::Create(ShaderKind::Lit);
  Cube({0, 0, 30}, m);
  Cube({2, 0, 10}, m);
  Cube({-2, 0, 20}, m);
  Cube({0, 0, 15}, m, Mesh::Sphere());
  Build();
  ASSERT_EQ(list.opaque.size(), 2u);
  // The cubes' batch holds the nearest copy, so it is drawn first, its copies near to far.
  ASSERT_EQ(list.opaque[0].mesh, Mesh::Cube().get());
  ASSERT_EQ(list.opaque[0].instances.size(), 3u);
  EXPECT_FLOAT_EQ(list.opaque[0].instances[0].model[14], 10);
  EXPECT_FLOAT_EQ(list.opaque[0].instances[1].model[14], 20);
  EXPECT_FLOAT_EQ(list.opaque[0].instances[2].model[14], 30);
  EXPECT_EQ(list.opaque[1].mesh, Mesh::Sphere().get());

  // What counts is a shape's nearest point: a long slab whose centre is far
  // but whose near end is close comes before the cubes.
  Cube({0, -3, 60}, m, Mesh::Cylinder())->transform()->SetLocalScale({1, 1, 110});
  Build();
  ASSERT_EQ(list.opaque.size(), 3u);
  EXPECT_EQ(list.opaque[0].mesh, Mesh::Cylinder().get());
}

TEST_F(RenderFrameBuilder, BlendedThingsSortFarToNearWithinSortingOrder) {
  auto glass = Material::Create(ShaderKind::Transparent, {1, 1, 1, 0.5f});
  Cube({0, 0, 5}, glass);
  Cube({0, 0, 50}, glass);
  Cube({0, 0, 20}, glass)->sortingOrder = 1;
  Build();
  ASSERT_EQ(list.transparent.size(), 3u);
  EXPECT_FLOAT_EQ(list.transparent[0].instances[0].model[14], 50);
  EXPECT_FLOAT_EQ(list.transparent[1].instances[0].model[14], 5);
  EXPECT_FLOAT_EQ(list.transparent[2].instances[0].model[14], 20);  // higher order goes last
  EXPECT_TRUE(list.opaque.empty());
}

TEST_F(RenderFrameBuilder, LinesTrailsParticlesAndSpritesBecomeGeometry) {
  GameObject* lineGo = engine.world().CreateGameObject("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 10}, {0, 1, 10}, {1, 0, 10}});
  line->startWidth = line->endWidth = 0.5f;

  GameObject* trailGo = engine.world().CreateGameObject("Trail");
  auto* trail = trailGo->AddComponent<TrailRenderer>();
  trail->Advance(0, {-2, 0, 12});
  trail->Advance(0.1, {-1, 0, 12});
  trailGo->transform()->SetPosition({0, 0, 12});  // the head is the object itself

  GameObject* sparks = engine.world().CreateGameObject("Sparks");
  sparks->transform()->SetPosition({0, 0, 15});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->Emit(12);

  GameObject* spriteGo = engine.world().CreateGameObject("Sprite");
  spriteGo->transform()->SetPosition({0, 0, 8});
  auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
  sprite->sprite = Texture::SoftCircle(8);
  Build();

  ASSERT_EQ(list.particles.size(), 1u);
  EXPECT_EQ(list.particles[0].particles.size(), 12u);
  // Line (2 segments) and trail (head + 2 points = 2 segments): 12 vertices each; sprite: 6.
  size_t bandVertices = 0, spriteVertices = 0;
  for (const FlatBatch& b : list.flats) (b.texture ? spriteVertices : bandVertices) += b.vertices.size();
  EXPECT_EQ(bandVertices, 24u);
  EXPECT_EQ(spriteVertices, 6u);
  // The line's band is as wide as asked, across the line.
  const FlatBatch* band = nullptr;
  for (const FlatBatch& b : list.flats)
    if (!b.texture) band = &b;
  ASSERT_TRUE(band);
  float width = Vector3::Distance(band->vertices[0].position, band->vertices[2].position);
  EXPECT_NEAR(width, 0.5f, 0.05f);
}
