// Components and behaviours.
//
// Lifecycle of a Behaviour (each runs on the game thread):
//   Awake       once, when its object is first active in the hierarchy (at once
//               inside Instantiate or AddComponent; after the whole scene is
//               built for objects a scene builds).
//   OnEnable    each time it becomes active and enabled (right after Awake the
//               first time).
//   Start       once, before its first FixedUpdate or Update. A behaviour made
//               during a pass joins the passes from the next one: its Start runs
//               at the beginning of the next fixed step or frame Update pass.
//   FixedUpdate each fixed step; Time::deltaTime() is the fixed step length.
//   Update      each frame (also when the time scale is 0, with deltaTime 0).
//   LateUpdate  each frame after every Update and the routines.
//   OnEndOfFrame  each frame after drawing, before destroys and scene loads.
//   OnDisable   when it stops being active and enabled (also before OnDestroy).
//   OnDestroy   when it is destroyed (end of frame for Destroy, at once for
//               DestroyImmediate, and for every object a scene load removes).
//   OnTriggerStay / OnCollisionEnter: from the physics step (engine/physics).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace bp {

class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  // Kept with the component: the busiest scripts ask for it every frame.
  Transform* transform() const { return transform_; }
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // A copy for Instantiate; declare it with BP_COMPONENT(Type).
  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual const char* TypeName() const = 0;
  // The component's exact class as one address (Type::Class() of the class
  // named in BP_COMPONENT): a type test for the busiest loops without RTTI,
  // whose failed comparisons compare names.
  virtual const void* componentClass() const = 0;
  // Point references into the copied hierarchy at the copies (after Instantiate).
  virtual void RemapReferences(const RefRemapper&) {}
  // The loop passes that the component's exact class is known to have no
  // callback for (see Behaviour), shared by all its objects; null for a
  // class that did not declare itself with BP_COMPONENT.
  virtual uint8_t* passesWithoutCallbackOfClass() const { return nullptr; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // What the engine's busiest loops need to know without asking RTTI.
  bool isBehaviour() const { return isBehaviour_; }
  bool isCollider() const { return isCollider_; }
  bool isWidget() const { return isWidget_; }

 protected:
  bool isBehaviour_ = false;  // set by Behaviour
  bool isCollider_ = false;   // set by Collider
  bool isWidget_ = false;     // set by UIBehaviour

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // its object's
};

// The component as a Behaviour, or null (as dynamic_cast, without its cost).
inline Behaviour* AsBehaviour(Component* c);

// Declares the copy and the type name of a component class.
#define BP_COMPONENT(Type)                                                              \
 public:                                                                                \
  std::unique_ptr<::bp::Component> CloneComponent() const override {                    \
    return std::make_unique<Type>(*this);                                               \
  }                                                                                     \
  const char* TypeName() const override { return #Type; }                               \
  static const void* Class() {                                                          \
    static const char tag = 0;                                                          \
    return &tag;                                                                        \
  }                                                                                     \
  const void* componentClass() const override { return Class(); }                       \
  uint8_t* passesWithoutCallbackOfClass() const override {                              \
    static uint8_t passes = 0;                                                          \
    return typeid(*this) == typeid(Type) ? &passes : nullptr;                           \
  }                                                                                     \
                                                                                        \
 private:

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  Behaviour(const Behaviour& other);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The loop callbacks' defaults note that the class has none, so the world
  // stops visiting it for that pass, and skips that pass for the class's
  // later objects from their Start on (an override never calls these).
  virtual void FixedUpdate() { passesWithoutCallback_ |= kNoFixedUpdate; }
  virtual void Update() { passesWithoutCallback_ |= kNoUpdate; }
  virtual void LateUpdate() { passesWithoutCallback_ |= kNoLateUpdate; }
  virtual void OnEndOfFrame() { passesWithoutCallback_ |= kNoEndOfFrame; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  bool hasStarted() const { return started_; }

  // Runs a routine owned by this behaviour (see Routine.h).
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable not yet
  bool asleepInUpdate_ = false;  // see World::SetAsleepInUpdate
  bool registered_ = false;      // counted among the world's live behaviours
  enum : uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4, kNoEndOfFrame = 8 };
  uint8_t passesWithoutCallback_ = 0;
  // The loop passes whose lists hold the behaviour now (one bit per pass).
  uint8_t listedIn_ = 0;
  // Its place in every pass list: how many behaviours the world had been
  // given before it, so the lists call behaviours in creation order.
  uint64_t creationOrder_ = 0;
};

inline Behaviour* AsBehaviour(Component* c) { return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

}  // namespace bp
