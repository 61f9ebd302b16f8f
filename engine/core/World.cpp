#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace bp {

namespace {
World* currentWorld = nullptr;
}

World::World() {
  assert(!currentWorld && "one world at a time");
  currentWorld = this;
}

World::~World() {
  DestroyAll();
  if (currentWorld == this) currentWorld = nullptr;
}

void World::DestroyAll() {
  routines_.Clear();
  std::vector<std::shared_ptr<ObjectLife>> roots;
  for (GameObject* go : objects_)
    if (go && !go->transform()->parent()) roots.push_back(go->life());
  for (auto& life : roots)
    if (life->object) DestroyNow(static_cast<GameObject*>(life->object));
  // OnDestroy may have made more objects; they go too.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* go = objects_[i]; go && !go->transform()->parent()) DestroyNow(go);
  pendingDestroy_.clear();
  timedDestroys_.clear();
  Compact();
}

World& World::Current() {
  assert(currentWorld && "no engine is running");
  return *currentWorld;
}

bool World::HasCurrent() { return currentWorld != nullptr; }

GameObject* World::NewObject(std::string name, size_t componentCount) {
  auto* go = new GameObject(std::move(name), componentCount);
  go->world_ = this;
  go->worldIndex_ = objects_.size();
  objects_.push_back(go);
  return go;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name));
  if (parent) {
    go->transform()->parent_ = parent;
    parent->children_.push_back(go->transform());
    go->transform()->MarkDirty();
  }
  UpdateActivation(go);
  return go;
}

GameObject* World::CreateTemplate(std::string name) {
  GameObject* go = NewObject(std::move(name));
  go->isTemplate_ = true;
  go->keepAcrossLoads_ = true;
  return go;
}

void World::RegisterComponent(GameObject* owner, Component* component) {
  auto* b = AsBehaviour(component);
  if (!b) return;
  // Not running yet: it joins the pass lists when it starts.
  b->creationOrder_ = nextCreationOrder_++;
  b->registered_ = true;
  ++liveBehaviours_;
  if (cloning_ || !owner->activeInHierarchy_) return;
  if (sceneBuildDepth_ > 0) deferredWake_.push_back(b);
  else WakeBehaviour(b);
}

// ---------------------------------------------------------------- activation

void World::UpdateActivation(GameObject* root) {
  if (cloning_) return;
  // First every flag of the subtree, then the callbacks, so that a callback
  // sees the hierarchy as it now is. The lists keep their storage from call
  // to call: a callback that changes activation again works past the end of
  // this call's part of `changed`.
  std::vector<Transform*>& stack = walkStack_;
  std::vector<GameObject*>& changed = activationChanged_;
  const size_t first = changed.size();
  stack.clear();
  stack.push_back(root->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    Transform* parent = t->parent();
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
    bool parentTemplate = parent ? parent->gameObject()->isTemplate_ : false;
    if (parentTemplate) go->isTemplate_ = true;
    bool active = go->activeSelf_ && parentActive && !go->isTemplate_;
    if (active != go->activeInHierarchy_) {
      go->activeInHierarchy_ = active;
      changed.push_back(go);
    }
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  const size_t last = changed.size();
  for (size_t k = first; k < last; ++k) {
    GameObject* go = changed[k];
    Ref<GameObject> alive(go);
    for (size_t i = 0; i < go->components_.size() && alive; ++i) {
      auto* b = AsBehaviour(go->components_[i].get());
      if (!b) continue;
      if (go->activeInHierarchy_) {
        if (sceneBuildDepth_ > 0) deferredWake_.push_back(b);
        else WakeBehaviour(b);
      } else {
        DeactivateBehaviour(b);
      }
    }
  }
  changed.resize(first);
}

void World::WakeBehaviour(Behaviour* b) {
  Ref<Behaviour> alive(b);
  if (!b->awoken_) {
    b->awoken_ = true;
    pendingStart_.push_back(b);
    b->Awake();
  }
  if (alive && b->enabled_ && !b->enabledState_ && b->gameObject_->activeInHierarchy_) {
    b->enabledState_ = true;
    MarkRunning(b);
    // One that was hidden or disabled before its Start left the queue: back in.
    if (!b->started_ && b->awoken_) pendingStart_.push_back(b);
    b->OnEnable();
  }
}

void World::ActivateBehaviour(Behaviour* b) {
  if (sceneBuildDepth_ > 0) deferredWake_.push_back(b);
  else WakeBehaviour(b);
}

void World::DeactivateBehaviour(Behaviour* b) {
  if (b->enabledState_) {
    b->enabledState_ = false;
    MarkRunning(b);
    b->OnDisable();
  }
}

void World::BeginSceneBuild() { ++sceneBuildDepth_; }

void World::EndSceneBuild() {
  if (--sceneBuildDepth_ > 0) return;
  std::vector<Ref<Behaviour>> wake;
  wake.swap(deferredWake_);
  for (auto& ref : wake)
    if (Behaviour* b = ref.get(); b && b->gameObject_->activeInHierarchy_) WakeBehaviour(b);
}

// ---------------------------------------------------------------- copies

GameObject* World::CloneHierarchy(const GameObject* original, Transform* parent, RefRemapper& map,
                                  std::vector<GameObject*>& created) {
  GameObject* copy = NewObject(original->name, original->components_.size());
  created.push_back(copy);
  copy->tag_ = original->tag_;
  copy->layer = original->layer;
  copy->activeSelf_ = original->activeSelf_;
  Transform* t = copy->transform();
  const Transform* source = original->transform();
  t->localPosition_ = source->localPosition_;
  t->localRotation_ = source->localRotation_;
  t->localScale_ = source->localScale_;
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
  }
  t->MarkDirty();
  map.Add(original, copy);
  map.Add(source, t);
  for (size_t i = 1; i < original->components_.size(); ++i) {
    const Component* part = original->components_[i].get();
    std::unique_ptr<Component> c = part->CloneComponent();
    map.Add(part, c.get());
    copy->AttachComponent(std::move(c));
  }
  t->children_.reserve(source->children_.size());
  for (Transform* child : source->children_) CloneHierarchy(child->gameObject(), t, map, created);
  return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
  return Copy(original, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                               Transform* parent) {
  return Copy(original, parent, &position, &rotation);
}

GameObject* World::Copy(const GameObject* original, Transform* parent, const Vector3* position,
                        const Quaternion* rotation) {
  if (!original) {
    Log::Write("Instantiate: the object to copy is missing");
    return nullptr;
  }
  // The map and the list of copies keep their storage from one copy to the
  // next; a copy made while one is under way (from a component's copy or
  // remap) uses its own.
  RefRemapper nestedMap;
  std::vector<GameObject*> nestedCreated;
  const bool nested = cloning_ > 0;
  RefRemapper& map = nested ? nestedMap : copyMap_;
  std::vector<GameObject*>& created = nested ? nestedCreated : copyCreated_;
  map.Clear();
  created.clear();
  ++cloning_;
  GameObject* root = CloneHierarchy(original, parent, map, created);
  if (!original->isTemplate_) root->name = original->name + "(Clone)";
  if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
  for (GameObject* go : created)
    for (auto& c : go->components_) c->RemapReferences(map);
  --cloning_;
  map.Clear();
  created.clear();
  UpdateActivation(root);
  return root;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* object, float delaySeconds) {
  if (!object || object->IsDestroyRequested()) return;
  if (delaySeconds > 0.0f) {
    timedDestroys_.push_back({object->life(), Time::time() + delaySeconds});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    std::vector<Transform*>& stack = walkStack_;
    stack.clear();
    stack.push_back(go->transform());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject()->MarkDestroyRequested();
      for (Transform* c : t->children_) stack.push_back(c);
    }
  } else if (dynamic_cast<Transform*>(object)) {
    Log::Write("A transform cannot be destroyed; destroy its game object");
    return;
  } else {
    object->MarkDestroyRequested();
  }
  pendingDestroy_.push_back(object);
}

void World::DestroyImmediate(Object* object) {
  if (!object || !object->life()->object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

void World::DestroyNow(GameObject* root) {
  // The lists keep their storage from call to call; a destroy made by one of
  // the callbacks below uses its own.
  std::vector<GameObject*> ownSubtree;
  std::vector<std::shared_ptr<ObjectLife>> ownLives;
  const bool nested = destroying_++ > 0;
  std::vector<GameObject*>& subtree = nested ? ownSubtree : destroySubtree_;
  std::vector<std::shared_ptr<ObjectLife>>& lives = nested ? ownLives : destroyLives_;
  subtree.clear();
  lives.clear();
  std::vector<Transform*>& stack = walkStack_;
  stack.clear();
  stack.push_back(root->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    subtree.push_back(t->gameObject());
    t->gameObject()->MarkDestroyRequested();
    for (Transform* c : t->children_) stack.push_back(c);
  }
  for (GameObject* go : subtree) lives.push_back(go->life());
  // A callback may destroy part of the subtree at once: what is gone is
  // stepped over.
  const size_t count = subtree.size();
  for (size_t k = 0; k < count; ++k) {
    if (!lives[k]->object) continue;
    const size_t components = subtree[k]->components_.size();
    for (size_t i = 0; i < components && i < subtree[k]->components_.size(); ++i)
      if (auto* b = AsBehaviour(subtree[k]->components_[i].get())) DeactivateBehaviour(b);
  }
  for (size_t k = 0; k < count; ++k)
    if (lives[k]->object)
      for (size_t i = 0; i < subtree[k]->components_.size(); ++i)
        if (auto* b = AsBehaviour(subtree[k]->components_[i].get()); b && b->awoken_) {
          b->awoken_ = false;
          b->OnDestroy();
        }
  if (lives[0]->object) root->transform()->DetachFromParent();
  // Children first, so no parent goes while a child still points at it.
  for (size_t k = count; k-- > 0;) {
    if (!lives[k]->object) continue;
    GameObject* go = subtree[k];
    for (auto& c : go->components_)
      if (auto* b = AsBehaviour(c.get())) UnlistEverywhere(b);
    if (go->worldIndex_ < objects_.size() && objects_[go->worldIndex_] == go) {
      objects_[go->worldIndex_] = nullptr;
      ++holes_;
    }
    go->transform()->parent_ = nullptr;
    go->transform()->children_.clear();
    delete go;
  }
  needsCompact_ = true;
  --destroying_;
  subtree.clear();
  lives.clear();
}

void World::DestroyComponentNow(Component* component) {
  if (dynamic_cast<Transform*>(component)) return;
  GameObject* owner = component->gameObject_;
  if (auto* b = AsBehaviour(component)) {
    component->MarkDestroyRequested();
    Ref<Behaviour> alive(b);
    DeactivateBehaviour(b);
    if (alive && b->awoken_) {
      b->awoken_ = false;
      b->OnDestroy();
    }
    if (!alive) return;
    UnlistEverywhere(b);
    needsCompact_ = true;
  }
  auto& list = owner->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; }),
             list.end());
}

void World::MarkRunning(Behaviour* b) {
  unsigned runs = 0;
  if (b->started_ && b->enabledState_) {
    runs = 0xFu & ~unsigned{b->passesWithoutCallback_};
    if (b->asleepInUpdate_) runs &= ~(1u << kUpdatePass);
  }
  const unsigned changed = runs ^ b->listedIn_;
  if (!changed) return;
  for (int pass = 0; pass < 4; ++pass) {
    if (!(changed & (1u << pass))) continue;
    if (runs & (1u << pass)) List(b, pass);
    else Unlist(b, pass);
  }
}

void World::SetAsleepInUpdate(Behaviour* b, bool asleep) {
  if (!b || b->asleepInUpdate_ == asleep) return;
  b->asleepInUpdate_ = asleep;
  MarkRunning(b);
}

namespace {
template <class Entry>
auto FindOrder(std::vector<Entry>& list, uint64_t order) {
  return std::lower_bound(list.begin(), list.end(), order,
                          [](const Entry& e, uint64_t o) { return e.order < o; });
}
}  // namespace

void World::List(Behaviour* b, int pass) {
  std::vector<PassEntry>& list = passes_[pass];
  const uint64_t order = b->creationOrder_;
  b->listedIn_ |= static_cast<uint8_t>(1u << pass);
  // Mostly the newest behaviour, which goes last.
  if (list.empty() || list.back().order < order) {
    list.push_back({order, b});
    return;
  }
  auto it = FindOrder(list, order);
  if (it != list.end() && it->order == order) {
    // Its own hole, not yet compacted away.
    it->behaviour = b;
    --passHoles_[pass];
    return;
  }
  const size_t at = static_cast<size_t>(it - list.begin());
  list.insert(it, {order, b});
  // A pass walking the list stays on the entry it is at.
  if (passCursor_[pass] != kNotWalking && at <= passCursor_[pass]) ++passCursor_[pass];
}

void World::Unlist(Behaviour* b, int pass) {
  const uint8_t bit = static_cast<uint8_t>(1u << pass);
  if (!(b->listedIn_ & bit)) return;
  b->listedIn_ &= static_cast<uint8_t>(~bit);
  std::vector<PassEntry>& list = passes_[pass];
  auto it = FindOrder(list, b->creationOrder_);
  assert(it != list.end() && it->behaviour == b);
  it->behaviour = nullptr;
  ++passHoles_[pass];
  needsCompact_ = true;
}

void World::UnlistEverywhere(Behaviour* b) {
  if (b->registered_) {
    b->registered_ = false;
    --liveBehaviours_;
  }
  for (int pass = 0; pass < 4; ++pass) Unlist(b, pass);
}

void World::FlushDestroys() {
  if (!timedDestroys_.empty()) {
    double now = Time::time();
    std::vector<TimedDestroy> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
      if (!t.target->object) return true;
      if (t.dueTime <= now) {
        due.push_back(t);
        return true;
      }
      return false;
    });
    for (auto& t : due)
      if (t.target->object) Destroy(t.target->object);
  }
  // OnDestroy may destroy more; keep going until nothing is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<std::shared_ptr<ObjectLife>> batch;
    for (Object* o : pendingDestroy_) batch.push_back(o->life());
    pendingDestroy_.clear();
    for (auto& life : batch) {
      Object* o = life->object;
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
    }
  }
}

void World::DestroySceneObjects() {
  std::vector<std::shared_ptr<ObjectLife>> roots;
  for (GameObject* go : objects_)
    if (go && !go->transform()->parent() && !go->keepAcrossLoads_) roots.push_back(go->life());
  for (auto& life : roots)
    if (life->object) DestroyNow(static_cast<GameObject*>(life->object));
  pendingDestroy_.clear();
  std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target->object; });
  Compact();
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  object->transform()->root()->gameObject()->keepAcrossLoads_ = true;
}

void World::Compact(bool force) {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Closing holes costs a walk of the list and stepping over them a little
  // each time the list is walked. The object list is walked by finds only,
  // so it waits for many holes; each pass list is walked every frame or
  // fixed step, so it is closed once an eighth of it is holes (behaviours
  // fall asleep, leave passes they have no callback for, and come and go all
  // along a level: stepping over holes cost more than closing them).
  if (holes_ > 0 && (force || holes_ * 4 >= objects_.size())) {
    holes_ = 0;
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
  }
  if (holes_ > 0) needsCompact_ = true;
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<PassEntry>& list = passes_[pass];
    // Never under a pass that is walking the list.
    const bool walking = passCursor_[pass] != kNotWalking;
    if (!walking && passHoles_[pass] > 0 && (force || passHoles_[pass] * 8 > list.size())) {
      passHoles_[pass] = 0;
      std::erase_if(list, [](const PassEntry& e) { return !e.behaviour; });
    }
    if (passHoles_[pass] > 0) needsCompact_ = true;
  }
}

// ---------------------------------------------------------------- finds

GameObject* World::Find(const std::string& name) const {
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->name == name) return go;
  return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->tag_ == tag) return go;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go);
  return out;
}

size_t World::liveObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](GameObject* g) { return g; }));
}

size_t World::behaviourCount() const { return liveBehaviours_; }

// ---------------------------------------------------------------- passes

void World::RunStarts() {
  // Start may create objects whose Start is due too: repeat until none is new.
  // The batch and the queue trade storage rather than allocate each time.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Behaviour>>& batch = startBatch_;
    batch.clear();
    batch.swap(pendingStart_);
    bool ranAny = false;
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      // Hidden or disabled ones wait outside the queue (so thousands of hidden
      // objects cost nothing a frame); enabling one queues it again.
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      b->started_ = true;
      // What its class is known to lack, it never joins.
      if (const uint8_t* ofClass = b->passesWithoutCallbackOfClass()) b->passesWithoutCallback_ |= *ofClass;
      MarkRunning(b);
      ranAny = true;
      b->Start();
    }
    batch.clear();
    if (pendingStart_.empty() || !ranAny) break;
  }
}

void World::RunFixedUpdate() {
  ForEachRunningBehaviour(0, [](Behaviour& b) { b.FixedUpdate(); });
}

void World::RunUpdate() {
  for (size_t i = 0; i < updatePassHooks_.size(); ++i) updatePassHooks_[i]();
  ForEachRunningBehaviour(kUpdatePass, [](Behaviour& b) { b.Update(); });
}

void World::RunLateUpdate() {
  ForEachRunningBehaviour(2, [](Behaviour& b) { b.LateUpdate(); });
}

void World::RunEndOfFrame() {
  ForEachRunningBehaviour(3, [](Behaviour& b) { b.OnEndOfFrame(); });
}

// ---------------------------------------------------------------- shorthands

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return World::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                        Transform* parent) {
  return World::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(Object* object, float delaySeconds) { World::Current().Destroy(object, delaySeconds); }
void DestroyImmediate(Object* object) { World::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* object) { World::Current().DontDestroyOnLoad(object); }

}  // namespace bp
