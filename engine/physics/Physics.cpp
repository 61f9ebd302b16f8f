#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace bp {

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld world;
  return world;
}

// ---------------------------------------------------------------- registry

void PhysicsWorld::Add(Collider* c) {
  if (c->registryIndex_ != ~size_t{0}) return;
  c->registryIndex_ = colliders_.size();
  colliders_.push_back(c);
  c->body_ = c->attachedRigidbody();
  c->cachedVersion_ = ~0ull;
  c->transform()->SetWatched(true);
  Refresh(c);
  // Fields set just after AddComponent reach the shape at the next sync.
  pendingRefresh_.emplace_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  if (c->registryIndex_ == ~size_t{0}) return;
  Erase(c);
  size_t i = c->registryIndex_;
  colliders_[i] = colliders_.back();
  colliders_[i]->registryIndex_ = i;
  colliders_.pop_back();
  c->registryIndex_ = ~size_t{0};
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) != bodies_.end()) return;
  bodies_.push_back(b);
  for (Collider* c : colliders_) c->body_ = c->attachedRigidbody();
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  std::erase(bodies_, b);
  for (Collider* c : colliders_)
    if (c->body_ == b) c->body_ = nullptr;
}

void PhysicsWorld::Clear() {
  for (Collider* c : colliders_) c->registryIndex_ = ~size_t{0};
  colliders_.clear();
  pendingRefresh_.clear();
  bodies_.clear();
  grid_.clear();
  contacts_.clear();
}

// ---------------------------------------------------------------- grid

void PhysicsWorld::Insert(Collider* c) {
  for (int i = 0; i < 3; ++i) {
    c->cellMin_[i] = static_cast<int>(std::floor(c->cachedBounds_.min[i] / kCell));
    c->cellMax_[i] = static_cast<int>(std::floor(c->cachedBounds_.max[i] / kCell));
  }
  // A collider larger than a few hundred cells sits in the cells it touches
  // all the same; such colliders are rare (floors, long walls).
  for (int x = c->cellMin_[0]; x <= c->cellMax_[0]; ++x)
    for (int y = c->cellMin_[1]; y <= c->cellMax_[1]; ++y)
      for (int z = c->cellMin_[2]; z <= c->cellMax_[2]; ++z) grid_[Key(x, y, z)].push_back(c);
}

void PhysicsWorld::Erase(Collider* c) {
  for (int x = c->cellMin_[0]; x <= c->cellMax_[0]; ++x)
    for (int y = c->cellMin_[1]; y <= c->cellMax_[1]; ++y)
      for (int z = c->cellMin_[2]; z <= c->cellMax_[2]; ++z) {
        auto it = grid_.find(Key(x, y, z));
        if (it == grid_.end()) continue;
        auto& v = it->second;
        auto pos = std::find(v.begin(), v.end(), c);
        if (pos != v.end()) {
          *pos = v.back();
          v.pop_back();
        }
        if (v.empty()) grid_.erase(it);
      }
  c->cellMin_[0] = c->cellMin_[1] = c->cellMin_[2] = 0;
  c->cellMax_[0] = c->cellMax_[1] = c->cellMax_[2] = -1;
}

void PhysicsWorld::Refresh(Collider* c) {
  uint64_t version = c->transform()->version();
  float params[6];
  c->ShapeParams(params);
  if (version == c->cachedVersion_ && std::equal(params, params + 6, c->cachedParams_)) return;
  c->cachedVersion_ = version;
  std::copy(params, params + 6, c->cachedParams_);
  c->cachedShape_ = c->worldShape();
  c->cachedBounds_ = c->cachedShape_.bounds();
  int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    lo[i] = static_cast<int>(std::floor(c->cachedBounds_.min[i] / kCell));
    hi[i] = static_cast<int>(std::floor(c->cachedBounds_.max[i] / kCell));
  }
  bool sameCells = true;
  for (int i = 0; i < 3; ++i) sameCells = sameCells && lo[i] == c->cellMin_[i] && hi[i] == c->cellMax_[i];
  if (sameCells) return;
  Erase(c);
  Insert(c);
}

void PhysicsWorld::Sync(bool force) {
  int64_t step = Time::fixedStepCount(), frame = Time::frameCount();
  if (!force && step == syncedStep_ && frame == syncedFrame_) return;
  syncedStep_ = step;
  syncedFrame_ = frame;
  for (Transform* t : Transform::TakeChangedWatched())
    for (Collider* c : t->gameObject()->GetComponents<Collider>())
      if (c->registryIndex_ != ~size_t{0}) Refresh(c);
  std::vector<Ref<Collider>> pending;
  pending.swap(pendingRefresh_);
  for (auto& ref : pending)
    if (Collider* c = ref.get(); c && c->registryIndex_ != ~size_t{0}) Refresh(c);
  for (Rigidbody* body : bodies_)
    for (Collider* c : BodyColliders(body)) Refresh(c);
}

// ---------------------------------------------------------------- step

std::vector<Collider*> PhysicsWorld::BodyColliders(Rigidbody* body) const {
  std::vector<Collider*> out;
  for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>())
    if (c->body_ == body && c->registryIndex_ != ~size_t{0}) out.push_back(c);
  return out;
}

void PhysicsWorld::MoveBody(Rigidbody* body, float dt) {
  Transform* t = body->transform();
  Vector3 velocity = body->velocity;
  Vector3 pos = t->position() + velocity * dt;
  t->SetPosition(pos);
  std::vector<Collider*> solids;
  for (Collider* c : BodyColliders(body))
    if (!c->isTrigger) solids.push_back(c);
  // Push out of each solid collider in turn; a few passes settle corners.
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (Collider* c : solids) {
      Refresh(c);
      std::vector<Collider*> others;
      ForEachCandidate(c->cachedBounds_, [&](Collider* o) {
        if (!o->isTrigger && o->body_ != body) others.push_back(o);
      });
      for (Collider* o : others) {
        Refresh(c);
        Vector3 normal;
        float depth;
        if (!Penetration(c->cachedShape_, o->cachedShape_, normal, depth) || depth <= 1e-6f) continue;
        pos += normal * depth;
        t->SetPosition(pos);
        float into = Vector3::Dot(velocity, normal);
        if (into < 0) velocity -= normal * into;
        moved = true;
      }
    }
    if (!moved) break;
  }
  body->velocity = velocity;
  for (Collider* c : BodyColliders(body)) Refresh(c);
}

void PhysicsWorld::Step(float dt) {
  Sync(true);
  for (Rigidbody* body : std::vector<Rigidbody*>(bodies_))
    if (!body->isKinematic && body->isActiveAndEnabled()) MoveBody(body, dt);
  Report();
}

namespace {

void SendTriggerStay(GameObject* go, Collider* other) {
  Ref<Collider> otherRef(other);
  for (Behaviour* b : go->GetComponents<Behaviour>()) {
    if (!otherRef || !go->activeInHierarchy()) return;
    b->OnTriggerStay(otherRef.get());
  }
}

void SendCollisionEnter(GameObject* go, const Collision& collision) {
  for (Behaviour* b : go->GetComponents<Behaviour>()) {
    if (!go->activeInHierarchy()) return;
    b->OnCollisionEnter(collision);
  }
}

}  // namespace

void PhysicsWorld::Report() {
  struct TriggerEvent {
    Ref<Collider> trigger, other;
  };
  struct ContactEvent {
    Ref<Collider> mine, other;
    Ref<Rigidbody> body;
    Vector3 point, normal;
  };
  std::vector<TriggerEvent> stays;
  std::vector<ContactEvent> enters;
  std::vector<std::pair<uint64_t, uint64_t>> now;
  for (Rigidbody* body : bodies_) {
    if (!body->isActiveAndEnabled()) continue;
    for (Collider* c : BodyColliders(body)) {
      std::vector<Collider*> touching;
      Aabb around = c->cachedBounds_;
      around.min -= Vector3(0.01f, 0.01f, 0.01f);
      around.max += Vector3(0.01f, 0.01f, 0.01f);
      ForEachCandidate(around, [&](Collider* o) {
        if (o != c && o->body_ != body) touching.push_back(o);
      });
      for (Collider* o : touching) {
        if (o->isTrigger) {
          if (Overlap(c->cachedShape_, o->cachedShape_)) stays.push_back({o, c});
          continue;
        }
        if (c->isTrigger) continue;
        // Solid contact: touching within a small skin keeps a resting contact alive.
        if (!Overlap(c->cachedShape_, o->cachedShape_, -0.01f)) continue;
        auto key = std::make_pair(c->GetInstanceID(), o->GetInstanceID());
        now.push_back(key);
        if (std::find(contacts_.begin(), contacts_.end(), key) != contacts_.end()) continue;
        Vector3 normal;
        float depth = 0;
        Shape grown = c->cachedShape_;
        if (grown.isSphere) grown.sphere.radius += 0.01f;
        else grown.box.half += Vector3(0.01f, 0.01f, 0.01f);
        if (!Penetration(grown, o->cachedShape_, normal, depth)) normal = Vector3::up();
        Vector3 point = o->cachedShape_.isSphere ? o->cachedShape_.sphere.center : o->cachedShape_.box.ClosestPoint(
                                                                                       c->cachedShape_.isSphere
                                                                                           ? c->cachedShape_.sphere.center
                                                                                           : c->cachedShape_.box.center);
        enters.push_back({c, o, body, point, normal});
      }
    }
  }
  contacts_ = std::move(now);
  for (TriggerEvent& e : stays)
    if (e.trigger && e.other) SendTriggerStay(e.trigger->gameObject(), e.other.get());
  for (ContactEvent& e : enters) {
    if (!e.mine || !e.other) continue;
    Collision toBody{e.other.get(), e.other->gameObject(), e.other->body_, e.point, e.normal};
    Collision toOther{e.mine.get(), e.mine->gameObject(), e.body.get(), e.point, -e.normal};
    GameObject* mineObject = e.mine->gameObject();
    GameObject* otherObject = e.other->gameObject();
    SendCollisionEnter(mineObject, toBody);
    if (e.body && e.body->gameObject() != mineObject) SendCollisionEnter(e.body->gameObject(), toBody);
    if (e.other) SendCollisionEnter(otherObject, toOther);
  }
}

// ---------------------------------------------------------------- queries

Collider* PhysicsWorld::Nearest(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, bool triggers,
                                RaycastHit& hit) {
  Sync();
  dir = dir.normalized();
  if (dir == Vector3::zero()) return nullptr;
  float limit = std::isfinite(maxDistance) ? maxDistance : 100000.0f;
  float best = limit;
  Collider* bestCollider = nullptr;
  Vector3 bestNormal;
  auto visit = [&](Collider* c) {
    if (!(LayerMask(c->layer()) & mask) || (c->isTrigger && !triggers)) return;
    float d;
    Vector3 n;
    if (RayCast(c->cachedShape_, origin, dir, best, d, n) && (d < best || !bestCollider)) {
      best = d;
      bestCollider = c;
      bestNormal = n;
    }
  };
  // Walk the grid cells along the ray; stop once a hit is nearer than the next cell.
  int cell[3], stepDir[3];
  float tNext[3], tDelta[3];
  for (int i = 0; i < 3; ++i) {
    cell[i] = static_cast<int>(std::floor(origin[i] / kCell));
    if (dir[i] > 0) {
      stepDir[i] = 1;
      tNext[i] = ((cell[i] + 1) * kCell - origin[i]) / dir[i];
      tDelta[i] = kCell / dir[i];
    } else if (dir[i] < 0) {
      stepDir[i] = -1;
      tNext[i] = (cell[i] * kCell - origin[i]) / dir[i];
      tDelta[i] = -kCell / dir[i];
    } else {
      stepDir[i] = 0;
      tNext[i] = tDelta[i] = std::numeric_limits<float>::infinity();
    }
  }
  ++stamp_;
  float tCell = 0;
  for (int guard = 0; guard < 200000 && tCell <= best; ++guard) {
    auto it = grid_.find(Key(cell[0], cell[1], cell[2]));
    if (it != grid_.end())
      for (Collider* c : it->second) {
        if (c->queryStamp_ == stamp_) continue;
        c->queryStamp_ = stamp_;
        visit(c);
      }
    int axis = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
    tCell = tNext[axis];
    if (!std::isfinite(tCell) || tCell > limit) break;
    cell[axis] += stepDir[axis];
    tNext[axis] += tDelta[axis];
  }
  if (!bestCollider) return nullptr;
  hit.collider = bestCollider;
  hit.distance = best;
  hit.point = origin + dir * best;
  hit.normal = bestNormal;
  return bestCollider;
}

namespace Physics {

namespace {
Shape BoxShape(Vector3 center, Vector3 halfExtents, const Quaternion& rotation) {
  Shape s;
  s.box = Obb::FromRotation(center, {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
                            rotation);
  return s;
}

template <class F>
void ForEachOverlap(const Shape& query, uint32_t mask, bool triggers, F&& f) {
  PhysicsWorld::Get().ForEachCandidate(query.bounds(), [&](Collider* c) {
    if (!(LayerMask(c->layer()) & mask) || (c->isTrigger && !triggers)) return;
    if (Overlap(query, c->worldShapeCached())) f(c);
  });
}
}  // namespace

bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask, bool includeTriggers) {
  bool any = false;
  ForEachOverlap(BoxShape(center, halfExtents, rotation), layerMask, includeTriggers, [&](Collider*) { any = true; });
  return any;
}

std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                                  bool includeTriggers) {
  std::vector<Collider*> out;
  ForEachOverlap(BoxShape(center, halfExtents, rotation), layerMask, includeTriggers,
                 [&](Collider* c) { out.push_back(c); });
  return out;
}

bool CheckSphere(Vector3 center, float radius, uint32_t layerMask, bool includeTriggers) {
  Shape s;
  s.isSphere = true;
  s.sphere = {center, std::fabs(radius)};
  bool any = false;
  ForEachOverlap(s, layerMask, includeTriggers, [&](Collider*) { any = true; });
  return any;
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             bool includeTriggers) {
  return PhysicsWorld::Get().Nearest(origin, direction, maxDistance, layerMask, includeTriggers, hit) != nullptr;
}

}  // namespace Physics
}  // namespace bp
