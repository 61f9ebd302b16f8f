/*
 * Keeps a list of the live cameras in creation order and converts points between world, camera,
 * viewport and screen space. A world point goes to the camera's axes, then to viewport fractions,
 * then through pixelRect to pixels; the way back undoes these steps in reverse. The z of a point
 * stays the forward distance throughout, which is what makes the way back possible. Rays are built
 * from the same conversions, starting on the near plane.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bp {
namespace {
// Never destroyed, so cameras that outlive static destruction still unregister safely.
std::vector<Camera*>& Registry() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}
}  // namespace

Camera::Camera() { Register(); }
// A copy is a camera of its own and joins the registry too. The fields are copied by hand, so a
// new field must be added here as well.
Camera::Camera(const Camera& other) : Behaviour(other) {
  fieldOfView = other.fieldOfView;
  orthographic = other.orthographic;
  orthographicSize = other.orthographicSize;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  backgroundColor = other.backgroundColor;
  clearFlags = other.clearFlags;
  depth = other.depth;
  rect = other.rect;
  cullingMask = other.cullingMask;
  Register();
}
Camera::~Camera() {
  auto& r = Registry();
  // Erasing this way keeps the order of the others, which main() and the ties in allCameras()
  // depend on.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
void Camera::Register() { Registry().push_back(this); }

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  // The cameras' own registry (creation order) rather than a walk over every object.
  World* world = &World::Current();
  for (Camera* c : Registry()) {
    GameObject* go = c->gameObject();
    // The registry spans all worlds and holds templates too, so both are filtered out here; the
    // first match in creation order wins.
    if (go && go->world() == world && !go->isTemplate() && go->activeInHierarchy() && c->enabled() && go->tag() == "MainCamera") return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->isActiveAndEnabled() && c->gameObject() && !c->gameObject()->isTemplate()) out.push_back(c);
  // The registry is in creation order; a stable sort keeps it for equal depths.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // On a screen 1920 wide, a rect with x 0.5 and width 0.5 starts at pixel 960 and is 960 wide.
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ProjectionFor(float aspectRatio) const {
  if (orthographic) return Matrix4x4::Orthographic(orthographicSize, aspectRatio, nearClipPlane, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}
Matrix4x4 Camera::projectionMatrix() const { return ProjectionFor(aspect()); }

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  if (!t) return Matrix4x4::Identity();
  // Scale is left at one so that a scaled camera object does not stretch distances.
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  if (!t) return Matrix4x4::Identity();
  // The exact inverse of cameraToWorldMatrix: the move to the origin applies first, then the
  // inverse rotation.
  return Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * Matrix4x4::Translate(-t->position());
}

Vector3 Camera::ViewportToCamera(Vector3 v) const {
  float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  float a = aspect();
  if (orthographic) return {nx * orthographicSize * a, ny * orthographicSize, v.z};
  // Half the view's height at distance 1. At 60 degrees this is 0.577, so the top edge at z = 10
  // lies 5.77 above the axis.
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  return {nx * v.z * t * a, ny * v.z * t, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
  float a = aspect();
  float nx, ny;
  if (orthographic) {
    nx = c.x / (orthographicSize * a);
    ny = c.y / orthographicSize;
  } else {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's own plane has no projection; keep it finite.
    float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
    // Behind the camera z is negative and the division mirrors both coordinates; callers tell such
    // points by the negative z returned.
    nx = c.x / (z * t * a);
    ny = c.y / (z * t);
  }
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCamera(viewport));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  // An empty rectangle gives 0 instead of a division by zero.
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  // Orthographic rays are parallel, so only their origin depends on the viewport point.
  if (orthographic) return {origin, transform() ? transform()->forward() : Vector3::forward()};
  Vector3 eye = transform() ? transform()->position() : Vector3::zero();
  // The direction runs from the eye through the near-plane point, so nearClipPlane must not be 0:
  // the two points would coincide.
  return {origin, (origin - eye).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace bp
