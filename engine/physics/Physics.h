// Queries against the colliders of the running scene, and what behaviours
// hear from the physics step.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace bp {

constexpr uint32_t AllLayers = 0xffffffffu;
// The mask of one layer (0..31); 0 for a layer out of range.
constexpr uint32_t LayerMask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // the surface normal at the hit, facing the ray
  float distance = 0;
  Collider* collider = nullptr;
};

// What a behaviour hears on the first step of a solid contact.
struct Collision {
  Collider* collider = nullptr;  // the other one
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other one's body, if any
  Vector3 point;
  Vector3 normal;  // pointing from the other collider towards the receiver
};

namespace Physics {
// Box overlap tests: a box of `halfExtents` around `center`, turned by
// `rotation`, against the colliders on the layers of `layerMask`. Trigger
// volumes count unless `includeTriggers` is false. Shapes that only touch
// (a shared face, edge or corner) do not overlap.
bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask = AllLayers,
              bool includeTriggers = true);
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                  uint32_t layerMask = AllLayers, bool includeTriggers = true);
bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers, bool includeTriggers = true);
// The nearest hit along a ray within maxDistance; `direction` need not be unit
// length (a zero direction hits nothing). A ray that starts inside a collider
// hits it at distance 0.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers,
             bool includeTriggers = true);
// Brings every collider up to date now. Queries and steps see moved and
// reparented colliders by themselves, and edits of a collider's centre, size or
// radius at once for a collider added in the last few fixed steps or frames;
// a later edit of those fields is seen once the rolling check (64 colliders
// per fixed step and per frame) reaches it, or at once
// after this call.
void SyncTransforms();
}  // namespace Physics

}  // namespace bp
