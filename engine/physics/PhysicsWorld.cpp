#include "engine/physics/PhysicsWorld.h"

// Sections: registry | keeping shapes current | grid | ray casts | the step |
// reports.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/App.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace bp {

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld world;
  return world;
}

// ---------------------------------------------------------------- registry

void PhysicsWorld::Register(Collider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->registryIndex_ = colliders_.size();
  colliders_.push_back(c);
  c->cachedVersion_ = ~0ull;
  c->chainSignature_ = ~0ull;
  c->cellMin_[0] = 0;
  c->cellMax_[0] = -1;
  c->inLargeList_ = false;
  c->poseKnown_ = false;
  c->stale_ = false;
  c->transform()->SetWatched(true);
  Refresh(c);
  MakeRecent(c);
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c->registered_) return;
  if (colliders_.size() == 1) gridBoundsValid_ = false;  // an emptied world forgets its extent
  c->registered_ = false;
  c->stale_ = false;
  std::erase(misplaced_, c);
  RemoveFromGrid(c);
  if (c->inRecent_) {
    recent_.erase(std::find(recent_.begin(), recent_.end(), c));
    c->inRecent_ = false;
  }
  SetBody(c, nullptr);
  Collider* last = colliders_.back();
  colliders_[c->registryIndex_] = last;
  last->registryIndex_ = c->registryIndex_;
  colliders_.pop_back();
  // The transform stays watched: another collider may share it, and a stale
  // entry in the changed list only costs a look.
}

void PhysicsWorld::MakeRecent(Collider* c) {
  c->recentUntil_ = checks_ + kRecentChecks;
  if (c->inRecent_) return;
  c->inRecent_ = true;
  recent_.push_back(c);
}

void PhysicsWorld::SetBody(Collider* c, Rigidbody* body) {
  c->body_ = body;
  if (body && c->stale_) Rebuild(c);  // the step reads body colliders' shapes directly
  const bool rides = body != nullptr;
  if (rides == c->inBodyList_) return;
  c->inBodyList_ = rides;
  if (rides) bodyColliders_.push_back(c);
  else bodyColliders_.erase(std::find(bodyColliders_.begin(), bodyColliders_.end(), c));
}

Rigidbody* PhysicsWorld::FindBody(const Collider* c, const Rigidbody* ignore) {
  for (Transform* t = c->transform(); t; t = t->parent())
    for (const auto& component : t->gameObject()->components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body != ignore && body->enabled())
        return body;
  return nullptr;
}

void PhysicsWorld::RegisterBody(Rigidbody* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
  ReattachBodies(nullptr);
}

void PhysicsWorld::UnregisterBody(Rigidbody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  ReattachBodies(b);
}

// Bodies come and go rarely; every collider looks for its body again.
void PhysicsWorld::ReattachBodies(Rigidbody* leaving) {
  for (Collider* c : colliders_) SetBody(c, FindBody(c, leaving));
}

// ---------------------------------------------------------------- keeping shapes current

bool PhysicsWorld::Refresh(Collider* c) {
  const Transform* t = c->transform();
  const uint64_t version = t->version();
  Vector3 center, size;
  if (c->kind_ == Collider::Kind::Box) {
    const auto* box = static_cast<const BoxCollider*>(c);
    center = box->center;
    size = box->size;
  } else {
    const auto* sphere = static_cast<const SphereCollider*>(c);
    center = sphere->center;
    size = {sphere->radius, 0, 0};
  }
  if (version == c->cachedVersion_ && center == c->cachedCenter_ && size == c->cachedSize_) {
    if (c->stale_) Rebuild(c);
    return false;
  }
  c->stale_ = false;
  c->cachedVersion_ = version;
  c->cachedCenter_ = center;
  c->cachedSize_ = size;
  c->cachedFieldsNaN_ = std::isnan(center.x) || std::isnan(center.y) || std::isnan(center.z) ||
                        std::isnan(size.x) || std::isnan(size.y) || std::isnan(size.z);
  // Reparenting anywhere up the chain can change which body the collider rides with.
  uint64_t signature = 1469598103934665603ull;
  for (const Transform* p = t->parent(); p; p = p->parent())
    signature = (signature ^ reinterpret_cast<uintptr_t>(p)) * 1099511628211ull;
  if (signature != c->chainSignature_) {
    c->chainSignature_ = signature;
    SetBody(c, FindBody(c));
  }
  c->cachedShape_ = c->ComputeShape();
  c->cachedBounds_ = c->cachedShape_.bounds();
  Place(c);
  if (c->kind_ == Collider::Kind::Box) RememberPose(c);
  return true;
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void PhysicsWorld::RememberPose(Collider* c) {
  const Transform* t = c->transform();
  const Transform* parent = t->parent();
  c->poseParent_ = parent;
  c->poseParentVersion_ = parent ? parent->version() : 0;
  c->poseLocalPosition_ = t->localPosition();
  c->poseLocalRotation_ = t->localRotation();
  c->poseOrigin_ = t->position();
  c->poseKnown_ = true;
  c->poseAxesKnown_ = false;  // learnt at the first change of scale
}

// True while everything the world matrix rests on but the own scale is as it
// was at the last rebuild: the parent (and so every ancestor, whose changes
// bump the parent's version) and the local position and rotation.
bool PhysicsWorld::PoseHolds(const Collider* c) {
  const Transform* t = c->transform();
  const Transform* parent = t->parent();
  return c->poseKnown_ && parent == c->poseParent_ && (!parent || parent->version() == c->poseParentVersion_) &&
         SameBits(t->localPosition(), c->poseLocalPosition_) && SameBits(t->localRotation(), c->poseLocalRotation_);
}

void PhysicsWorld::LearnPoseAxes(Collider* c) {
  const Transform* t = c->transform();
  const Transform* parent = t->parent();
  const Quaternion rotation = t->localRotation();
  const Vector3 unit[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  float rowSum[3] = {1, 1, 1};
  if (parent) {
    const Matrix4x4& m = parent->localToWorldMatrix();
    for (int i = 0; i < 3; ++i) rowSum[i] = std::fabs(m.at(i, 0)) + std::fabs(m.at(i, 1)) + std::fabs(m.at(i, 2));
  }
  for (int k = 0; k < 3; ++k) {
    Vector3 axis = rotation * unit[k];
    if (parent) axis = parent->localToWorldMatrix().MultiplyVector(axis);
    const float center = c->cachedCenter_[k], half = std::fabs(c->cachedSize_[k]) * 0.5f;
    for (int i = 0; i < 3; ++i) {
      c->poseOffset_[i][k] = axis[i] * center;
      c->poseExtent_[i][k] = std::fabs(axis[i]) * half;
      c->poseReach_[i][k] = rowSum[i] * (std::fabs(center) + half);
    }
  }
  c->poseAxesKnown_ = true;
  c->safeScaleLow_ = 1;
  c->safeScaleHigh_ = 0;
}

// The world box of a box collider is origin + A (s * y) over the box's local
// points y, where A is the parent's linear part times the own rotation and s
// the own scale; the cached box (which drops shear) has exactly those bounds
// up to rounding. Worked out here with a margin far above that rounding, they
// give the cells the rebuilt box will sit in, unless an edge comes within the
// margin of a cell boundary, or the box would leave the world's known extent
// (which a rebuild would widen exactly) or become a large one.
bool PhysicsWorld::PlaceScaled(Collider* c) {
  if (!c->poseAxesKnown_) LearnPoseAxes(c);
  const Vector3 scale = c->transform()->localScale();
  const bool uniform = scale.x == scale.y && scale.y == scale.z && scale.x >= 0.0f;
  if (uniform && scale.x >= c->safeScaleLow_ && scale.x <= c->safeScaleHigh_ && scale.x < 1e30f) return true;
  const float s[3] = {scale.x, scale.y, scale.z};
  const float size[3] = {std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])};
  const float origin[3] = {c->poseOrigin_.x, c->poseOrigin_.y, c->poseOrigin_.z};
  const float gridMin[3] = {gridBounds_.min.x, gridBounds_.min.y, gridBounds_.min.z};
  const float gridMax[3] = {gridBounds_.max.x, gridBounds_.max.y, gridBounds_.max.z};
  if (!gridBoundsValid_) return false;
  int lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    const float offset = c->poseOffset_[i][0] * s[0] + c->poseOffset_[i][1] * s[1] + c->poseOffset_[i][2] * s[2];
    const float extent = c->poseExtent_[i][0] * size[0] + c->poseExtent_[i][1] * size[1] + c->poseExtent_[i][2] * size[2];
    const float reach = c->poseReach_[i][0] * size[0] + c->poseReach_[i][1] * size[1] + c->poseReach_[i][2] * size[2];
    const float margin = 2e-5f * reach + 2e-6f * std::fabs(origin[i]) + 1e-6f;
    const float low = origin[i] + offset - extent, high = origin[i] + offset + extent;
    // Written so that NaN fails too.
    if (!(low - margin >= gridMin[i] && high + margin <= gridMax[i] && margin < 1e30f)) return false;
    // Both edges, give or take the margin, stay inside one cell each.
    lo[i] = CellOf(low);
    hi[i] = CellOf(high);
    if (!(low - margin >= static_cast<float>(lo[i]) * kCell && low + margin < static_cast<float>(lo[i] + 1) * kCell &&
          high - margin >= static_cast<float>(hi[i]) * kCell && high + margin < static_cast<float>(hi[i] + 1) * kCell))
      return false;
  }
  if (int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > kMaxCellsPerCollider) return false;
  MoveToCells(c, lo, hi);
  if (uniform) LearnSafeScales(c, lo, hi);
  else c->safeScaleLow_ = 1, c->safeScaleHigh_ = 0;
  return true;
}

// Under a uniform scale u >= 0 every edge and margin above is linear in u:
// the scales for which each edge stays, with twice the margin, inside its
// cell (and the box inside the world's extent) form an interval around the
// current one. Within it PlaceScaled has nothing to move. The doubled margin
// covers the rounding of the interval's own ends.
void PhysicsWorld::LearnSafeScales(Collider* c, const int lo[3], const int hi[3]) {
  float low = 0, high = std::numeric_limits<float>::infinity();
  // Keeps the scales u with a + u * b >= floor.
  auto atLeast = [&](float a, float b, float floor) {
    const float room = a - floor;
    if (b > 0) low = std::max(low, -room / b);
    else if (b < 0) high = std::min(high, room / -b);
  };
  const float origin[3] = {c->poseOrigin_.x, c->poseOrigin_.y, c->poseOrigin_.z};
  const float gridMin[3] = {gridBounds_.min.x, gridBounds_.min.y, gridBounds_.min.z};
  const float gridMax[3] = {gridBounds_.max.x, gridBounds_.max.y, gridBounds_.max.z};
  for (int i = 0; i < 3; ++i) {
    const float offset = c->poseOffset_[i][0] + c->poseOffset_[i][1] + c->poseOffset_[i][2];
    const float extent = c->poseExtent_[i][0] + c->poseExtent_[i][1] + c->poseExtent_[i][2];
    const float marginPerScale = 2.0f * 2e-5f * (c->poseReach_[i][0] + c->poseReach_[i][1] + c->poseReach_[i][2]);
    const float fixedMargin = 2.0f * (2e-6f * std::fabs(origin[i]) + 1e-6f);
    const float o = origin[i];
    const float lowCell = static_cast<float>(lo[i]) * kCell, highCell = static_cast<float>(hi[i]) * kCell;
    // low edge - margin >= its cell's start and the world's; + margin below the next cell
    atLeast(o - fixedMargin, offset - extent - marginPerScale, std::max(lowCell, gridMin[i]));
    atLeast(-(o + fixedMargin), -(offset - extent + marginPerScale), -(lowCell + kCell));
    // high edge likewise
    atLeast(o - fixedMargin, offset + extent - marginPerScale, highCell);
    atLeast(-(o + fixedMargin), -(offset + extent + marginPerScale), -std::min(highCell + kCell, gridMax[i]));
  }
  c->safeScaleLow_ = low;
  c->safeScaleHigh_ = high;
}

void PhysicsWorld::Rebuild(Collider* c) {
  c->stale_ = false;
  c->cachedShape_ = static_cast<const BoxCollider*>(c)->ShapeWith(c->cachedCenter_, c->cachedSize_);
  c->cachedBounds_ = c->cachedShape_.bounds();
  const Aabb& b = c->cachedBounds_;
  const int lo[3] = {CellOf(b.min.x), CellOf(b.min.y), CellOf(b.min.z)};
  const int hi[3] = {CellOf(b.max.x), CellOf(b.max.y), CellOf(b.max.z)};
  if (std::equal(lo, lo + 3, c->cellMin_) && std::equal(hi, hi + 3, c->cellMax_)) return;
  // Never expected: the margin is far above the rounding. A query may be
  // walking the grid, so the box moves at the next Prepare.
  Log::Write("Physics: a rescaled box left the cells worked out for it");
  if (std::find(misplaced_.begin(), misplaced_.end(), c) == misplaced_.end()) misplaced_.push_back(c);
}

namespace {

// Vector equality without a branch per component (the rolling check runs it a lot).
bool Same(Vector3 a, Vector3 b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }

}  // namespace

bool PhysicsWorld::Check(Collider* c) {
  const uint64_t version = c->transform()->version();
  if (c->kind_ != Collider::Kind::Box) return Refresh(c);
  const auto* box = static_cast<const BoxCollider*>(c);
  if (!(Same(box->center, c->cachedCenter_) & Same(box->size, c->cachedSize_))) return Refresh(c);
  if (version == c->cachedVersion_) return false;  // a stale box stays so until met
  if (!c->body_ && !c->inLargeList_ && PoseHolds(c) && PlaceScaled(c)) {
    c->cachedVersion_ = version;
    c->stale_ = true;
    return true;
  }
  return Refresh(c);
}

void PhysicsWorld::SyncTransforms() {
  Transform::TakeChangedWatched();
  for (Collider* c : colliders_) Refresh(c);
}

void PhysicsWorld::Prepare() {
  for (Collider* c : misplaced_) Place(c);
  misplaced_.clear();
  if (Time::frameCount() != scannedFrame_ || Time::fixedStepCount() != scannedStep_) {
    // A new fixed step or frame: age the recent list and check a slice of the rest.
    scannedFrame_ = Time::frameCount();
    scannedStep_ = Time::fixedStepCount();
    ++checks_;
    for (size_t i = 0; i < recent_.size();) {
      Collider* c = recent_[i];
      if (c->recentUntil_ > checks_) {
        ++i;
        continue;
      }
      c->inRecent_ = false;
      recent_[i] = recent_.back();
      recent_.pop_back();
    }
    for (size_t n = 0; n < kRollingSlice && n < colliders_.size(); ++n) {
      if (rollingCursor_ >= colliders_.size()) rollingCursor_ = 0;
      if (Collider* c = colliders_[rollingCursor_++]; !Unchanged(c)) Check(c);
    }
  }
  for (Transform* t : Transform::TakeChangedWatched())
    for (const auto& component : t->gameObject()->components())
      if (component->isCollider())
        if (auto* c = static_cast<Collider*>(component.get()); c->registered_ && Check(c)) MakeRecent(c);
  for (Collider* c : recent_)
    if (!Unchanged(c)) Check(c);
}

// ---------------------------------------------------------------- grid

int PhysicsWorld::CellOf(float v) {
  constexpr float kLimit = static_cast<float>(1 << 20);
  float cell = std::floor(v / kCell);
  if (!(cell > -kLimit)) return -(1 << 20);  // also NaN
  if (cell > kLimit) return 1 << 20;
  return static_cast<int>(cell);
}

void PhysicsWorld::RemoveFromGrid(Collider* c) {
  if (c->inLargeList_) {
    large_.erase(std::remove(large_.begin(), large_.end(), c), large_.end());
    c->inLargeList_ = false;
  }
  for (int x = c->cellMin_[0]; x <= c->cellMax_[0]; ++x)
    for (int y = c->cellMin_[1]; y <= c->cellMax_[1]; ++y)
      for (int z = c->cellMin_[2]; z <= c->cellMax_[2]; ++z) {
        auto it = grid_.find(Key(x, y, z));
        if (it == grid_.end()) continue;
        auto& cell = it->second;
        auto pos = std::find(cell.begin(), cell.end(), c);
        if (pos != cell.end()) {
          *pos = cell.back();
          cell.pop_back();
        }
        if (cell.empty()) grid_.erase(it);
      }
  c->cellMin_[0] = 0;
  c->cellMax_[0] = -1;
}

void PhysicsWorld::Place(Collider* c) {
  const Aabb& b = c->cachedBounds_;
  int lo[3] = {CellOf(b.min.x), CellOf(b.min.y), CellOf(b.min.z)};
  int hi[3] = {CellOf(b.max.x), CellOf(b.max.y), CellOf(b.max.z)};
  bool finite = std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
                std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
  int64_t cells = int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
  const bool large = !finite || cells > kMaxCellsPerCollider;
  if (large) {
    if (!c->inLargeList_) {
      RemoveFromGrid(c);
      large_.push_back(c);
      c->inLargeList_ = true;
    }
  } else {
    MoveToCells(c, lo, hi);
  }
  if (finite) {
    gridBounds_ = gridBoundsValid_ ? Aabb::Union(gridBounds_, b) : b;
    gridBoundsValid_ = true;
  }
}

void PhysicsWorld::MoveToCells(Collider* c, const int lo[3], const int hi[3]) {
  if (!c->inLargeList_ && std::equal(lo, lo + 3, c->cellMin_) && std::equal(hi, hi + 3, c->cellMax_)) return;
  RemoveFromGrid(c);
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z) grid_[Key(x, y, z)].push_back(c);
  std::copy(lo, lo + 3, c->cellMin_);
  std::copy(hi, hi + 3, c->cellMax_);
}

// ---------------------------------------------------------------- ray casts

namespace {

// The part [t0, t1] of a ray inside a box; false when it misses.
bool ClipToBox(const Aabb& box, Vector3 origin, Vector3 dir, float& t0, float& t1) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
      continue;
    }
    float a = (box.min[i] - origin[i]) / dir[i];
    float b = (box.max[i] - origin[i]) / dir[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, bool includeTriggers,
                           RaycastHit& hit) {
  float best = maxDistance;
  Collider* bestCollider = nullptr;
  Vector3 bestNormal;
  ++stamp_;
  // A finite ray lies inside the box around its two ends: colliders whose
  // bounds are clear of that box (with a margin for rounding) cannot be hit,
  // which spares the exact test for most long colliders far along the level.
  const bool bounded = std::isfinite(maxDistance);
  Aabb reach{};
  if (bounded) {
    const Vector3 end = origin + dir * maxDistance;
    reach = {Vector3::Min(origin, end), Vector3::Max(origin, end)};
    const float extent = std::max({std::fabs(reach.min.x), std::fabs(reach.min.y), std::fabs(reach.min.z),
                                   std::fabs(reach.max.x), std::fabs(reach.max.y), std::fabs(reach.max.z)});
    reach = reach.Expanded(0.01f + extent * 1e-5f);
  }
  auto test = [&](Collider* c) {
    if (c->queryStamp_ == stamp_) return;
    c->queryStamp_ = stamp_;
    if ((c->isTrigger && !includeTriggers) || !(mask & LayerMask(c->layer()))) return;
    if (c->stale_) Rebuild(c);
    if (bounded) {
      // Written so that bounds holding NaN are never skipped.
      const Aabb& b = c->cachedBounds_;
      if (b.max.x < reach.min.x || b.min.x > reach.max.x || b.max.y < reach.min.y || b.min.y > reach.max.y ||
          b.max.z < reach.min.z || b.min.z > reach.max.z)
        return;
    }
    float distance;
    Vector3 normal;
    if (RayCast(c->cachedShape_, origin, dir, best, distance, normal) && (!bestCollider || distance < best)) {
      best = distance;
      bestCollider = c;
      bestNormal = normal;
    }
  };
  for (Collider* c : large_) test(c);

  float t0 = 0, t1 = maxDistance;
  if (!gridBoundsValid_ || !ClipToBox(gridBounds_.Expanded(kCell), origin, dir, t0, t1)) {
    // Misses the filled part of the grid.
  } else if (const float span = (t1 - t0) / kCell;
             std::fabs(dir.x) * span + std::fabs(dir.y) * span + std::fabs(dir.z) * span >
             4.0f * static_cast<float>(grid_.size()) + 64.0f) {
    // A ray through far more cells than hold anything: test the colliders instead.
    for (Collider* c : colliders_) test(c);
  } else {
    // Walk the grid cells along the ray (3D DDA), nearest first.
    Vector3 start = origin + dir * t0;
    int cell[3] = {CellOf(start.x), CellOf(start.y), CellOf(start.z)};
    int step[3];
    float tNext[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
      if (dir[i] > 0) {
        step[i] = 1;
        tNext[i] = t0 + ((cell[i] + 1) * kCell - start[i]) / dir[i];
        tDelta[i] = kCell / dir[i];
      } else if (dir[i] < 0) {
        step[i] = -1;
        tNext[i] = t0 + (cell[i] * kCell - start[i]) / dir[i];
        tDelta[i] = -kCell / dir[i];
      } else {
        step[i] = 0;
        tNext[i] = std::numeric_limits<float>::infinity();
        tDelta[i] = std::numeric_limits<float>::infinity();
      }
    }
    for (int guard = 0; guard < 1 << 20; ++guard) {
      auto it = grid_.find(Key(cell[0], cell[1], cell[2]));
      if (it != grid_.end())
        for (Collider* c : it->second) test(c);
      const int axis = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
      const float cellExit = tNext[axis];
      // Anything not met yet starts beyond this cell.
      if ((bestCollider && best <= cellExit) || cellExit > t1) break;
      cell[axis] += step[axis];
      tNext[axis] += tDelta[axis];
    }
  }
  if (!bestCollider) return false;
  hit.collider = bestCollider;
  hit.distance = best;
  hit.point = origin + dir * best;
  hit.normal = bestNormal;
  return true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step(float dt) {
  Prepare();
  // The step's lists keep their room from step to step.
  std::vector<Contact>& contacts = stepContacts_;
  std::vector<Collider*>& solids = stepSolids_;
  std::vector<TriggerStay>& stays = stepStays_;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* body = bodies_[i];
    if (!body->isActiveAndEnabled() || body->isKinematic) continue;
    solids.clear();
    for (Collider* c : bodyColliders_)
      if (c->body_ == body && !c->isTrigger) solids.push_back(c);
    MoveBody(body, solids, dt);
    CollectContacts(body, solids, contacts);
  }
  CollectTriggerStays(stays);
  Report(stays, contacts);
  contacts.clear();
  solids.clear();
  stays.clear();
}

void PhysicsWorld::MoveBody(Rigidbody* body, const std::vector<Collider*>& solids, float dt) {
  Transform* t = body->transform();
  const Vector3 start = t->position();
  Vector3 p = start + body->velocity * dt;
  Vector3 v = body->velocity;
  // Push out of the deepest overlap first, again until nothing overlaps: a
  // body landing across two blocks leaves both by one push up.
  const Vector3 motion = p - start;
  for (int iteration = 0; iteration < kResolveIterations && !solids.empty(); ++iteration) {
    float deepest = 1e-6f;
    Vector3 push;
    bool found = false;
    for (Collider* c : solids) {
      const Shape shape = c->cachedShape_.Translated(p - start);
      ForEachCandidate(shape.bounds(), [&](Collider* other) {
        if (other->isTrigger || other->body_ == body) return;
        Vector3 normal;
        float depth;
        if (!Penetration(shape, other->cachedShape_, normal, depth, motion)) return;
        // Equal pushes (a body across the seam of two blocks): take the one
        // against the motion, so a running body is lifted, not shoved along.
        const bool tie = found && std::fabs(depth - deepest) <= 1e-5f;
        if ((!tie && depth > deepest) || (tie && Vector3::Dot(normal, motion) < Vector3::Dot(push, motion))) {
          deepest = std::max(deepest, depth);
          push = normal;
          found = true;
        }
      });
    }
    if (!found) break;
    p += push * deepest;
    const float into = Vector3::Dot(v, push);
    if (into < 0) v -= push * into;
  }
  body->velocity = v;
  if (!(p == start)) {
    t->SetPosition(p);
    for (Collider* c : bodyColliders_)
      if (c->body_ == body) Refresh(c);
  }
}

void PhysicsWorld::CollectContacts(Rigidbody* body, const std::vector<Collider*>& solids, std::vector<Contact>& out) {
  for (Collider* c : solids) {
    const Shape shape = c->cachedShape_.Inflated(kContactOffset);
    ForEachCandidate(shape.bounds(), [&](Collider* other) {
      if (other->isTrigger || other->body_ == body) return;
      Vector3 normal;
      float depth;
      if (!Penetration(shape, other->cachedShape_, normal, depth)) return;
      const uint64_t a = c->GetInstanceID(), b = other->GetInstanceID();
      Contact contact;
      contact.key = {std::min(a, b), std::max(a, b)};
      contact.bodyCollider = c;
      contact.other = other;
      contact.normal = normal;
      contact.point = other->cachedShape_.ClosestPoint(c->cachedShape_.isSphere ? c->cachedShape_.sphere.center
                                                                                  : c->cachedShape_.box.center);
      out.push_back(contact);
    });
  }
}

void PhysicsWorld::CollectTriggerStays(std::vector<TriggerStay>& out) {
  for (Collider* c : bodyColliders_) {
    if (!c->body_->isActiveAndEnabled()) continue;
    ForEachCandidate(c->cachedBounds_, [&](Collider* other) {
      if (other == c || other->body_ == c->body_) return;
      if (!c->isTrigger && !other->isTrigger) return;
      if (!Overlap(c->cachedShape_, other->cachedShape_, 0.0f)) return;
      if (other->isTrigger) out.push_back({other->GetInstanceID(), c->GetInstanceID(), other, c});
      if (c->isTrigger) out.push_back({c->GetInstanceID(), other->GetInstanceID(), c, other});
    });
  }
}

// ---------------------------------------------------------------- reports

namespace {

// The behaviours on a collider's object, taken before any of them runs (a
// report may add, remove or deactivate things).
std::vector<Ref<Behaviour>> Receivers(Collider* collider) {
  std::vector<Ref<Behaviour>> out;
  if (!collider || !collider->isActiveAndEnabled()) return out;
  for (const auto& component : collider->gameObject()->components())
    if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b != collider) out.emplace_back(b);
  return out;
}

}  // namespace

void PhysicsWorld::Report(std::vector<TriggerStay>& stays, std::vector<Contact>& contacts) {
  // Two bodies' colliders can find the same pair from both sides.
  std::sort(stays.begin(), stays.end(), [](const TriggerStay& a, const TriggerStay& b) {
    return std::pair(a.receiverId, a.otherId) < std::pair(b.receiverId, b.otherId);
  });
  stays.erase(std::unique(stays.begin(), stays.end(),
                          [](const TriggerStay& a, const TriggerStay& b) {
                            return a.receiverId == b.receiverId && a.otherId == b.otherId;
                          }),
              stays.end());
  std::stable_sort(contacts.begin(), contacts.end(),
                   [](const Contact& a, const Contact& b) { return a.key < b.key; });
  contacts.erase(std::unique(contacts.begin(), contacts.end(),
                             [](const Contact& a, const Contact& b) { return a.key == b.key; }),
                 contacts.end());
  std::vector<ContactKey>& previous = previousContacts_;
  previous.swap(contacts_);
  contacts_.clear();
  for (const Contact& c : contacts) contacts_.push_back(c.key);

  for (TriggerStay& stay : stays) {
    Collider* other = stay.other.get();
    if (!other) continue;
    for (auto& ref : Receivers(stay.receiver.get()))
      if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled() && stay.other) b->OnTriggerStay(other);
  }

  for (Contact& contact : contacts) {
    if (std::binary_search(previous.begin(), previous.end(), contact.key)) continue;
    Collider* mine = contact.bodyCollider.get();
    Collider* other = contact.other.get();
    if (!mine || !other) continue;
    Collision toBody{other, other->gameObject(), other->attachedRigidbody(), contact.point, contact.normal};
    Collision toOther{mine, mine->gameObject(), mine->attachedRigidbody(), contact.point, -contact.normal};
    auto bodySide = Receivers(mine);
    auto otherSide = Receivers(other);
    for (auto& ref : bodySide)
      if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled() && contact.other) b->OnCollisionEnter(toBody);
    for (auto& ref : otherSide)
      if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled() && contact.bodyCollider) b->OnCollisionEnter(toOther);
  }
}

}  // namespace bp
