// Queries against the colliders of the running scene, and the physics world
// that keeps them in a grid so that many static colliders cost little.
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace bp {

constexpr uint32_t AllLayers = 0xffffffffu;
inline uint32_t LayerMask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

// What a behaviour hears on the first step of a solid contact.
struct Collision {
  Collider* collider = nullptr;  // the other one
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;  // pointing towards the receiver
};

namespace Physics {
// Queries see trigger volumes unless told not to; touching is not overlapping.
bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask = AllLayers,
              bool includeTriggers = true);
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                  uint32_t layerMask = AllLayers, bool includeTriggers = true);
bool CheckSphere(Vector3 center, float radius, uint32_t layerMask = AllLayers, bool includeTriggers = true);
// The nearest hit along a ray within maxDistance.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers,
             bool includeTriggers = true);
}  // namespace Physics

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Add(Collider* c);
  void Remove(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);

  // Brings the shapes of colliders that moved (or were just enabled) up to
  // date, at most once per fixed step or frame unless forced. Colliders of
  // bodies are refreshed every time; a static collider's centre and size are
  // read when it is enabled and whenever its transform changes.
  void Sync(bool force = false);
  // Calls f(collider) once for each collider whose bounds touch `box`.
  template <class F>
  void ForEachCandidate(const Aabb& box, F&& f);
  Collider* Nearest(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, bool triggers, RaycastHit& hit);

  // The physics step: move bodies, resolve solid contacts, then report
  // trigger stays and collision enters.
  void Step(float dt);

  const std::vector<Collider*>& colliders() const { return colliders_; }
  void Clear();

 private:
  static constexpr float kCell = 4.0f;
  static int64_t Key(int x, int y, int z) {
    return (static_cast<int64_t>(x & 0x1fffff) << 42) | (static_cast<int64_t>(y & 0x1fffff) << 21) |
           static_cast<int64_t>(z & 0x1fffff);
  }
  void Refresh(Collider* c);
  void Insert(Collider* c);
  void Erase(Collider* c);
  void MoveBody(Rigidbody* body, float dt);
  std::vector<Collider*> BodyColliders(Rigidbody* body) const;
  void Report();

  std::vector<Collider*> colliders_;
  std::vector<Ref<Collider>> pendingRefresh_;
  std::vector<Rigidbody*> bodies_;
  std::unordered_map<int64_t, std::vector<Collider*>> grid_;
  uint32_t stamp_ = 0;
  int64_t syncedStep_ = -1, syncedFrame_ = -1;
  // Solid contacts of the last step, as (body collider, other) instance ids.
  std::vector<std::pair<uint64_t, uint64_t>> contacts_;
};

template <class F>
void PhysicsWorld::ForEachCandidate(const Aabb& box, F&& f) {
  Sync();
  int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    lo[i] = static_cast<int>(std::floor(box.min[i] / kCell));
    hi[i] = static_cast<int>(std::floor(box.max[i] / kCell));
  }
  ++stamp_;
  // A huge box visits every collider instead of every cell.
  long cells = static_cast<long>(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
  if (cells > static_cast<long>(colliders_.size()) * 4 + 64) {
    for (Collider* c : std::vector<Collider*>(colliders_))
      if (c->cachedBounds_.Overlaps(box)) f(c);
    return;
  }
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z) {
        auto it = grid_.find(Key(x, y, z));
        if (it == grid_.end()) continue;
        for (Collider* c : it->second) {
          if (c->queryStamp_ == stamp_) continue;
          c->queryStamp_ = stamp_;
          if (c->cachedBounds_.Overlaps(box)) f(c);
        }
      }
}

}  // namespace bp
