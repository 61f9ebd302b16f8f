/*
 * Answers overlap and ray queries against the shared PhysicsWorld. Each query first calls Prepare,
 * so that moved colliders are looked up where they are now; overlap tests then narrow the
 * candidates near the query's bounds by trigger flag, layer and exact shape. Ray casts leave that
 * filtering to the world.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace bp::Physics {

namespace {

// Calls f(collider) for every collider on the mask that overlaps `query`.
template <class F>
void ForEachOverlap(const Shape& query, uint32_t layerMask, bool includeTriggers, F&& f) {
  PhysicsWorld& world = PhysicsWorld::Get();
  world.Prepare();
  world.ForEachCandidate(query.bounds(), [&](Collider* c) {
    if (c->isTrigger && !includeTriggers) return;
    // A layer outside 0..31 has mask 0, so such a collider is skipped even with AllLayers.
    if (!(layerMask & LayerMask(c->layer()))) return;
    if (Overlap(query, PhysicsWorld::CachedShape(c))) f(c);
  });
}

Shape BoxShape(Vector3 center, Vector3 halfExtents, const Quaternion& rotation) {
  Shape s;
  // Negative half extents count by size: (-1, 2, 3) gives the same box as (1, 2, 3).
  s.box = Obb::FromRotation(center, {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
                            rotation.normalized());
  return s;
}

}  // namespace

bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask, bool includeTriggers) {
  bool found = false;
  // The walk cannot stop early, but the narrow test is skipped once found.
  const Shape query = BoxShape(center, halfExtents, rotation);
  PhysicsWorld& world = PhysicsWorld::Get();
  world.Prepare();
  world.ForEachCandidate(query.bounds(), [&](Collider* c) {
    if (found || (c->isTrigger && !includeTriggers) || !(layerMask & LayerMask(c->layer()))) return;
    found = Overlap(query, PhysicsWorld::CachedShape(c));
  });
  return found;
}

std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                                  bool includeTriggers) {
  std::vector<Collider*> out;
  ForEachOverlap(BoxShape(center, halfExtents, rotation), layerMask, includeTriggers,
                 [&](Collider* c) { out.push_back(c); });
  return out;
}

bool CheckSphere(Vector3 center, float radius, uint32_t layerMask, bool includeTriggers) {
  Shape query;
  query.isSphere = true;
  query.sphere = {center, std::fabs(radius)};
  bool found = false;
  ForEachOverlap(query, layerMask, includeTriggers, [&](Collider*) { found = true; });
  return found;
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             bool includeTriggers) {
  const float length = direction.magnitude();
  // Negated so that a NaN length or distance also returns false; hit is then left as it was.
  if (!(length > 1e-12f) || !(maxDistance >= 0)) return false;
  PhysicsWorld& world = PhysicsWorld::Get();
  world.Prepare();
  // The unit direction keeps distances in world units: (0, 0, 5) with maxDistance 10 reaches 10
  // units, not 50.
  return world.Raycast(origin, direction / length, maxDistance, layerMask, includeTriggers, hit);
}

void SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace bp::Physics
