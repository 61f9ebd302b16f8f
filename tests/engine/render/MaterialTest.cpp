/*
 * Checks the colours a Material holds and how renderers share or copy it, without a window or any
 * drawing. The first tests use a Material alone: named colours, the main colour, and the product
 * of the two. The later ones put it on MeshRenderers in an Engine's world, where sharedMaterial()
 * gives the common object and material() swaps in a private copy on first use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace bp;

TEST(RenderMaterial, NamedColoursAndTheMainColour) {
  Material m(ShaderKind::Lit, {0.1f, 0.2f, 0.3f, 1});
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_EQ(m.GetColor("_Color"), (Color{0.1f, 0.2f, 0.3f, 1}));
  // "_Color" and the color field are one value, so a write by name shows in the field. Other names
  // exist only once set, apart from the tint each sky shader starts with.
  m.SetColor("_Color", Color::red());
  EXPECT_EQ(m.color, Color::red());
  EXPECT_FALSE(m.HasProperty("_Tint"));
  m.SetColor("_Tint", Color::green());
  EXPECT_TRUE(m.HasProperty("_Tint"));
  EXPECT_EQ(m.GetColor("_Tint"), Color::green());

  Material sky(ShaderKind::Sky);
  Material stars(ShaderKind::Stars);
  EXPECT_TRUE(sky.HasProperty("_Tint"));
  EXPECT_TRUE(stars.HasProperty("_TintColor"));
  EXPECT_FALSE(stars.HasProperty("_Tint"));
}

TEST(RenderMaterial, MissingColourIsLoggedAndReadsBlack) {
  std::vector<std::string> lines;
  Log::SetListener([&](std::string_view l) { lines.emplace_back(l); });
  Log::SetQuiet(true);
  Material m(ShaderKind::Lit, Color::white(), "Floor");
  EXPECT_EQ(m.GetColor("_Glow"), Color::black());
  // The listener holds a reference to lines, so it is taken off before a failing ASSERT could end
  // the test.
  Log::SetListener(nullptr);
  Log::SetQuiet(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Floor"), std::string::npos);
  EXPECT_NE(lines[0].find("_Glow"), std::string::npos);
}

TEST(RenderMaterial, EffectiveColourMultipliesTints) {
  Material sky(ShaderKind::Sky, {1, 1, 1, 1});
  sky.SetColor("_Tint", {0.5f, 0.25f, 1, 1});
  EXPECT_EQ(sky.EffectiveColor(), (Color{0.5f, 0.25f, 1, 1}));
  Material stars(ShaderKind::Stars, {0.5f, 1, 1, 1});
  stars.SetColor("_TintColor", {1, 0.5f, 1, 0.5f});
  // Multiplied channel by channel, alpha included: 0.5 * 1, 1 * 0.5, 1 * 1 and 1 * 0.5.
  EXPECT_EQ(stars.EffectiveColor(), (Color{0.5f, 0.5f, 1, 0.5f}));
}

TEST(RenderMaterial, ARendererHoldingTheOnlyReferenceCopiesItsMaterialIntact) {
  Engine engine;
  auto* renderer = engine.world().CreateGameObject()->AddComponent<MeshRenderer>(
      Mesh::Cube(), Material::Create(ShaderKind::Transparent, Color{1, 0, 0, 0.5f}, "Only Holder"));
  // Swapping in the copy drops the last reference to the original, so the copying has to be
  // finished before that.
  std::shared_ptr<Material> own = renderer->material();
  EXPECT_EQ(own->name, "Only Holder (Instance)");
  EXPECT_EQ(own->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(own->shader, ShaderKind::Transparent);
}

TEST(RenderMaterial, SharedMaterialTintsEveryHolderAndInstancesStayPrivate) {
  Engine engine;
  auto shared = Material::Create(ShaderKind::Lit, Color::white(), "Ground");
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < 3; ++i)
    renderers.push_back(engine.world().CreateGameObject()->AddComponent<MeshRenderer>(Mesh::Cube(), shared));
  shared->SetColor("_Color", Color::blue());
  for (MeshRenderer* r : renderers) EXPECT_EQ(r->sharedMaterial()->color, Color::blue());

  // material() copies once; later calls give the same copy; the others keep the shared one.
  std::shared_ptr<Material> own = renderers[0]->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(renderers[0]->material(), own);
  own->color = Color::red();
  EXPECT_EQ(shared->color, Color::blue());
  EXPECT_EQ(renderers[1]->sharedMaterial(), shared);

  // A copy of the object shares the same material; its own material() is a fresh copy.
  GameObject* copy = engine.world().Instantiate(renderers[1]->gameObject());
  auto* copied = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(copied->sharedMaterial(), shared);
  GameObject* copyOfInstanced = engine.world().Instantiate(renderers[0]->gameObject());
  auto* r0 = copyOfInstanced->GetComponent<MeshRenderer>();
  EXPECT_EQ(r0->sharedMaterial(), own);
  // The copied object shares own but does not count it as its private copy, so its first
  // material() call copies again and tinting it leaves the source object alone.
  EXPECT_NE(r0->material(), own);
}
