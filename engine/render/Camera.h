// A camera component. It looks along its object's +z with +y up (left-handed
// space). Screen positions are pixels with the origin at the bottom-left of
// the screen (Screen::width() x Screen::height(); 1920x1080 when headless);
// viewport positions are 0..1 across the camera's rectangle. In the z of a
// screen or viewport point is the distance in front of the camera along its
// forward axis, in world units.
//
// Conversions use the camera's live transform, so they work headless and
// inside fixed steps. Only drawing uses the interpolated pose.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace bp {

// A half line from `origin` along `direction` (unit length).
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A rectangle (x, y from the bottom-left, width, height).
struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

enum class CameraClearFlags : uint8_t {
  Skybox,      // the sky (RenderSettings::skybox and its stars); the background colour when there is no sky
  SolidColor,  // the background colour
  Depth,       // only the depth: draws over the cameras before it
  Nothing,
};

class Camera final : public Behaviour {
  BP_COMPONENT(Camera)

 public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // Cameras draw from the lowest depth to the highest.
  float depth = 0.0f;
  // Part of the screen, in 0..1 (viewport rectangle).
  Rect rect;
  // Layers drawn (bit n = layer n).
  uint32_t cullingMask = 0xffffffffu;

  // The first enabled, active camera tagged "MainCamera" (creation order), or null.
  static Camera* main();
  // Every enabled, active camera, sorted by depth (ties in creation order).
  static std::vector<Camera*> allCameras();

  // The camera's rectangle in screen pixels.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 projectionMatrix() const;
  // World to the camera's own axes (x right, y up, z forward); scale ignored.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the screen point (the z of the point is ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  // The same conversions for an explicit pose and screen size (drawing, tests).
  Matrix4x4 ProjectionFor(float aspectRatio) const;
  Vector3 ViewportToCamera(Vector3 viewport) const;

 private:
  void Register();
};

}  // namespace bp
