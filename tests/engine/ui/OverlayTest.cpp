// Drawing the UI for real: a hidden window (run under Xvfb); skipped where
// no display is available.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"

using namespace bp;

namespace {

// Colour channels from 0 to 255, widened from bytes; alpha is left out.
struct Pixel {
  int r, g, b;
};

// Reads the pixel at a fraction of the picture's width and height. Both fractions must be at least
// 0 and below 1, since nothing clamps them: fy = 1 would give row -1.
Pixel At(const std::vector<uint8_t>& rgba, int width, int height, float fx, float fy) {
  // ReadPixels rows run from the top; fy counts from the bottom like the UI.
  const int x = static_cast<int>(fx * static_cast<float>(width));
  // With 360 rows, fy = 0.1 is 36 rows up from the bottom, which is row 360 - 1 - 36 = 323 from
  // the top.
  const int y = height - 1 - static_cast<int>(fy * static_cast<float>(height));
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// Draws one frame and samples a point well inside each region. The limits are loose, so small
// differences in blending or rounding between drivers do not matter.
TEST(UIOverlay, PanelsAndPicturesAppearOverTheScene) {
  Engine engine(EngineConfig{.headless = false});
  std::string error;
  auto window = Window::Open({.width = 640, .height = 360, .vsync = false, .hidden = true}, &error);
  // RenderSystem takes the window by reference, so the skip has to come before the systems are
  // added.
  if (!window) GTEST_SKIP() << "no display: " << error;
  engine.AddSystem(std::make_unique<UISystem>());
  engine.AddSystem(std::make_unique<RenderSystem>(*window));

  GameObject* root = engine.world().CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  // With sizeDelta at zero an image fills exactly the box between its anchors. The anchors are
  // fractions of the canvas, so the same fractions can be passed to At whatever the scale is:
  // (0.25, 0.4) is the middle of the red panel.
  auto add = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = engine.world().CreateGameObject(name, root->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta = {0, 0};
    return go->AddComponent<Image>();
  };
  // Left half: a red panel. Right half: a picture, green at the top and blue
  // at the bottom, drawn white-tinted. The top strip: a faded group.
  add("Red", {0, 0}, {0.5f, 0.8f})->color = Color::red();
  Image* picture = add("Picture", {0.5f, 0}, {1, 0.8f});
  // Starts all blue; rows 2 and 3 then turn green. The picture spans 0 to 0.8 of the height, so
  // the sample at 0.7 falls in its top row and the one at 0.1 in its bottom row.
  auto texture = std::make_shared<Texture>(4, 4, Color::blue());
  for (int x = 0; x < 4; ++x)
    for (int y = 2; y < 4; ++y) texture->SetPixel(x, y, Color::green());  // rows run bottom-up
  texture->Apply();
  picture->sprite = texture;
  Image* faded = add("Faded", {0, 0.8f}, {1, 1});
  faded->color = Color::white();
  // The group sits on the same object as the image and must fade it too: 0.5 * 255 over black is
  // about 128.
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;

  engine.RunFrame(1.0f / 60.0f);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPixels(rgba, w, h));
  ASSERT_EQ(w, Screen::width());

  const Pixel red = At(rgba, w, h, 0.25f, 0.4f);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 40);
  const Pixel top = At(rgba, w, h, 0.75f, 0.7f);
  EXPECT_GT(top.g, 200) << "the picture's top rows are green";
  EXPECT_LT(top.b, 40);
  const Pixel bottom = At(rgba, w, h, 0.75f, 0.1f);
  EXPECT_GT(bottom.b, 200) << "the picture is not drawn upside down";
  EXPECT_LT(bottom.g, 40);
  const Pixel half = At(rgba, w, h, 0.5f, 0.9f);
  EXPECT_NEAR(half.r, 128, 20) << "half of white over the black sky";

  // A second frame reuses the uploaded picture; then both systems let go of
  // GL while the window is still open.
  engine.RunFrame(1.0f / 60.0f);
  // The window is declared after the engine and is therefore destroyed first. The systems belong
  // to the engine, so they have to release what they hold in GL here, before the window goes.
  engine.GetSystem<UISystem>()->DetachWindow();
  engine.GetSystem<RenderSystem>()->DetachWindow();
}

// At 800x360 the width ratio is 0.417 and the height ratio 0.333, so the canvas scale lies between
// them. The 140-unit title box is then only about 47 to 58 pixels high, a real test of small text.
TEST(UIOverlay, AMenuReadsAtPhoneSize) {
  Engine engine(EngineConfig{.headless = false});
  std::string error;
  // A phone held sideways: a small screen in pixels, the 1920x1080 layout scaled down.
  auto window = Window::Open({.width = 800, .height = 360, .vsync = false, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  engine.AddSystem(std::make_unique<UISystem>());
  engine.AddSystem(std::make_unique<RenderSystem>(*window));

  World& world = engine.world();
  GameObject* root = world.CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  // Returns the object so that the caller can chain its component. Fields left out of the layout
  // keep their defaults, which centre the widget in its parent.
  auto place = [&](const char* name, Transform* parent, RectLayout layout) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->AddComponent<RectTransform>()->Apply(layout);
    return go;
  };
  GameObject* panel = place("Panel", root->transform(), {.sizeDelta = {1100, 800}});
  auto* panelImage = panel->AddComponent<Image>();
  panelImage->color = {0.05f, 0.05f, 0.08f, 0.85f};
  panelImage->cornerRadius = 40;
  // Anchored along the panel's top edge with its pivot at the top: it is as wide as the panel, and
  // its upper edge lies 40 units below the panel's.
  Text* title = place("Title", panel->transform(), {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                                    .anchoredPosition = {0, -40}, .sizeDelta = {0, 140}})
                    ->AddComponent<Text>();
  title->text = "Paused";
  title->fontSize = 110;
  title->bold = true;
  GameObject* resume = place("Resume", panel->transform(), {.anchoredPosition = {0, 40}, .sizeDelta = {640, 170}});
  auto* face = resume->AddComponent<Image>();
  face->color = {0.2f, 0.65f, 1.0f, 1};
  face->cornerRadius = 50;
  resume->AddComponent<Button>();
  Text* label = place("Text", resume->transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}})
                    ->AddComponent<Text>();
  label->text = "Resume";
  label->fontSize = 72;
  label->bold = true;
  // No pixel check below looks at the slider or the input field. They have to get through the
  // frame, and they can be seen in the screenshot.
  place("Volume", panel->transform(), {.anchoredPosition = {0, -160}, .sizeDelta = {800, 90}})
      ->AddComponent<Slider>()
      ->SetValue(0.7f);
  auto* field = place("ID", panel->transform(), {.anchoredPosition = {0, -290}, .sizeDelta = {800, 110}})
                    ->AddComponent<InputField>();
  field->SetText("1024");

  engine.RunFrame(1.0f / 60.0f);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(window->ReadPixels(rgba, w, h));
  // Setting the variable to a path keeps the picture for a person to look at. It has no effect on
  // the checks.
  if (const char* path = std::getenv("BEATPATH_UI_SCREENSHOT")) window->SaveScreenshot(path);

  // The title's letters: bright pixels inside its box, the panel's dark ones around them.
  const UIRect box = engine.GetSystem<UISystem>()->ScreenRectOf(title->gameObject());
  int bright = 0, total = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x, ++total) {
      // ScreenRectOf counts y from the bottom, as At does. Half a pixel is added so that turning
      // the fraction back into an index cannot round down to the neighbouring pixel.
      const Pixel p = At(rgba, w, h, (x + 0.5f) / w, (y + 0.5f) / h);
      // All three channels must be high, so neither the dark panel nor a letter's dim edge pixels
      // count.
      if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
    }
  ASSERT_GT(total, 0);
  // The letters must fill more than a fiftieth of the box and less than half of it.
  EXPECT_GT(bright, total / 50) << "the title is drawn";
  EXPECT_LT(bright, total / 2) << "as letters, not a filled box";
  // The button face is blue where its label leaves it.
  const UIRect button = engine.GetSystem<UISystem>()->ScreenRectOf(resume);
  // Twelve pixels in from the left edge, at mid-height. The rounding reaches 50 units from the top
  // and bottom of a face 170 high, so it does not touch the middle. The face colour gives a red of
  // about 51 and a blue of 255.
  const Pixel corner = At(rgba, w, h, (button.x + 12) / w, (button.center().y) / h);
  EXPECT_GT(corner.b, 200);
  EXPECT_LT(corner.r, 90);

  engine.GetSystem<UISystem>()->DetachWindow();
  engine.GetSystem<RenderSystem>()->DetachWindow();
}

}  // namespace
