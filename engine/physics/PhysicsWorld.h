// The registry behind the physics queries and the physics step: every
// enabled collider and body of the running game, a hash grid of collider
// bounds (the broad phase), and the solid contacts of the last step.
//
// Keeping shapes current: each collider caches its world shape with the
// transform version and shape fields it was built from. Collider transforms
// are watched, so every query and step refreshes exactly the colliders whose
// transform (or an ancestor) changed since the last one. Edits of a shape's
// own fields (centre, size, radius) are caught at once for colliders added in
// the last few fixed steps or frames (object builders edit right after adding)
// and otherwise by a rolling check of a slice of colliders per fixed step and
// frame.
//
// A box whose only change is its object's own scale (items growing in after
// they spawn, shrinking away behind the avatar) moves between grid cells at
// once, by bounds worked out from the scale with a rounding margin (a box
// whose bounds come too close to a cell edge for that is rebuilt instead), and
// its shape is rebuilt only when a query or step meets it in those cells. The
// grid, its order and the world's extent thus stay exactly as an immediate
// rebuild leaves them.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace bp {

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Register(Collider* c);
  void Unregister(Collider* c);
  void RegisterBody(Rigidbody* b);
  void UnregisterBody(Rigidbody* b);

  // Checks every collider against its transform now.
  void SyncTransforms();
  // The per-call part of keeping shapes current (see above).
  void Prepare();

  // Calls f(collider) once for each collider whose cached bounds touch `box`.
  // Call Prepare first. Not re-entrant.
  template <class F>
  void ForEachCandidate(const Aabb& box, F&& f);
  // Nearest hit of a unit-direction ray; call Prepare first.
  bool Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance, uint32_t mask, bool includeTriggers,
               RaycastHit& hit);

  // The physics step: move bodies, resolve solid contacts, then report
  // trigger stays and collision enters.
  void Step(float dt);

  // A collider's shape as of the last Prepare, for a collider passed by
  // ForEachCandidate or hit by Raycast (others may be stale).
  static const Shape& CachedShape(const Collider* c) { return c->cachedShape_; }

  size_t colliderCount() const { return colliders_.size(); }

  // How close shapes count as touching for contacts (world units).
  static constexpr float kContactOffset = 0.005f;

 private:
  static constexpr float kCell = 2.0f;
  static constexpr int kMaxCellsPerCollider = 64;  // bigger ones go to large_
  static constexpr int kRecentChecks = 3;         // fixed steps and frames a new collider stays recent
  static constexpr size_t kRollingSlice = 64;      // colliders checked per fixed step and frame
  static constexpr int kResolveIterations = 8;

  struct ContactKey {
    uint64_t low, high;  // instance ids, ordered
    auto operator<=>(const ContactKey&) const = default;
  };
  struct Contact {
    ContactKey key;
    Ref<Collider> bodyCollider, other;
    Vector3 point, normal;  // normal points from `other` towards `bodyCollider`
  };
  struct TriggerStay {
    uint64_t receiverId, otherId;
    Ref<Collider> receiver, other;
  };

  static int64_t Key(int x, int y, int z) {
    return (static_cast<int64_t>(x & 0x1fffff) << 42) | (static_cast<int64_t>(y & 0x1fffff) << 21) |
           static_cast<int64_t>(z & 0x1fffff);
  }
  static int CellOf(float v);
  // Brings one collider up to date; true when its shape changed.
  bool Refresh(Collider* c);
  // Refresh as the per-call upkeep does it: a box that only changed its own
  // scale is re-celled and left stale when that is safe (see above).
  bool Check(Collider* c);
  // The cheap first look of the per-call upkeep: true when Check would find
  // nothing to do (a box with the same transform version and fields).
  static bool Unchanged(const Collider* c) {
    if (c->kind_ != Collider::Kind::Box || c->cachedFieldsNaN_ || c->cachedVersion_ != c->transform()->version())
      return false;
    // Equal bits are equal values here (no NaN); unequal bits (a zero's sign) go to Check.
    const auto* box = static_cast<const BoxCollider*>(c);
    return std::memcmp(&box->center, &c->cachedCenter_, sizeof(Vector3)) == 0 &&
           std::memcmp(&box->size, &c->cachedSize_, sizeof(Vector3)) == 0;
  }
  bool PlaceScaled(Collider* c);
  void LearnSafeScales(Collider* c, const int lo[3], const int hi[3]);
  // Builds a stale box's shape, from the fields it was cached with.
  void Rebuild(Collider* c);
  static bool PoseHolds(const Collider* c);
  static void RememberPose(Collider* c);
  static void LearnPoseAxes(Collider* c);
  void Place(Collider* c);
  void MoveToCells(Collider* c, const int lo[3], const int hi[3]);
  void RemoveFromGrid(Collider* c);
  void MakeRecent(Collider* c);
  void SetBody(Collider* c, Rigidbody* body);
  static Rigidbody* FindBody(const Collider* c, const Rigidbody* ignore = nullptr);
  void ReattachBodies(Rigidbody* b);
  void MoveBody(Rigidbody* body, const std::vector<Collider*>& solids, float dt);
  void CollectContacts(Rigidbody* body, const std::vector<Collider*>& solids, std::vector<Contact>& out);
  void CollectTriggerStays(std::vector<TriggerStay>& out);
  void Report(std::vector<TriggerStay>& stays, std::vector<Contact>& contacts);

  std::vector<Collider*> colliders_;
  std::vector<Collider*> recent_;         // added lately; see above
  std::vector<Collider*> bodyColliders_;  // colliders that ride with a body
  std::vector<Rigidbody*> bodies_;
  std::unordered_map<int64_t, std::vector<Collider*>> grid_;
  std::vector<Collider*> large_;
  std::vector<Collider*> misplaced_;  // stale boxes whose rebuilt bounds left their cells; placed at the next Prepare
  Aabb gridBounds_{};
  bool gridBoundsValid_ = false;
  uint32_t stamp_ = 0;
  int64_t scannedFrame_ = -1, scannedStep_ = -1;
  int64_t checks_ = 0;  // fixed steps and frames seen
  size_t rollingCursor_ = 0;
  std::vector<ContactKey> contacts_;  // sorted; solid contacts of the last step
  std::vector<ContactKey> previousContacts_;
  std::vector<Contact> stepContacts_;
  std::vector<Collider*> stepSolids_;
  std::vector<TriggerStay> stepStays_;
};

template <class F>
void PhysicsWorld::ForEachCandidate(const Aabb& box, F&& f) {
  ++stamp_;
  for (Collider* c : large_)
    if (c->cachedBounds_.Overlaps(box)) {
      c->queryStamp_ = stamp_;
      f(c);
    }
  const int x0 = CellOf(box.min.x), x1 = CellOf(box.max.x);
  const int y0 = CellOf(box.min.y), y1 = CellOf(box.max.y);
  const int z0 = CellOf(box.min.z), z1 = CellOf(box.max.z);
  const int64_t cells = int64_t{x1 - x0 + 1} * (y1 - y0 + 1) * (z1 - z0 + 1);
  if (cells > static_cast<int64_t>(grid_.size())) {
    // A box wider than the filled part of the grid: walk the colliders instead.
    for (Collider* c : colliders_) {
      if (c->queryStamp_ == stamp_) continue;
      if (c->stale_) Rebuild(c);
      if (c->cachedBounds_.Overlaps(box)) {
        c->queryStamp_ = stamp_;
        f(c);
      }
    }
    return;
  }
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z) {
        auto it = grid_.find(Key(x, y, z));
        if (it == grid_.end()) continue;
        for (Collider* c : it->second) {
          if (c->queryStamp_ == stamp_) continue;
          c->queryStamp_ = stamp_;
          if (c->stale_) Rebuild(c);  // leaves the grid as it is
          if (c->cachedBounds_.Overlaps(box)) f(c);
        }
      }
}

}  // namespace bp
