// Drawing through OpenGL into a real window (Xvfb in CI). Every test skips
// with a message when no display or no OpenGL 3.3 / ES 3.0 context is there.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

using namespace bp;

namespace {

// One pixel read back from the window, each channel 0 to 255. At and CountPixels drop the alpha
// byte.
struct Pixel {
  int r, g, b;
};

// Fixture with two lifetimes. The window and its GL context are opened once for the suite, while
// each test gets a fresh Engine, RenderSystem and main camera on a black background. Tests place
// shapes with Add, render with Draw, then look at the copied pixels through At and CountPixels.
class RenderGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenWindow(false); }
  // Leaves window_ null and skipReason_ filled when no window opens or when the context is of the
  // other kind; SetUp then skips each test instead of failing it.
  static void OpenWindow(bool gles) {
    std::string error;
    WindowOptions o;
    o.preferGles = gles;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    o.title = "Beatpath render test";
    // The static raw pointer takes over ownership here, so TearDownTestSuite has to delete it.
    window_ = Window::Open(o, &error).release();
    if (!window_) skipReason_ = "no window: " + error;
    if (window_ && window_->isGles() != gles) {
      skipReason_ = gles ? "no OpenGL ES 3.0 context here" : "no OpenGL 3.3 core context here";
      delete window_;
      window_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    // The skip leaves SetUp before render_ is set. TearDown still runs after it, which is why it
    // tests render_ for null.
    if (!window_) GTEST_SKIP() << skipReason_;
    RenderSettings::Reset();
    Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
    engine_ = std::make_unique<Engine>(EngineConfig{.headless = false});
    render_ = &engine_->AddSystem(std::make_unique<RenderSystem>(*window_));
    GameObject* camGo = engine_->world().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camera_ = camGo->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color::black();
  }
  void TearDown() override {
    // render_ points at a system the engine owns, so it has to be used before engine_ is reset.
    // The window itself stays open for the next test.
    if (render_) render_->DetachWindow();
    engine_.reset();
    // RenderSettings is global: fog, skybox or star layer set by one test would otherwise colour
    // the next one's pictures.
    RenderSettings::Reset();
  }

  // Puts the shape's centre at the given world position. The returned renderer belongs to the
  // world and goes with engine_.
  MeshRenderer* Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vector3 at, Vector3 scale = Vector3::one()) {
    GameObject* go = engine_->world().CreateGameObject("Shape");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
  }
  // Draws directly, without running an engine frame, so no update or fixed step happens. The 1.0f
  // asks for the newest positions, not a blend with the step before.
  void Draw() {
    render_->DrawFrame(1.0f);
    ASSERT_TRUE(window_->ReadPixels(pixels_, width_, height_));
  }
  // x, y in 0..1 from the top-left, as a person looks at the picture.
  Pixel At(float x, float y) const {
    // The min keeps x = 1 on the last column: 320 wide gives 319, not 320. At 320x180, (0.5, 0.5)
    // is column 160 of row 90, byte (90 * 320 + 160) * 4 = 115840.
    int px = std::min(width_ - 1, static_cast<int>(x * width_));
    int py = std::min(height_ - 1, static_cast<int>(y * height_));
    const uint8_t* p = &pixels_[(static_cast<size_t>(py) * width_ + px) * 4];
    return {p[0], p[1], p[2]};
  }
  // Takes a plain function pointer, so a lambda passed here must not capture anything.
  int CountPixels(bool (*test)(Pixel)) const {
    int n = 0;
    for (size_t i = 0; i < pixels_.size(); i += 4)
      if (test({pixels_[i], pixels_[i + 1], pixels_[i + 2]})) ++n;
    return n;
  }

  // RenderGles inherits these same statics. That works because GoogleTest finishes one suite,
  // closing its window, before it sets up the next.
  static Window* window_;
  static std::string skipReason_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

Window* RenderGl::window_ = nullptr;
std::string RenderGl::skipReason_;

// Loose limits, so rounding in the driver does not matter. They suit unlit colours; a shaded red
// face may be too dark to pass.
bool IsRed(Pixel p) { return p.r > 200 && p.g < 40 && p.b < 40; }
bool IsBlack(Pixel p) { return p.r < 10 && p.g < 10 && p.b < 10; }

}  // namespace

// The cube's front face is 4.5 away, where half the view is 4.5 * tan 30 = 2.6 high. The face
// therefore covers about 0.40 to 0.60 of the height and stays well clear of the sampled corners.
TEST_F(RenderGl, DrawsAShapeWhereTheCameraLooks) {
  Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::red()), {0, 0, 5});
  Draw();
  EXPECT_TRUE(IsRed(At(0.5f, 0.5f)));
  EXPECT_TRUE(IsBlack(At(0.05f, 0.05f)));
  EXPECT_TRUE(IsBlack(At(0.95f, 0.95f)));
}

// A window on a software rasteriser shows a frame just before the next one's
// first GL call; the back buffer always holds the frame just drawn.
TEST_F(RenderGl, ALatePresentShowsTheLastFrameBeforeTheNextIsDrawn) {
  if (!window_->presentsLate()) GTEST_SKIP() << "this GL presents at once";
  // The window is shared, so a frame from an earlier test may still be waiting. Showing it now
  // makes the first Draw start with nothing to present.
  window_->Swap();
  MeshRenderer* cube = Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::red()), {-2, 0, 8});
  Draw();
  EXPECT_EQ(render_->presentSecondsLastFrame(), 0.0) << "nothing was waiting to be shown";
  EXPECT_TRUE(window_->frameDrawn());
  // World x over the half width at that depth, scaled to 0..1. At 16:9 this is 0.5 - 1 / (8 *
  // 0.577 * 1.778) = 0.378, and the mirrored point 1 - left is 0.622.
  const float left = 0.5f - 0.5f * 2 / (8 * std::tan(30 * Mathf::Deg2Rad) * camera_->aspect());
  EXPECT_TRUE(IsRed(At(left, 0.5f)));

  cube->transform()->SetPosition({2, 0, 8});
  Draw();
  EXPECT_GT(render_->presentSecondsLastFrame(), 0.0) << "the first frame was shown before the second was drawn";
  EXPECT_TRUE(window_->frameDrawn());
  EXPECT_TRUE(IsRed(At(1 - left, 0.5f)));
  // The old place must be black again: the pixels read are those of the second frame, not of the
  // one just presented.
  EXPECT_TRUE(IsBlack(At(left, 0.5f)));

  window_->Swap();  // shown at once by whoever drives the window
  // Swap has used up the drawn frame, so a further present finds nothing to show and reports zero
  // seconds.
  EXPECT_FALSE(window_->frameDrawn());
  EXPECT_EQ(window_->PresentDrawnFrame(), 0.0);
}

// The AMD row names LLVM although it is a hardware driver, so a match on "LLVM" alone would be
// wrong; llvmpipe has to be recognised by its own name.
TEST(RenderWindow, SoftwareRasterisersAreKnownByTheirName) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"", false},
  };
  for (const auto& [name, software] : cases) EXPECT_EQ(IsSoftwareRasteriser(name), software) << name;
}

TEST_F(RenderGl, PlusXIsRightAndPlusYIsUpOnScreen) {
  Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::red()), {3, 0, 8});
  Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::green()), {0, 2.5f, 8});
  Draw();
  // With 16:9 the red cube lands at x = 0.683 and the green one at y = 0.229 from the top. The
  // mirrored points must be black, so a flipped axis fails even if both cubes are drawn.
  float xRed = 0.5f + 0.5f * 3 / (8 * std::tan(30 * Mathf::Deg2Rad) * camera_->aspect());
  float yGreen = 0.5f - 0.5f * 2.5f / (8 * std::tan(30 * Mathf::Deg2Rad));
  EXPECT_TRUE(IsRed(At(xRed, 0.5f)));
  EXPECT_TRUE(IsBlack(At(1 - xRed, 0.5f)));
  Pixel g = At(0.5f, yGreen);
  EXPECT_GT(g.g, 200);
  EXPECT_TRUE(IsBlack(At(0.5f, 1 - yGreen)));
}

TEST_F(RenderGl, RetintingASharedMaterialChangesEveryHolder) {
  auto shared = Material::Create(ShaderKind::Unlit, Color::red());
  Add(Mesh::Cube(), shared, {-2, 0, 8});
  Add(Mesh::Cube(), shared, {2, 0, 8});
  Draw();
  float dx = 0.5f * 2 / (8 * std::tan(30 * Mathf::Deg2Rad) * camera_->aspect());
  EXPECT_TRUE(IsRed(At(0.5f - dx, 0.5f)));
  EXPECT_TRUE(IsRed(At(0.5f + dx, 0.5f)));
  // Changed after both renderers were added and drawn once, so this passes only if the colour is
  // taken from the shared material again for the next frame.
  shared->SetColor("_Color", Color::blue());
  Draw();
  for (float x : {0.5f - dx, 0.5f + dx}) {
    Pixel p = At(x, 0.5f);
    EXPECT_GT(p.b, 200);
    EXPECT_LT(p.r, 40);
  }
}

TEST_F(RenderGl, LightingGivesFacesDifferentShades) {
  auto lit = Material::Create(ShaderKind::Lit, Color::white());
  // With edge darkening off, a difference between the two samples comes from the light on the
  // faces.
  lit->edgeDarkening = 0;
  MeshRenderer* cube = Add(Mesh::Cube(), lit, {0, 0, 4}, Vector3::one() * 1.6f);
  // Turned by 45 degrees, one upright edge faces the camera at x = 0.5 and the outer edges fall
  // near 0.36 and 0.64. The samples at 0.44 and 0.56 each lie inside one side face.
  cube->transform()->SetEulerAngles({0, 45, 0});  // two side faces show, left and right of centre
  Draw();
  Pixel left = At(0.44f, 0.5f), right = At(0.56f, 0.5f);
  EXPECT_FALSE(IsBlack(left));
  EXPECT_FALSE(IsBlack(right));
  EXPECT_GT(std::abs(left.r - right.r), 15) << left.r << " vs " << right.r;
}

// A lined box shows its edges in the line colour at the width asked for,
// and a width below a pixel still shows as about a pixel.
TEST_F(RenderGl, EdgeLinesRunAlongABoxsEdgesAtTheirWidthAndNeverVanish) {
  auto lined = Material::Create(ShaderKind::Lit, {0.1f, 0.1f, 0.8f, 1});
  lined->edgeDarkening = 0;
  lined->edgeLineColor = Color::red();
  lined->edgeLineWidth = 0.1f;
  Add(Mesh::Cube(), lined, {-1.2f, 0, 5});
  auto plain = Material::Create(ShaderKind::Lit, {0.1f, 0.1f, 0.8f, 1});
  plain->edgeDarkening = 0;
  Add(Mesh::Cube(), plain, {1.2f, 0, 5});
  Draw();
  // The front faces stand 4.5 away; the boxes' sides at x = -1.7, -0.7 and 0.7, 1.7.
  const float depth = 4.5f, halfHeight = depth * std::tan(30 * Mathf::Deg2Rad);
  // x and y turn world positions on the front faces' plane into the 0..1 picture positions At
  // takes. For example x(-0.75) = 0.5 - 0.375 / 4.62 = 0.419, the middle of the 0.1 wide line that
  // ends at x = -0.7.
  auto x = [&](float worldX) { return 0.5f + 0.5f * worldX / (halfHeight * camera_->aspect()); };
  auto y = [&](float worldY) { return 0.5f - 0.5f * worldY / halfHeight; };
  EXPECT_TRUE(IsRed(At(x(-0.75f), 0.5f))) << "just inside the right edge";
  EXPECT_TRUE(IsRed(At(x(-1.2f), y(0.45f)))) << "just inside the top edge";
  EXPECT_TRUE(IsRed(At(x(-1.65f), y(-0.45f)))) << "in the bottom left corner";
  Pixel middle = At(x(-1.2f), 0.5f);
  EXPECT_GT(middle.b, middle.r + 60) << "the face between the lines keeps its colour";
  // World y 0.3 is 0.2 below the top edge, twice the line width, so the blue face must show there.
  EXPECT_GT(At(x(-1.2f), y(0.3f)).b, 60) << "the line is no wider than asked";
  // Walks along the plain box 0.02 below its top edge, where a line would lie if it had one.
  for (float wx = 0.72f; wx < 1.7f; wx += 0.04f) EXPECT_FALSE(IsRed(At(x(wx), y(0.48f)))) << "the plain box, at " << wx;

  const int wideLines = CountPixels(IsRed);
  // At this depth a pixel is 2 * 2.6 / 180 = 0.029 world units, so the line would be roughly a
  // sixtieth of a pixel wide if nothing held it up.
  lined->edgeLineWidth = 0.0005f;  // far under a pixel
  Draw();
  const int thinLines = CountPixels(IsRed);
  // y(0.5) is 0.404, which makes the face about 35 pixels high. Four one-pixel edges give some 139
  // red pixels; asking for more than three edges' worth leaves room for shared corners and
  // rounding.
  const float facePixels = height_ * (0.5f - y(0.5f)) * 2;  // the face's height on screen
  EXPECT_GT(thinLines, 3 * facePixels) << "about a pixel along each of the four edges";
  EXPECT_LT(thinLines, wideLines);
}

TEST_F(RenderGl, SkyTakesItsTintAndShowsStars) {
  camera_->clearFlags = CameraClearFlags::Skybox;
  auto sky = Material::Create(ShaderKind::Sky);
  sky->SetColor("_Tint", {0.1f, 0.7f, 0.2f, 1});
  RenderSettings::skybox = sky;
  camera_->transform()->SetEulerAngles({-40, 0, 0});  // look up into the sky
  Draw();
  Pixel mid = At(0.5f, 0.5f);
  EXPECT_GT(mid.g, mid.r + 40);
  EXPECT_GT(mid.g, mid.b + 40);
  auto bright = [](Pixel p) { return p.r > 200 && p.b > 200; };
  // The count without a star layer has to be zero, or the bright pixels counted after the layer is
  // set would prove nothing.
  EXPECT_EQ(CountPixels(bright), 0);

  auto stars = Material::Create(ShaderKind::Stars);
  stars->SetColor("_TintColor", Color::white());
  RenderSettings::starLayer = stars;
  Draw();
  EXPECT_GT(CountPixels(bright), 3);
  // Retinting the sky material shows at once.
  sky->SetColor("_Tint", {0.8f, 0.1f, 0.1f, 1});
  Draw();
  EXPECT_GT(At(0.5f, 0.5f).r, At(0.5f, 0.5f).g + 40);
}

TEST_F(RenderGl, FogFadesFarShapesAndCanBeSwitchedOff) {
  auto white = Material::Create(ShaderKind::Unlit, Color::white());
  // Scaled by 40, the cube's front face is 100 away. Density times distance is 3, so exp(-9)
  // leaves about 0.0001 of the white.
  Add(Mesh::Cube(), white, {0, 0, 120}, Vector3::one() * 40);
  RenderSettings::fogColor = {0, 0, 1, 1};
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  // Colour, mode and density are all set while fog is still off; the first Draw shows that they
  // have no effect until the switch is on.
  RenderSettings::fogDensity = 0.03f;
  Draw();
  Pixel off = At(0.5f, 0.5f);
  EXPECT_GT(off.r, 240);
  RenderSettings::fog = true;
  Draw();
  Pixel on = At(0.5f, 0.5f);
  EXPECT_LT(on.r, 30);
  EXPECT_GT(on.b, 220);
}

// Each shading has its own shader for each fog mode; every one of them
// fades a shape towards the fog colour by the scene's fog amount.
TEST_F(RenderGl, EveryShadingFadesInEveryFogMode) {
  // Linear fog uses start and end, the other modes use density; the fields a mode does not use are
  // 0.
  struct Fog {
    FogMode mode;
    float density, start, end;
  };
  // Amounts at the shape: 0.5, 0.39 and 0.89, far enough apart to tell the modes apart.
  const Fog fogs[] = {{FogMode::Linear, 0, 0, 100}, {FogMode::Exponential, 0.01f, 0, 0},
                      {FogMode::ExponentialSquared, 0.03f, 0, 0}};
  for (ShaderKind shading : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Additive}) {
    auto white = Material::Create(shading, Color::white());
    white->edgeDarkening = 0;
    MeshRenderer* shape = Add(Mesh::Cube(), white, {0, 0, 60}, Vector3::one() * 20);  // front face 50 away
    for (const Fog& fog : fogs) {
      // Shading times ten plus mode, so a failure message tells which pair it came from.
      SCOPED_TRACE(static_cast<int>(shading) * 10 + static_cast<int>(fog.mode));
      RenderSettings::fog = false;
      Draw();
      // Each shading gives its own brightness, so the fogged value is compared with this clear
      // one, not with a fixed number.
      const int clear = At(0.5f, 0.5f).r;
      ASSERT_GT(clear, 60);
      RenderSettings::fog = true;
      RenderSettings::fogMode = fog.mode;
      RenderSettings::fogColor = {0, 0, 1, 1};
      RenderSettings::fogDensity = fog.density;
      RenderSettings::fogStartDistance = fog.start;
      RenderSettings::fogEndDistance = fog.end;
      Draw();
      const float amount = RenderSettings::FogFactor(50);
      // The fog colour has no red, so the red channel is just what remains of the shape: 255 at
      // amount 0.5 should read about 127.
      EXPECT_NEAR(At(0.5f, 0.5f).r, clear * (1 - amount), 8);
    }
    // The next shading's cube goes to the same place, so this one has to be out of the picture
    // first.
    shape->gameObject()->SetActive(false);
  }
}

// With a sky the colour is not cleared: the sky must reach every pixel the
// geometry leaves, so nothing of the frame before shows.
TEST_F(RenderGl, SkyCoversWhatTheLastFrameLeft) {
  camera_->backgroundColor = Color::red();
  Draw();
  // Makes sure the red frame really filled the buffer; without it, finding no red later would
  // prove nothing.
  ASSERT_GT(CountPixels(IsRed), width_ * height_ * 9 / 10);
  camera_->clearFlags = CameraClearFlags::Skybox;
  auto sky = Material::Create(ShaderKind::Sky);
  sky->SetColor("_Tint", {0.1f, 0.3f, 0.8f, 1});
  RenderSettings::skybox = sky;
  Add(Mesh::Cube(), Material::Create(ShaderKind::Lit, Color::white()), {0, 0, 10});
  // Both projections share the one sky, and each must cover the whole picture with it.
  for (bool orthographic : {false, true}) {
    camera_->orthographic = orthographic;
    Draw();
    EXPECT_EQ(CountPixels(IsRed), 0) << (orthographic ? "orthographic" : "perspective");
  }
}

TEST_F(RenderGl, ManyObjectsDrawInAFewInstancedCalls) {
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 20; ++i) mats.push_back(Material::Create(ShaderKind::Lit, HSVToRGB(i / 20.0f, 0.8f, 1)));
  std::vector<Vector3> centres;
  for (int i = 0; i < 2000; ++i) {
    // A grid of 50 columns and 40 rows, x from -10 to 9.6 and y from -6 to 5.7. At 20 away half
    // the view is 11.5 high, so no cube is culled for being outside the picture.
    centres.push_back({float(i % 50) * 0.4f - 10, float(i / 50) * 0.3f - 6, 20});
    Add(Mesh::Cube(), mats[i % 20], centres.back(), Vector3::one() * 0.3f);
  }
  Draw();
  // 24,000 triangles go to the rasteriser in parts of a few thousand, a long
  // batch split between its copies.
  EXPECT_LE(render_->drawCallsLastFrame(), 12);
  EXPECT_EQ(render_->objectsDrawnLastFrame(), 2000);
  // Every copy shows, those of the last part too.
  int missing = 0;
  for (Vector3 c : centres) {
    Vector3 screen = camera_->WorldToScreenPoint(c);
    // WorldToScreenPoint counts pixels from the bottom left, At takes fractions from the top left,
    // hence the division and the flipped y. The colours have full value, so black can only mean a
    // missing cube.
    if (IsBlack(At(screen.x / width_, 1.0f - screen.y / height_))) ++missing;
  }
  EXPECT_EQ(missing, 0);
}

TEST_F(RenderGl, LinesParticlesAndSpritesShow) {
  GameObject* lineGo = engine_->world().CreateGameObject("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-10, -1.5f, 10}, {10, -1.5f, 10}});
  line->startWidth = line->endWidth = 0.4f;
  line->startColor = line->endColor = Color::green();
  GameObject* sparks = engine_->world().CreateGameObject("Sparks");
  sparks->transform()->SetPosition({0, 1.5f, 10});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->startColor = Color::red();
  ps->startSize = 1.0f;
  ps->shapeRadius = 0.5f;
  // The particles exist as soon as Emit returns: no engine frame runs between here and the Draw.
  ps->Emit(30);
  Draw();
  // The line lies 1.5 below the view's centre at depth 10, so its row is 0.5 + 0.75 / 5.77 = 0.63
  // from the top.
  float yLine = 0.5f + 0.5f * 1.5f / (10 * std::tan(30 * Mathf::Deg2Rad));
  EXPECT_GT(At(0.3f, yLine).g, 150);
  // Counted over the whole picture, so the test does not depend on where single particles land.
  EXPECT_GT(CountPixels([](Pixel p) { return p.r > 100 && p.g < 60; }), 20);

  // An orthographic camera over sprites, as in the flat editor.
  camera_->orthographic = true;
  camera_->orthographicSize = 2;
  // At x = 100 the line, which ends at x = 10, and the sparks are far outside the view.
  camera_->transform()->SetPosition({100, 0, -10});
  GameObject* spriteGo = engine_->world().CreateGameObject("Sprite");
  spriteGo->transform()->SetPosition({101, 0, 0});
  auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
  sprite->color = {1, 1, 0, 1};
  sprite->sprite = Texture::RoundedSquare(32, 4);
  Draw();
  // orthographicSize is half the view's height, so half the width is 2 * 1.778 = 3.56 and a sprite
  // one unit right of the camera is at 0.64. Distance plays no part.
  float xSprite = 0.5f + 0.5f * 1 / (2 * camera_->aspect());
  Pixel s = At(xSprite, 0.5f);
  EXPECT_GT(s.r, 200);
  EXPECT_GT(s.g, 200);
  EXPECT_LT(s.b, 40);
  EXPECT_TRUE(IsBlack(At(0.2f, 0.5f)));
}

TEST_F(RenderGl, MotionIsBlendedBetweenFixedSteps) {
  struct Stepper : Behaviour {
    BP_COMPONENT(Stepper)
   public:
    // A jump of 4 per step is wide enough to tell a blended position from either end in the
    // picture.
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + Vector3{4, 0, 0}); }
  };
  MeshRenderer* cube = Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::red()), {-6, 0, 10});
  cube->gameObject()->AddComponent<Stepper>();
  engine_->RunFrame(0.02f);  // one step: -6 -> -2
  engine_->RunFrame(0.02f);  // one step: -2 -> 2
  engine_->RunFrame(0.01f);  // half a step owed: drawn at 0
  // RunFrame has already drawn the picture. Calling Draw here would draw again at 1.0f, the newest
  // position, and lose the blend being tested.
  ASSERT_TRUE(window_->ReadPixels(pixels_, width_, height_));
  EXPECT_TRUE(IsRed(At(0.5f, 0.5f)));
  float dx = 0.5f * 2 / (10 * std::tan(30 * Mathf::Deg2Rad) * camera_->aspect());
  EXPECT_TRUE(IsBlack(At(0.5f + dx + 0.04f, 0.5f)));  // not yet at x = 2
}

TEST_F(RenderGl, ScreenshotIsWrittenAsAPngTheRightWayUp) {
  Add(Mesh::Cube(), Material::Create(ShaderKind::Unlit, Color::red()), {0, 2.5f, 8});
  render_->DrawFrame(1.0f);
  auto path = std::filesystem::temp_directory_path() / "beatpath-render-test" / "shot.png";
  // Removes the shot of an earlier run, so that the load below cannot succeed on an old file.
  std::filesystem::remove(path);
  ASSERT_TRUE(window_->SaveScreenshot(path));
  int w = 0, h = 0, n = 0;
  // This stb_image flag is global, so it is set here to keep the file's first row first.
  stbi_set_flip_vertically_on_load(0);
  // The 4 asks for RGBA whatever the file holds, which is why px steps by four bytes. The buffer
  // is stb_image's and has to go back through stbi_image_free.
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(data);
  EXPECT_EQ(w, window_->drawableWidth());
  EXPECT_EQ(h, window_->drawableHeight());
  auto px = [&](int x, int y) { return Pixel{data[(y * w + x) * 4], data[(y * w + x) * 4 + 1], data[(y * w + x) * 4 + 2]}; };
  EXPECT_TRUE(IsRed(px(w / 2, h / 4)));      // the cube is in the upper half of the picture
  EXPECT_TRUE(IsBlack(px(w / 2, 3 * h / 4)));
  stbi_image_free(data);
  // /proc takes no new folders, so the write must report failure by returning false. The buffer
  // has the right size, leaving the path as the only cause.
  EXPECT_FALSE(WritePng("/proc/no-such-dir/x.png", w, h, std::vector<uint8_t>(size_t(w) * h * 4)));
}

TEST_F(RenderGl, WindowTurnsDeviceEventsIntoInput) {
  // The test pushes made-up SDL events into the queue. PumpEvents takes them out and the next
  // RunFrame makes them visible through Input, so each step below follows that order.
  int raw = 0;
  int listener = window_->AddEventListener([&](const SDL_Event&) { ++raw; });
  int overlays = 0;
  int overlay = window_->AddOverlayPass([&] { ++overlays; });
  Uint32 id = SDL_GetWindowID(window_->sdlWindow());
  // Let the display's own events (the pointer entering, focus) go first.
  SDL_PumpEvents();
  window_->PumpEvents();
  engine_->RunFrame(0.016f);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  engine_->RunFrame(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Pixels from the bottom-left.
  Vector2 at = Input::mousePosition();
  EXPECT_NEAR(at.x, 10, 1.0f);
  // SDL counts y from the top and Input from the bottom: 20 in a window 180 high becomes 160.
  EXPECT_NEAR(at.y, window_->drawableHeight() - 20, 1.0f);
  // The display may send events of its own at any moment, so only a lower bound holds.
  EXPECT_GE(raw, 1);
  EXPECT_EQ(overlays, 2);  // one overlay pass per frame drawn

  // A touch presses the primary button too.
  e = SDL_Event{};
  // The mouse release and the touch arrive in the same pump. The button must still read as held,
  // now because of the finger.
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  // Finger positions are fractions of the window from the top, so 0.25 down is 0.75 of the height
  // from the bottom.
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  engine_->RunFrame(0.016f);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::mousePosition().y, window_->drawableHeight() * 0.75f, 1.0f);
  e = SDL_Event{};
  e.type = SDL_FINGERUP;
  // The id matches the finger put down above, so this ends that touch.
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  engine_->RunFrame(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // F11 switches full screen; Screen reports the mode the window is really in.
  const bool wasFull = window_->fullScreen();
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.sym = SDLK_F11;
  e.key.keysym.scancode = SDL_SCANCODE_F11;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  EXPECT_EQ(Screen::fullScreen(), window_->fullScreen());
  // Some displays may refuse the change, so the mode is put back only if it really switched.
  if (window_->fullScreen() != wasFull) {
    window_->SetFullScreen(wasFull);
    EXPECT_EQ(window_->fullScreen(), wasFull);
  }
  Screen::SetFullScreen(wasFull);
  engine_->RunFrame(0.016f);
  // The window acts on F11 and still passes it on as an ordinary key press.
  EXPECT_TRUE(Input::GetKeyDown(Key::F11));

  // A resize reaches Screen, in drawable pixels.
  SDL_SetWindowSize(window_->sdlWindow(), 400, 240);
  // A display may apply the new size late, so this waits for it, up to 50 rounds of 5 ms.
  for (int i = 0; i < 50 && window_->drawableWidth() != 400; ++i) {
    SDL_Delay(5);
    window_->PumpEvents();
  }
  EXPECT_EQ(window_->drawableWidth(), 400);
  EXPECT_EQ(Screen::width(), window_->drawableWidth());
  EXPECT_EQ(Screen::height(), window_->drawableHeight());
  // Later tests share this window and expect the size it was opened with.
  SDL_SetWindowSize(window_->sdlWindow(), 320, 180);
  for (int i = 0; i < 50 && window_->drawableWidth() != 320; ++i) {
    SDL_Delay(5);
    window_->PumpEvents();
  }

  // Closing the window asks the app to quit.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  EXPECT_TRUE(App::quitRequested());
  // The quit request is global and would outlive this test's engine.
  App::ClearQuitRequest();
  // Both callbacks hold references to locals of this test, while the window lives on. The checks
  // above are all EXPECTs, so a failed one does not leave early and skip the removal.
  window_->RemoveEventListener(listener);
  window_->RemoveOverlayPass(overlay);
  Input::Reset();
}

// A lock request holds the pointer in the window; its movement then comes as
// raw motion (y up), and the lock goes when the request does.
TEST_F(RenderGl, PointerLockFollowsTheRequest) {
  Uint32 id = SDL_GetWindowID(window_->sdlWindow());
  SDL_PumpEvents();
  window_->PumpEvents();
  engine_->RunFrame(0.016f);
  Input::SetPointerLocked(true);
  // The request alone changes nothing in SDL; the pump is what applies it, both here and on
  // release.
  window_->PumpEvents();
  if (SDL_GetRelativeMouseMode() != SDL_TRUE) {
    // Withdraws the request and pumps once more, so the next test does not start with a lock
    // pending.
    Input::Reset();
    window_->PumpEvents();
    GTEST_SKIP() << "this display cannot hold the pointer: " << SDL_GetError();
  }
  // A frame of its own, so that movement that came with taking the lock is not added to the 20 and
  // 10 sent below.
  engine_->RunFrame(0.016f);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 5;
  e.motion.y = 5;
  e.motion.xrel = 20;
  e.motion.yrel = 10;
  SDL_PushEvent(&e);
  window_->PumpEvents();
  engine_->RunFrame(0.016f);
  const Vector2 moved = Input::mouseMovement();
  EXPECT_NEAR(moved.x, 20.0f, 0.5f);
  // SDL's yrel grows downwards, so 10 down reads as -10.
  EXPECT_NEAR(moved.y, -10.0f, 0.5f);

  Input::SetPointerLocked(false);
  window_->PumpEvents();
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
  Input::Reset();
}

// The same shaders through an OpenGL ES 3.0 context (phones and browsers).
class RenderGles : public RenderGl {
 protected:
  static void SetUpTestSuite() { OpenWindow(true); }
};

TEST_F(RenderGles, EveryShaderDrawsThroughOpenGlEs) {
  ASSERT_TRUE(window_->isGles());
  camera_->clearFlags = CameraClearFlags::Skybox;
  auto sky = Material::Create(ShaderKind::Sky);
  sky->SetColor("_Tint", {0.1f, 0.2f, 0.8f, 1});
  RenderSettings::skybox = sky;
  RenderSettings::starLayer = Material::Create(ShaderKind::Stars);
  RenderSettings::fog = true;
  // Thin enough to leave the colours almost as they are, yet the fogged shaders are the ones that
  // run.
  RenderSettings::fogDensity = 0.001f;
  auto lit = Material::Create(ShaderKind::Lit, Color::red());
  lit->edgeDarkening = 0;
  lit->edgeLineColor = Color::green();
  lit->edgeLineWidth = 0.15f;
  Add(Mesh::Cube(), lit, {0, 0, 5});
  GameObject* lineGo = engine_->world().CreateGameObject("Line");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->SetPositions({{-10, -2, 10}, {10, -2, 10}});
  line->startWidth = line->endWidth = 0.5f;
  line->startColor = line->endColor = Color::green();
  GameObject* sparks = engine_->world().CreateGameObject("Sparks");
  sparks->transform()->SetPosition({-3, 1.5f, 10});
  // No pixel of the sparks is checked; they are here so that particles are drawn in this context
  // too.
  sparks->AddComponent<ParticleSystem>()->Emit(10);
  Draw();
  Pixel centre = At(0.5f, 0.5f);
  EXPECT_GT(centre.r, 120);
  EXPECT_LT(centre.g, 40);
  // The box's front face is 4.5 away, its right edge line from x = 0.35 to 0.5.
  Pixel edgeLine = At(0.5f + 0.5f * 0.42f / (4.5f * std::tan(30 * Mathf::Deg2Rad) * camera_->aspect()), 0.5f);
  EXPECT_GT(edgeLine.g, 150);
  EXPECT_LT(edgeLine.r, 60);
  Pixel top = At(0.5f, 0.05f);
  EXPECT_GT(top.b, top.r + 30);  // the blue sky
  float yLine = 0.5f + 0.5f * 2 / (10 * std::tan(30 * Mathf::Deg2Rad));
  EXPECT_GT(At(0.9f, yLine).g, 150);
}
