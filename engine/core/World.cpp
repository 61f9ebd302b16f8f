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

GameObject* World::NewObject(std::string name) {
  auto* go = new GameObject(std::move(name));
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
  b->behaviourIndex_ = behaviours_.size();
  behaviours_.push_back(b);
  for (int pass = 0; pass < 4; ++pass) {
    b->passSlot_[pass] = passes_[pass].size();
    passes_[pass].push_back(Entry(b, false));
  }
  if (cloning_ || !owner->activeInHierarchy_) return;
  if (sceneBuildDepth_ > 0) deferredWake_.push_back(b);
  else WakeBehaviour(b);
}

// ---------------------------------------------------------------- activation

void World::UpdateActivation(GameObject* root) {
  if (cloning_) return;
  // First every flag of the subtree, then the callbacks, so that a callback
  // sees the hierarchy as it now is.
  std::vector<GameObject*> changed;
  std::vector<Transform*> stack{root->transform()};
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
  for (GameObject* go : changed) {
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
  GameObject* copy = NewObject(original->name);
  created.push_back(copy);
  copy->tag_ = original->tag_;
  copy->layer = original->layer;
  copy->activeSelf_ = original->activeSelf_;
  Transform* t = copy->transform();
  t->localPosition_ = original->transform()->localPosition_;
  t->localRotation_ = original->transform()->localRotation_;
  t->localScale_ = original->transform()->localScale_;
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
  }
  t->MarkDirty();
  map.Add(original, copy);
  map.Add(original->transform(), t);
  for (size_t i = 1; i < original->components_.size(); ++i) {
    const Component* source = original->components_[i].get();
    std::unique_ptr<Component> c = source->CloneComponent();
    map.Add(source, c.get());
    copy->AttachComponent(std::move(c));
  }
  for (Transform* child : original->transform()->children_)
    CloneHierarchy(child->gameObject(), t, map, created);
  return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log::Write("Instantiate: the object to copy is missing");
    return nullptr;
  }
  RefRemapper map;
  std::vector<GameObject*> created;
  ++cloning_;
  GameObject* root = CloneHierarchy(original, parent, map, created);
  if (!original->isTemplate_ && original != root) root->name = original->name + "(Clone)";
  for (GameObject* go : created)
    for (auto& c : go->components_) c->RemapReferences(map);
  --cloning_;
  UpdateActivation(root);
  return root;
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                               Transform* parent) {
  if (!original) return Instantiate(original, parent);
  RefRemapper map;
  std::vector<GameObject*> created;
  ++cloning_;
  GameObject* root = CloneHierarchy(original, parent, map, created);
  if (!original->isTemplate_) root->name = original->name + "(Clone)";
  root->transform()->SetPositionAndRotation(position, rotation);
  for (GameObject* go : created)
    for (auto& c : go->components_) c->RemapReferences(map);
  --cloning_;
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
    std::vector<Transform*> stack{go->transform()};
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
  std::vector<GameObject*> subtree;
  std::vector<Transform*> stack{root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    subtree.push_back(t->gameObject());
    t->gameObject()->MarkDestroyRequested();
    for (Transform* c : t->children_) stack.push_back(c);
  }
  std::vector<std::shared_ptr<ObjectLife>> lives;
  for (GameObject* go : subtree) lives.push_back(go->life());
  for (GameObject* go : subtree)
    for (auto& c : go->components_)
      if (auto* b = AsBehaviour(c.get())) DeactivateBehaviour(b);
  for (GameObject* go : subtree)
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (auto* b = AsBehaviour(go->components_[i].get()); b && b->awoken_) {
        b->awoken_ = false;
        b->OnDestroy();
      }
  root->transform()->DetachFromParent();
  // Children first, so no parent goes while a child still points at it.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    for (auto& c : go->components_)
      if (auto* b = AsBehaviour(c.get())) {
        UnlistEverywhere(b);
      }
    if (go->worldIndex_ < objects_.size() && objects_[go->worldIndex_] == go) {
      objects_[go->worldIndex_] = nullptr;
      ++holes_;
    }
    go->transform()->parent_ = nullptr;
    go->transform()->children_.clear();
    delete go;
  }
  needsCompact_ = true;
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
  const bool running = b->started_ && b->enabledState_;
  for (int pass = 0; pass < 4; ++pass)
    if (const size_t slot = b->passSlot_[pass];
        slot < passes_[pass].size() && EntryBehaviour(passes_[pass][slot]) == b)
      passes_[pass][slot] = Entry(b, running && !(pass == kUpdatePass && b->asleepInUpdate_));
}

void World::SetAsleepInUpdate(Behaviour* b, bool asleep) {
  if (!b || b->asleepInUpdate_ == asleep) return;
  b->asleepInUpdate_ = asleep;
  MarkRunning(b);
}

void World::Unlist(Behaviour* b, int pass) {
  size_t& slot = b->passSlot_[pass];
  if (slot < passes_[pass].size() && EntryBehaviour(passes_[pass][slot]) == b) {
    passes_[pass][slot] = nullptr;
    ++passHoles_[pass];
    needsCompact_ = true;
  }
  slot = Behaviour::kNotListed;
}

void World::UnlistEverywhere(Behaviour* b) {
  if (b->behaviourIndex_ < behaviours_.size() && behaviours_[b->behaviourIndex_] == b) {
    behaviours_[b->behaviourIndex_] = nullptr;
    ++holes_;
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
  // each time the list is walked. The object lists are walked by finds only,
  // so they wait for many holes; each pass list is walked every frame or
  // fixed step, so it is closed once an eighth of it is holes (most
  // behaviours leave most passes on their first visit, and objects come and
  // go all along a level: stepping over holes cost more than closing them).
  if (holes_ > 0 && (force || holes_ * 4 >= objects_.size() + behaviours_.size())) {
    holes_ = 0;
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourIndex_ = i;
  }
  if (holes_ > 0) needsCompact_ = true;
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<Behaviour*>& list = passes_[pass];
    if (passHoles_[pass] > 0 && (force || passHoles_[pass] * 8 > list.size())) {
      passHoles_[pass] = 0;
      std::erase(list, nullptr);
      for (size_t i = 0; i < list.size(); ++i) EntryBehaviour(list[i])->passSlot_[pass] = i;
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

size_t World::behaviourCount() const {
  return static_cast<size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b; }));
}

// ---------------------------------------------------------------- passes

void World::RunStarts() {
  // Start may create objects whose Start is due too: repeat until none is new.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(pendingStart_);
    bool ranAny = false;
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      // Hidden or disabled ones wait outside the queue (so thousands of hidden
      // objects cost nothing a frame); enabling one queues it again.
      if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
      b->started_ = true;
      MarkRunning(b);
      ranAny = true;
      b->Start();
    }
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
