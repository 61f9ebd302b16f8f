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
  // Visits, for one loop pass, the behaviours that have started and are
  // active and enabled, in creation order. A behaviour found to have no
  // callback for the pass leaves that pass's list for good. One that starts
  // running during the pass (enabled, shown, woken) joins the list in its
  // creation-order place: called in this pass when the pass has not yet
  // reached that place.
  template <class F>
  void ForEachRunningBehaviour(int pass, F&& f) {
    const uint8_t skip = static_cast<uint8_t>(1u << pass);
    std::vector<PassEntry>& list = passes_[pass];
    size_t& i = passCursor_[pass];
    for (i = 0; i < list.size(); ++i) {
      Behaviour* b = list[i].behaviour;
      if (!b) continue;
      if (b->passesWithoutCallback_ & skip) {
        if (uint8_t* ofClass = b->passesWithoutCallbackOfClass()) *ofClass |= skip;
        Unlist(b, pass);
        continue;
      }
      f(*b);
    }
    i = kNotWalking;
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

  // A new object with room for `componentCount` components (its transform included).
  GameObject* NewObject(std::string name, size_t componentCount = 4);
  // Instantiate, placed at `position` and `rotation` when given.
  GameObject* Copy(const GameObject* original, Transform* parent, const Vector3* position,
                   const Quaternion* rotation);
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
  // Each pass list holds only the behaviours that run in that pass, sorted
  // by creation order; an entry whose behaviour stopped running (or went)
  // is a hole until the list is compacted, and takes the behaviour back
  // when it runs again before that.
  struct PassEntry {
    uint64_t order;
    Behaviour* behaviour;  // null: a hole
  };
  static constexpr size_t kNotWalking = ~size_t{0};
  static constexpr int kUpdatePass = 1;
  // Puts the behaviour in or takes it out of each pass list, after a change
  // of started_, enabledState_ or asleepInUpdate_.
  void MarkRunning(Behaviour* b);
  void List(Behaviour* b, int pass);
  void Unlist(Behaviour* b, int pass);
  void UnlistEverywhere(Behaviour* b);
  void Compact(bool force = true);

  std::vector<GameObject*> objects_;          // owned; creation order
  // One list per loop pass (FixedUpdate, Update, LateUpdate, end of frame).
  std::vector<PassEntry> passes_[4];
  // While a pass walks its list: the entry it is at (kept on the same entry
  // when one joins before it).
  size_t passCursor_[4] = {kNotWalking, kNotWalking, kNotWalking, kNotWalking};
  uint64_t nextCreationOrder_ = 0;
  size_t liveBehaviours_ = 0;
  RefRemapper copyMap_;                       // Instantiate's, kept for its storage
  std::vector<GameObject*> copyCreated_;      // likewise
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Ref<Behaviour>> startBatch_;    // RunStarts', kept for its storage
  // Scratch lists kept for their storage: subtree walks, activation changes,
  // the objects of a destroy.
  std::vector<Transform*> walkStack_;
  std::vector<GameObject*> activationChanged_;
  std::vector<GameObject*> destroySubtree_;
  std::vector<std::shared_ptr<ObjectLife>> destroyLives_;
  int destroying_ = 0;
  std::vector<Object*> pendingDestroy_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Behaviour>> deferredWake_;
  RoutineScheduler routines_;
  std::vector<std::function<void()>> updatePassHooks_;
  int sceneBuildDepth_ = 0;
  int cloning_ = 0;
  bool needsCompact_ = false;
  size_t holes_ = 0;            // null slots of objects_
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
