// The level colour fades the floor, sky and stars 5 % a fixed step; colour
// changers set it once the avatar has passed them.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/ColorChanger.h"
#include "game/runtime/PathFollower.h"

using namespace beatpath;
using bp::Color;

namespace {

// The travelled distance, the background id and the sky material are global and outlive each
// test's engine, so SetUp puts them back to known values. Every material starts white, which lets
// a test read any other colour as the manager's doing.
class RuntimeLevelColor : public ::testing::Test {
 protected:
  void SetUp() override {
    PathFollower::distanceTravelled = 0.0f;
    LevelEditor::backgroundId = 0;
    bp::RenderSettings::skybox = bp::Material::Create(bp::ShaderKind::Sky, Color::white(), "Sky");
    ground = bp::Material::Create(bp::ShaderKind::Lit, Color::white(), "Ground");
    stars = bp::Material::Create(bp::ShaderKind::Stars, Color::white(), "Stars");
  }
  void TearDown() override {
    bp::RenderSettings::Reset();
    LevelEditor::backgroundId = 0;
  }
  // Without stars the manager's SkyMat2 stays unset while the fixture's stars material still
  // exists, so a test can check that nothing tinted it. The explicit Awake is needed because
  // AddComponent has already woken the component before levelColor and the materials were
  // assigned.
  LevelManager* MakeManager(Color start, bool withStars = true) {
    auto* m = engine.world().CreateGameObject("Level Manager")->AddComponent<LevelManager>();
    m->levelColor = start;
    m->groundMat = ground;
    if (withStars) m->SkyMat2 = stars;
    m->Awake();  // the scene's values were set after the component woke
    return m;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFixedStepFrame();
  }
  static void ExpectNear(Color a, Color b, float tol) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
  }
  bp::Engine engine;
  std::shared_ptr<bp::Material> ground, stars;
};

}  // namespace

TEST_F(RuntimeLevelColor, WakingSetsSkyAndFloorAtOnce) {
  const Color c = bp::HSVToRGB(0.3f, 0.7f, 0.8f);
  MakeManager(c);
  EXPECT_EQ(ground->color, c);
  EXPECT_EQ(bp::RenderSettings::skybox->GetColor("_Tint"), c);
}

TEST_F(RuntimeLevelColor, EachStepClosesFivePercentOfTheGap) {
  LevelManager* m = MakeManager(Color::black());
  const Color target = bp::HSVToRGB(0.0f, 1.0f, 1.0f);  // red
  m->levelColor = target;
  Steps(1);
  // The gap in red is 1 - 0 = 1, so one step adds 0.05. Green, blue and alpha already match the
  // target and must not move.
  ExpectNear(ground->color, Color{0.05f, 0, 0, 1}, 1e-6f);
  Steps(49);
  // Each step leaves 95 % of the gap, so 1 + 49 steps leave 0.95^50, about 0.077.
  EXPECT_NEAR(ground->color.r, 1.0f - std::pow(0.95f, 50.0f), 1e-4);  // about 92 %
  EXPECT_NEAR(bp::RenderSettings::skybox->GetColor("_Tint").r, ground->color.r, 1e-6);
}

TEST_F(RuntimeLevelColor, ValueMultiplierDimsFloorSkyAndStars) {
  LevelManager* m = MakeManager(Color::black());
  m->levelColor = bp::HSVToRGB(0.6f, 0.7f, 0.9f);
  m->valueMultiplier = 0.5f;
  // After 600 steps the remaining gap is 0.95^600, far below the tolerance, so the checks see the
  // final colours.
  Steps(600);
  // The level colour's value 0.9 times the multiplier 0.5 gives 0.45 for floor and sky.
  EXPECT_NEAR(bp::RGBToHSV(ground->color).v, 0.45f, 1e-4);
  EXPECT_NEAR(bp::RGBToHSV(bp::RenderSettings::skybox->GetColor("_Tint")).v, 0.45f, 1e-4);
  // The stars settle at two fifths of the floor's value: 0.45 x 0.4 = 0.18.
  EXPECT_NEAR(bp::RGBToHSV(stars->GetColor("_TintColor")).v, 0.18f, 1e-4);
}

TEST_F(RuntimeLevelColor, BackgroundTwoKeepsTheSkyButFadesFloorAndStars) {
  LevelEditor::backgroundId = 2;
  LevelManager* m = MakeManager(Color::white());
  // Taken after the manager has woken, so the comparison covers only the fixed steps that follow.
  const Color skyBefore = bp::RenderSettings::skybox->GetColor("_Tint");
  m->levelColor = bp::HSVToRGB(0.1f, 0.7f, 0.9f);
  Steps(20);
  EXPECT_EQ(bp::RenderSettings::skybox->GetColor("_Tint"), skyBefore);
  EXPECT_NE(ground->color, Color::white());
  EXPECT_NE(stars->GetColor("_TintColor"), Color::white());
}

TEST_F(RuntimeLevelColor, WithoutStarsOnlyFloorAndSkyAreTinted) {
  LevelManager* m = MakeManager(Color::white(), false);
  m->levelColor = Color::black();
  Steps(5);
  EXPECT_EQ(stars->GetColor("_TintColor"), Color::white());
  EXPECT_LT(ground->color.r, 1.0f);
}

TEST_F(RuntimeLevelColor, ChangerFiresOncePastItsDistanceAndGoes) {
  LevelManager* m = MakeManager(Color::white());
  auto* changer = engine.world().CreateGameObject("Changer")->AddComponent<ColorChanger>();
  changer->myColor = Color{0.2f, 0.4f, 0.6f, 1};
  changer->myDistance = 120.0f;
  // The changer destroys its object when it fires, which would leave the raw pointer dangling. The
  // Ref turns false instead and can still be tested.
  bp::Ref<bp::GameObject> ref = changer->gameObject();
  PathFollower::distanceTravelled = 120.0f;
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(m->levelColor, Color::white()) << "not at exactly its distance";
  // The comparison is strict: 120.0 at a distance of 120 does nothing, and 120.01 fires.
  PathFollower::distanceTravelled = 120.01f;
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(m->levelColor, (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeLevelColor, TwoChangersInOneFrameTheLaterUpdatedWins) {
  LevelManager* m = MakeManager(Color::white());
  // Both changers are due at 10 with the avatar at 11, so both fire in the one frame. The 0.9 one
  // was created second and overwrites the 0.1.
  for (float r : {0.1f, 0.9f}) {
    auto* c = engine.world().CreateGameObject("Changer")->AddComponent<ColorChanger>();
    c->myColor = Color{r, 0, 0, 1};
    c->myDistance = 10.0f;
  }
  PathFollower::distanceTravelled = 11.0f;
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(m->levelColor, (Color{0.9f, 0, 0, 1}));
}

TEST(RuntimeLevelColorEditor, PreviewColourUsesHeightWithoutTheFactor) {
  // The angle gives the hue, 90 / 360 = 0.25, and the height gives the value: full at 0 and half
  // at -5.
  const bp::HSV a = bp::RGBToHSV(ColorChangerEditor::GetColorAtValues(0.0f, 90.0f));
  EXPECT_NEAR(a.h, 0.25f, 1e-5);
  EXPECT_NEAR(a.v, 1.0f, 1e-5);
  EXPECT_NEAR(bp::RGBToHSV(ColorChangerEditor::GetColorAtValues(-5.0f, 90.0f)).v, 0.5f, 1e-5);
}
