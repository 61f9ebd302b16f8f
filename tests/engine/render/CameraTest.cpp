/*
 * Checks how a camera maps points between world, viewport and screen, how it casts rays through
 * pixels, and how cameras are found and ordered. Cameras are made as components in the world of an
 * Engine that lives for one test, and most tests send a point one way and compare it with worked
 * numbers or with the way back. Pixel results depend on the static Screen size, which the fixture
 * sets to 1920 by 1080 before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace bp;

namespace {

// Compares each component by itself, so one eps covers pixels in x and y as well as depth in z.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// GoogleTest builds a new fixture for each test, so the lookups by tag and depth see only the
// cameras that test made.
struct RenderCamera : ::testing::Test {
  void SetUp() override { Screen::SetSize(1920, 1080); }
  void TearDown() override { Screen::SetSize(1920, 1080); }
  Camera* MakeCamera(Vector3 position, Vector3 euler = {}) {
    GameObject* go = engine.world().CreateGameObject("Camera");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
  Engine engine;
};

}  // namespace

TEST_F(RenderCamera, LooksAlongPlusZWithRightAndUpOnScreen) {
  Camera* cam = MakeCamera({0, 0, 0});
  // The z of a screen point is the distance in front of the camera in world units, not a 0 to 1
  // depth value.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {960, 540, 10});
  // Left-handed: +x is to the right of the screen, +y up (screen origin bottom-left).
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 960);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 540);
  // With a 60 degree vertical view the top edge at depth d is d * tan(30) up.
  float top = 10 * std::tan(30 * Mathf::Deg2Rad);
  // tan(30) * 10 is about 5.77, the half height of the view at depth 10.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 1080, 0.05f);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, -top, 10}).y, 0, 1e-4f);
}

TEST_F(RenderCamera, ScreenAndWorldConversionsRoundTrip) {
  struct Case {
    bool ortho;
    Vector3 position;
    Vector3 euler;
    Vector3 screen;
  };
  const Case cases[] = {
      {false, {0, 0, 0}, {0, 0, 0}, {100, 200, 5}},
      {false, {3, 2, -7}, {20, 35, 0}, {1800, 50, 12}},
      {false, {-1, 5, 2}, {-10, 200, 15}, {960, 540, 0.5f}},
      {true, {0, 0, -10}, {0, 0, 0}, {0, 0, 10}},
      {true, {4, -2, -10}, {0, 90, 30}, {1500, 900, 3}},
  };
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.position, c.euler);
    cam->orthographic = c.ortho;
    Vector3 world = cam->ScreenToWorldPoint(c.screen);
    // The tolerance is wider here because small world errors grow in pixels: at depth 0.5 one
    // world unit covers 540 / (0.5 * tan 30), about 1870 pixels.
    ExpectNear(cam->WorldToScreenPoint(world), c.screen, 2e-2f);
    Vector3 viewport = cam->ScreenToViewportPoint(c.screen);
    ExpectNear(cam->ViewportToWorldPoint(viewport), world, 1e-3f);
    ExpectNear(cam->ViewportToScreenPoint(viewport), c.screen, 1e-3f);
  }
}

TEST_F(RenderCamera, OrthographicFlatEditorView) {
  // The flat editor's camera: at z = -10 looking along +z, size 5.
  Camera* cam = MakeCamera({20, 3, -10});
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // orthographicSize is half the visible height, so the half width is 5 * 16 / 9, about 8.89.
  float halfWidth = 5 * 1920.0f / 1080.0f;
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {20 - halfWidth, 3 - 5, 0});
  ExpectNear(cam->ScreenToWorldPoint({1920, 1080, 10}), {20 + halfWidth, 3 + 5, 0});
  // Depth does not change where a point lands.
  EXPECT_NEAR(cam->WorldToScreenPoint({21, 4, 50}).x, cam->WorldToScreenPoint({21, 4, 0}).x, 1e-3f);
  Ray r = cam->ScreenPointToRay({960, 540, 0});
  ExpectNear(r.direction, {0, 0, 1});
  // Orthographic rays run parallel, so the pixel moves the origin and not the direction. The
  // middle pixel starts straight ahead of the camera, on the near plane.
  ExpectNear(r.origin, {20, 3, -10 + cam->nearClipPlane});
}

TEST_F(RenderCamera, ScreenPointRayPassesThroughThePointUnderThePixel) {
  Camera* cam = MakeCamera({2, 3, -8}, {15, -20, 0});
  Vector3 target{1, 0.5f, 4};
  Vector3 screen = cam->WorldToScreenPoint(target);
  Ray ray = cam->ScreenPointToRay(screen);
  EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
  // Since the direction has length 1, this is the distance to the ray's closest point to the
  // target; that point must be the target itself.
  float along = Vector3::Dot(target - ray.origin, ray.direction);
  ExpectNear(ray.GetPoint(along), target, 2e-3f);
  // The origin lies on the near plane.
  EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform()->position(), cam->transform()->forward()), cam->nearClipPlane,
              1e-4f);
}

TEST_F(RenderCamera, ViewportRectangleMapsToItsPartOfTheScreen) {
  Camera* cam = MakeCamera({0, 0, 0});
  // In pixels the rectangle runs from 960 to 1920 across and from 270 to 810 up, so its centre is
  // (1440, 540).
  cam->rect = {0.5f, 0.25f, 0.5f, 0.5f};
  ExpectNear(cam->ScreenToViewportPoint({960, 270, 1}), {0, 0, 1});
  ExpectNear(cam->ScreenToViewportPoint({1920, 810, 1}), {1, 1, 1});
  EXPECT_NEAR(cam->aspect(), 960.0f / 540.0f, 1e-5f);
  // The centre of the view is the centre of its rectangle.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 4}), {1440, 540, 4});
}

TEST_F(RenderCamera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Made first and left untagged, so creation order alone cannot make it the main camera.
  Camera* untagged = MakeCamera({});
  Camera* first = MakeCamera({});
  first->gameObject()->SetTag("MainCamera");
  Camera* second = MakeCamera({});
  second->gameObject()->SetTag("MainCamera");
  (void)untagged;
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // Deactivating the object rules its camera out just as disabling the component did for the first
  // one.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderCamera, AllCamerasSortByDepthKeepingCreationOrderForTies) {
  Camera* a = MakeCamera({});
  Camera* b = MakeCamera({});
  Camera* c = MakeCamera({});
  // a and c tie at 2, and the lower depth comes first, so the order is b, a, c.
  a->depth = 2;
  b->depth = -1;
  c->depth = 2;
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(all[1], a);
  EXPECT_EQ(all[2], c);
}
