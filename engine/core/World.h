// The objects of the running game: creation, copies, destruction, finds and
// the lifecycle passes that the engine loop drives.
//
// Objects created in the middle of a frame: Awake and OnEnable run at once
// (inside Instantiate, CreateGameObject or AddComponent) unless a scene is
// being built; the new behaviours join the FixedUpdate, Update and LateUpdate
// passes after their Start, which runs at the beginning of the next fixed step
// or Update pass. A pass never visits objects created during that same pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace bp {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running engine.
  static World& Current();
  static bool HasCurrent();

  // A new, active object (child of `parent` when given).
  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Copies an object (a template or a live one) with its whole hierarchy. The
  // copy keeps the original's local pose under `parent`; references inside
  // the copied hierarchy point at the copies.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                          Transform* parent = nullptr);

  // Destroys a game object (with its children) or a component at the end of
  // this frame, or after `delaySeconds` of scaled time.
  void Destroy(Object* object, float delaySeconds = 0.0f);
  // Destroys at once (OnDisable, OnDestroy, gone from every find).
  void DestroyImmediate(Object* object);
  // The object (a root) survives scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // Finds look at active objects in creation order unless told otherwise.
  GameObject* Find(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* go : objects_) {
      if (!go || go->isTemplate() || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : objects_) {
      if (!go || go->isTemplate() || (!includeInactive && !go->activeInHierarchy())) continue;
      for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }

  // An object kept only for copying: never active, never found, never
  // updated, and kept across scene loads. Its components stay asleep until a
  // copy is made.
  GameObject* CreateTemplate(std::string name = "Template");

  // A behaviour asleep in the Update pass keeps its place there but is not
  // called until it is woken; woken during the pass before the pass reaches
  // it, it is called in that pass, as it would have been awake.
  void SetAsleepInUpdate(Behaviour* b, bool asleep);
  // Runs at the start of every Update pass, before any Update: where
  // behaviours asleep in the pass are woken when they are due.
  void AddUpdatePassHook(std::function<void()> hook) { updatePassHooks_.push_back(std::move(hook)); }

  // Routines: asynchronous steps resumed once a frame after Update.
  RoutineScheduler& routines() { return routines_; }

  // Every live object in creation order (templates included); may hold nulls
  // for objects destroyed this frame.
  const std::vector<GameObject*>& objects() const { return objects_; }
  size_t liveObjectCount() const;
  size_t behaviourCount() const;

  // --- driven by the engine loop -------------------------------------------
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunEndOfFrame();
  // Timed destroys that are due, then every pending destroy.
  void FlushDestroys();
  // Destroys every object not kept across loads (scene unload).
  void DestroySceneObjects();
  // Destroys everything, kept objects and templates included.
  void DestroyAll();
  // While a scene is built, Awake and OnEnable wait until EndSceneBuild.
  void BeginSceneBuild();
  void EndSceneBuild();
  // Called by the engine for every behaviour pass; visits behaviours that
  // have started and are active and enabled.
  // Visits, for one loop pass, the behaviours that have started and are
  // active and enabled. A behaviour found to have no callback for the pass
  // leaves that pass's list for good.
  template <class F>
  void ForEachRunningBehaviour(int pass, F&& f) {
    const uint8_t skip = static_cast<uint8_t>(1u << pass);
    std::vector<Behaviour*>& list = passes_[pass];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      // Holes and the entries of behaviours not running (not started,
      // disabled, hidden) are stepped over without reading the behaviour.
      Behaviour* b = list[i];
      if (!IsRunningEntry(b)) continue;
      if (b->passesWithoutCallback_ & skip) {
        Unlist(b, pass);
        continue;
      }
      f(*b);
    }
  }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  friend class Engine;
  struct TimedDestroy {
    std::shared_ptr<ObjectLife> target;
    double dueTime;
  };

  GameObject* NewObject(std::string name);
  GameObject* CloneHierarchy(const GameObject* original, Transform* parent, RefRemapper& map,
                             std::vector<GameObject*>& created);
  void RegisterComponent(GameObject* owner, Component* component);
  // Awake/OnEnable or OnDisable for objects whose active-in-hierarchy changed.
  void UpdateActivation(GameObject* root);
  void WakeBehaviour(Behaviour* b);
  void ActivateBehaviour(Behaviour* b);
  void DeactivateBehaviour(Behaviour* b);
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void Unlist(Behaviour* b, int pass);
  // A pass entry holds the behaviour, with the lowest bit set while it is not
  // running (not started, or not enabled and active): kept in step with
  // started_ and enabledState_ by MarkRunning at every change of either.
  static bool IsRunningEntry(const Behaviour* entry) {
    return entry && !(reinterpret_cast<uintptr_t>(entry) & 1u);
  }
  static Behaviour* EntryBehaviour(Behaviour* entry) {
    return reinterpret_cast<Behaviour*>(reinterpret_cast<uintptr_t>(entry) & ~uintptr_t{1});
  }
  static Behaviour* Entry(Behaviour* b, bool running) {
    return running ? b : reinterpret_cast<Behaviour*>(reinterpret_cast<uintptr_t>(b) | 1u);
  }
  void MarkRunning(Behaviour* b);
  static constexpr int kUpdatePass = 1;
  void UnlistEverywhere(Behaviour* b);
  void Compact(bool force = true);

  std::vector<GameObject*> objects_;          // owned; creation order
  std::vector<Behaviour*> behaviours_;        // creation order; null when gone
  // One list per loop pass (FixedUpdate, Update, LateUpdate, end of frame),
  // in creation order; null where a behaviour went or has no such callback.
  std::vector<Behaviour*> passes_[4];
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Object*> pendingDestroy_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Behaviour>> deferredWake_;
  RoutineScheduler routines_;
  std::vector<std::function<void()>> updatePassHooks_;
  int sceneBuildDepth_ = 0;
  int cloning_ = 0;
  bool needsCompact_ = false;
  size_t holes_ = 0;            // null slots of objects_ and behaviours_
  size_t passHoles_[4] = {};    // null slots of each pass list
};

// Shorthands for game code, acting on the current world.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, const Quaternion& rotation,
                        Transform* parent = nullptr);
void Destroy(Object* object, float delaySeconds = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

}  // namespace bp
